// src/frame/frame_cache.h: the settings row, the group rights rows and the page texts, kept
// between requests and never stale.
//
// Every page reads the same few rows (the rights lookup also the group of the session's Users row,
// and the sign-in page the users' languages). FrameCache keeps
// them with the database file (one per file, shared by the requests of every thread) together with
// the change counter they were read at (data_model/change_counters.h). A request first reads all
// the frame's counters in one statement (Counters); a kept value whose counter has not moved is
// then used as it is, and only a value whose counter moved is read anew, by its own counted
// statement (counted_read.h). A request whose rows were all kept costs one statement, and a write
// by any program to the file is seen by the next request.
// Layer: frame (Pelko).
#pragma once

#include <map>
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

namespace pelko {

// One row as it was read: its values, found by column name without regard to letter case, and
// the page forms of its values (a settings row's, frame/setting_forms.h), made once with the row,
// so that every request holding the row writes them without making them again. Not changed once
// made: safe from several threads.
class KeptRow {
 public:
  KeptRow(std::vector<std::string> names, std::vector<vb::Variant> values);
  // Raises vb::RuntimeError (database error) for a column the row does not have.
  const vb::Variant& Field(std::string_view name) const;
  // SettingPageForm of the column's value, for as long as the row lives. Raises as Field does.
  const vb::Variant& PageForm(std::string_view name) const;

 private:
  // Column names hashed and compared with ASCII letters folded, so that a name is found in any
  // letter case without a lower-case copy of it.
  struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const;
  };
  struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  // The position of a column: Raises as Field does.
  std::size_t Position(std::string_view name) const;

  std::vector<vb::Variant> values_;
  std::vector<vb::Variant> forms_;  // the page form of each value, by position
  std::unordered_map<std::string, std::size_t, FoldedHash, FoldedEqual> index_;  // name -> position
};

// A list of texts decoded into slots, or the error that reading it raises. Slot 0 and the slots
// past `count` hold "", so that a page shares the list as it stands (text_slots.h).
struct KeptTextList {
  std::vector<std::string> slots;   // as many as the page's list of its kind has
  std::vector<std::string> markup;  // each slot as it passed the allow list (markup_allow_list.h)
  std::size_t count = 0;            // the texts read: slots 1..count
  std::optional<int> error_number;
  std::string error_message;
  std::string missing_table;  // the text table, when it held no row at all
  // Raises the kept error, if any: MissingRow naming the text table when it held no row.
  void RaiseIfFailed() const;
};

// The texts a page loads from its language's text table.
struct KeptTexts {
  KeptTextList page;      // its page column, up to its end row
  KeptTextList menu;      // the Menu column, up to its end row
  KeptTextList months;    // Calendar rows 44..67
  KeptTextList weekdays;  // Calendar rows 2..15
};

// Texts worked out from kept values by a function of its key alone (the welcome line from the
// stored text and who is signed in): each made once and then found by its key. A key holds
// everything the text depends on, so nothing found here can be out of date. Bounded: when full it
// starts anew. Safe from several threads.
class TextMemo {
 public:
  // The text of `key`, made by make() when it is not kept.
  template <class Make>
  std::string Find(const std::string& key, const Make& make) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      const auto found = texts_.find(key);
      if (found != texts_.end()) return found->second;
    }
    std::string text = make();
    std::lock_guard<std::mutex> guard(mutex_);
    if (texts_.size() >= kLimit) texts_.clear();
    texts_.emplace(key, text);
    return text;
  }

 private:
  static constexpr std::size_t kLimit = 4096;
  std::mutex mutex_;
  std::unordered_map<std::string, std::string> texts_;
};

// Who a welcome line greets, and in which language: with the settings row it is made from, all
// that the line depends on (frame_footer.cpp).
struct WelcomeKey {
  std::string language;
  std::string id;              // ID, trimmed
  bool without_links = false;  // a shared account outside the administrator group: links removed
  std::string user_name;
  std::string admin_id;
  std::string user_id;

  bool operator==(const WelcomeKey&) const = default;
};

struct WelcomeKeyHash {
  std::size_t operator()(const WelcomeKey& key) const;
};

// The welcome lines made from one settings row, by whom they greet: a request that holds another
// row (read anew after its counter moved) drops the lines of the one before. Bounded: when full it
// starts anew. Safe from several threads.
class WelcomeLineMemo {
 public:
  // The line of `key` made from `row`, made by make() when it is not kept.
  template <class Make>
  std::shared_ptr<const std::string> Find(const std::shared_ptr<const void>& row, const WelcomeKey& key,
                                          const Make& make) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (row == row_) {
        const auto found = lines_.find(key);
        if (found != lines_.end()) return found->second;
      }
    }
    auto line = std::make_shared<const std::string>(make());
    std::lock_guard<std::mutex> guard(mutex_);
    if (row != row_ || lines_.size() >= kLimit) {
      lines_.clear();
      row_ = row;
    }
    lines_.emplace(key, line);
    return line;
  }

 private:
  static constexpr std::size_t kLimit = 4096;
  std::mutex mutex_;
  std::shared_ptr<const void> row_;  // held, so no other row takes its address
  std::unordered_map<WelcomeKey, std::shared_ptr<const std::string>, WelcomeKeyHash> lines_;
};

// The group of the first Users row with a login id, as the rights lookup reads it (found: a row
// has the id; its UserGroup as stored).
struct KeptUserGroup {
  bool found = false;
  std::string group;
};

