// src/calendar/heading_tables.h: the members, items and value lists of the row headings, kept
// between requests and never stale.
//
// Every row view heads its rows with members (Users), items (Aircrafts) or their value lists
// (DropDownValues) and pairs its reservations with them. Those tables change seldom, so each is
// kept with the database file (shared by the requests of every thread) with its counter of
// Table_Changes (frame/data_model/change_counters.h), read in one counted statement
// (frame/counted_read.h): a request costs one statement per table whether its rows were kept or
// not, and a write by any program to the file is seen by the next request. What the headings
// look up in every row (names, logins, signs) is worked out once per read of the table.
// Layer: calendar pages (Pelko).
#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frame/counted_read.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::calendar {

// A table as read (every column, by ID): its column names once and its rows' values.
struct TableRows {
  std::vector<std::string> names;
  std::vector<std::vector<vb::Variant>> rows;
  // The place of a column (ASCII letters compared without regard to case), or nothing.
  std::optional<std::size_t> Column(std::string_view name) const;
  // The value of a column found by Column; Null for nothing.
  static const vb::Variant& At(const std::vector<vb::Variant>& row, std::optional<std::size_t> column);
};

// The members (Users rows) as the row headings use them.
struct HeadingMembers {
  struct Member {
    std::string login;         // Login_Id as text
    std::string display_name;  // Lastname & ", " & Firstname & " " & Middlename, right-trimmed
    std::string pair_key;      // display_name in lower case
  };
  TableRows table;
  std::vector<Member> members;  // one per row, in its order
  // The first member of a heading name, by the name trimmed and in lower case: the month views
  // join the name's parts with "+" (a Null part: no name), the day views with "&".
  std::unordered_map<std::string, std::size_t> of_month_name, of_day_name;
};

// The items (Aircrafts rows) as the row headings use them.
struct HeadingItems {
  struct Item {
    vb::Variant sign;
    std::string login;  // Login_Id as text
  };
  TableRows table;
  std::vector<Item> items;                               // one per row, in its order
  std::unordered_map<std::string, std::size_t> of_sign;  // the first item of a sign in lower case
};

// A row of a heading's detail table: the number of its label (a text of the page user_add or
// item_add), its value as plain text and the value's colour in its value list ("" for none).
struct DetailRow {
  int label = 0;
  std::string value;
  std::string colour;
};
using DetailRows = std::vector<DetailRow>;

// The detail rows of heading rows, each made once for the kept table, value lists and labels it
// was made from (and apart for the public account, which sees fewer details), then found again
// by the row's place. The sources are kept by weak reference: a source read anew (a write to its
// table, or a change of the schema seen by its counted read) leaves no copy of the old one alive
// here, and the rows made from a source that is gone are never given again (its address may be
// another's now) and are dropped as new ones come. Bounded: when full of current rows it starts
// anew. Safe from several threads.
class KeptDetails {
 public:
  struct Sources {
    std::shared_ptr<const void> table, value_lists, labels;
    bool public_account = false;
  };
  // The rows of row `row` of `sources`, made by make() when they are not kept.
  template <class Make>
  Kept<DetailRows> Find(const Sources& sources, std::size_t row, const Make& make) {
    const Key key{sources.table.get(), sources.value_lists.get(), sources.labels.get(), sources.public_account, row};
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (const auto found = texts_.find(key); found != texts_.end() && found->second.From(sources)) {
        return found->second.rows;
      }
    }
    const Kept<DetailRows> rows(std::make_shared<const DetailRows>(make()));
    std::lock_guard<std::mutex> guard(mutex_);
    if (texts_.size() >= sweep_at_) DropGone();
    texts_.insert_or_assign(key, Entry{{sources.table, sources.value_lists, sources.labels}, rows});
    return rows;
  }

  // How many heading rows have their detail rows kept (for tests).
  std::size_t KeptCount() {
    std::lock_guard<std::mutex> guard(mutex_);
    return texts_.size();
  }

 private:
  static constexpr std::size_t kLimit = 4096;
  static constexpr std::size_t kFirstSweep = 64;
  struct Key {
    const void *table, *value_lists, *labels;
    bool public_account;
    std::size_t row;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      std::size_t hash = std::hash<const void*>()(key.table);
      for (const std::size_t part : {std::hash<const void*>()(key.value_lists), std::hash<const void*>()(key.labels),
                                     key.row * 2 + (key.public_account ? 1 : 0)}) {
        hash = hash * 1000003 ^ part;
      }
      return hash;
    }
  };
  struct Entry {
    std::weak_ptr<const void> sources[3];  // table, value lists, labels
    Kept<DetailRows> rows;

    static bool Same(const std::weak_ptr<const void>& kept, const std::shared_ptr<const void>& source) {
      return !kept.owner_before(source) && !source.owner_before(kept) && (source == nullptr || !kept.expired());
    }
    bool From(const Sources& given) const {
      return Same(sources[0], given.table) && Same(sources[1], given.value_lists) && Same(sources[2], given.labels);
    }
    // Whether a source it was made from (one of `key`) is gone.
    bool Gone(const Key& key) const {
      const void* given[] = {key.table, key.value_lists, key.labels};
      for (std::size_t i = 0; i < std::size(given); ++i) {
        if (given[i] != nullptr && sources[i].expired()) return true;
      }
      return false;
    }
  };
  // Drops the rows of sources that are gone; when the current ones alone fill the limit, all.
  // The next sweep waits until the kept rows have doubled, so that sweeps cost O(1) per row made.
  void DropGone() {
    std::erase_if(texts_, [](const auto& entry) { return entry.second.Gone(entry.first); });
    if (texts_.size() >= kLimit) texts_.clear();
    sweep_at_ = std::min(kLimit, std::max(kFirstSweep, 2 * texts_.size()));
  }

  std::mutex mutex_;
  std::unordered_map<Key, Entry, KeyHash> texts_;
  std::size_t sweep_at_ = kFirstSweep;
};

class KeptHeadingTables {
 public:
  // The kept tables of the connection's database file.
  static KeptHeadingTables& Of(const db::Connection& connection);

  // Each gives a handle for its reader to hold (frame/counted_read.h).
  // Each kept behind its counter of Table_Changes (Users, Aircrafts, DropDownValues); kept rows
  // that the request's `counters` (Frame::Counters) confirm cost no statement.
  Kept<HeadingMembers> Members(db::Connection& connection, const CounterSnapshot* counters = nullptr);
  Kept<HeadingItems> Items(db::Connection& connection, const CounterSnapshot* counters = nullptr);
  Kept<TableRows> ValueLists(db::Connection& connection, const CounterSnapshot* counters = nullptr);
  // The detail rows of member and item headings.
  KeptDetails& MemberDetails() { return member_details_; }
  KeptDetails& ItemDetails() { return item_details_; }

 private:
  std::mutex mutex_;
  Counted<HeadingMembers> members_;
  Counted<HeadingItems> items_;
  Counted<TableRows> value_lists_;
  KeptDetails member_details_, item_details_;
};

}  // namespace pelko::calendar