// The users with a login who chose a language, counted per language (grouped and ordered as the
// database compares texts).
struct LanguageCount {
  double count = 0;
  std::string language;  // as one of its users spelled it
};

// A key's hash with one more of its fields' hashes mixed in (the kept parts' and welcome lines' keys).
inline void MixHash(std::size_t& hash, std::size_t value) {
  hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
}

class FrameCache {
 public:
  // The cache of the connection's database file.
  static FrameCache& Of(const db::Connection& connection);

  // The counters the kept values are compared with during one request (counted_read.h); none
  // when they cannot be read so, and then, if the schema changed, every kept value is read anew
  // by its own statement.
  std::optional<CounterSnapshot> Counters(db::Connection& connection);

  // Each read below takes the request's counters, if any: a kept value they confirm costs no
  // statement. Each gives a handle to hold while the value is read (counted_read.h), and puts the
  // counter the value was read at into `read_at` when that is given.

  // The first settings row with Skin_Selected = 1; null when there is none.
  Kept<KeptRow> SelectedSettings(db::Connection& connection, const CounterSnapshot* counters = nullptr,
                                 std::optional<long long>* read_at = nullptr);
  // The first settings row (by row id), whatever its skin: the one that holds the database's
  // version (the sign-in page's check); null when there is none.
  Kept<KeptRow> FirstSettings(db::Connection& connection, const CounterSnapshot* counters = nullptr);
  // The calendar settings row (Calendar_Settings with ID = 1, kCalendarSettingsWhere), kept behind
  // the Settings counter of Calendar_Changes; null when there is none.
  Kept<KeptRow> CalendarSettings(db::Connection& connection, const CounterSnapshot* counters = nullptr);
  // The first Group_Rights row of `group` (compared as the database compares texts); null when
  // there is none.
  Kept<KeptRow> GroupRights(db::Connection& connection, const std::string& group,
                            const CounterSnapshot* counters = nullptr, std::optional<long long>* read_at = nullptr);
  // The texts of page column `column` of text table `table` (one of data_model::kTextTables),
  // decoded with `entity_prefix` (page texts only). Only a known text column
  // (data_model::IsTextColumn) is put into the statement: another raises vb::RuntimeError
  // ("No text column for the page ..."), checked once, as the column is first asked.
  Kept<KeptTexts> PageTexts(db::Connection& connection, std::string_view table, std::string_view column,
                            std::string_view entity_prefix, const CounterSnapshot* counters = nullptr,
                            std::optional<long long>* read_at = nullptr);

  // The UserGroup of the first Users row (by row id) whose Login_Id is `login_id` (compared as the
  // database compares texts), kept behind the Users counter of Table_Changes.
  Kept<KeptUserGroup> UserGroup(db::Connection& connection, const std::string& login_id,
                                const CounterSnapshot* counters = nullptr);

  // The languages of the users (kept behind the Users counter of Table_Changes).
  Kept<std::vector<LanguageCount>> UserLanguages(db::Connection& connection, const CounterSnapshot* counters = nullptr);

  // The counter at which the required rows named `row` (missing_row.h RequiredRow::Row) were last
  // found present (none: never), and that they were found present at `counter`.
  std::optional<long long> RowsFoundAt(std::string_view row);
  void RowsFound(std::string_view row, long long counter);

  // The welcome lines of the page foot (frame_footer.cpp) and of the sign-in page (default.asp).
  WelcomeLineMemo& WelcomeLines() { return welcome_lines_; }
  TextMemo& SignInWelcomes() { return sign_in_welcomes_; }
  // Stored markup read from a row (stored_markup.h ReadStoredMarkup) as it passed the allow list,
  // by its text.
  TextMemo& AllowedMarkups() { return allowed_markups_; }

 private:
  // Every kept value becomes not current (its counter forgotten), so that each is read anew.
  void ForgetCounters();

  std::mutex mutex_;
  Counted<KeptRow> settings_;
  Counted<KeptRow> first_settings_;
  Counted<KeptRow> calendar_settings_;
  std::map<std::string, long long, std::less<>> rows_found_;  // by the required rows' name
  std::map<std::string, Counted<KeptRow>> rights_;
  Counted<std::vector<LanguageCount>> user_languages_;
  // By login id, bounded: each slot is held by its readers, so that starting anew leaves theirs.
  std::map<std::string, std::shared_ptr<Counted<KeptUserGroup>>> user_groups_;
  struct TextsEntry {
    Counted<KeptTexts> slot;
    std::string sql;  // the statement that reads them, made once
  };
  // The texts of a table, page column (compared without regard to letter case) and entity prefix;
  // found by a key of views, so that a request builds no text to find them.
  struct TextsKey {
    std::string table;
    std::string column;
    std::string entity_prefix;
  };
  struct TextsKeyView {
    std::string_view table;
    std::string_view column;
    std::string_view entity_prefix;
  };
  struct TextsKeyLess {
    using is_transparent = void;
    static TextsKeyView View(const TextsKey& key) { return {key.table, key.column, key.entity_prefix}; }
    static TextsKeyView View(const TextsKeyView& key) { return key; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return Less(View(a), View(b));
    }
    static bool Less(const TextsKeyView& a, const TextsKeyView& b);
  };
  std::map<TextsKey, TextsEntry, TextsKeyLess> texts_;
  WelcomeLineMemo welcome_lines_;
  TextMemo sign_in_welcomes_;
  TextMemo allowed_markups_;
};

}  // namespace pelko
