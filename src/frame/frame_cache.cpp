// src/frame/frame_cache.cpp: the kept settings row, rights rows and page texts.
// Layer: frame (Pelko).
#include "frame/frame_cache.h"

#include <algorithm>
#include <functional>

#include "frame/counted_read.h"
#include "frame/data_model/schema.h"
#include "frame/markup_allow_list.h"
#include "frame/missing_row.h"
#include "frame/page_rows.h"
#include "frame/setting_forms.h"
#include "frame/stored_text.h"
#include "frame/text_slots.h"
#include "platform/db/connection.h"
#include "platform/value/ascii.h"

namespace pelko {
namespace {

constexpr int kMaxTexts = kPageTextSlots - 1;

// The join of the counters' table `counters` (v) that gives the rows only when the kept counter
// (?1) is out of date (counted_read.h). The condition bounds the row id, so that a current counter
// costs one seek past the last row rather than a scan of the table; the conditions on other
// columns carry a "+" so that SQLite builds no automatic index for them, and the order
// "v.rowid, ..." is the order of the loops (no sort).
std::string CountersJoin(std::string_view counters) { return " FROM " + std::string(counters) + " v LEFT JOIN "; }
std::string OutOfDate(std::string_view counter) {
  return " ON t.rowid > CASE WHEN v." + std::string(counter) +
         " = ?1 THEN 9223372036854775807 ELSE -9223372036854775807 END";
}

// The row after the counter and the row id (column 1), or null when that row id is Null.
std::shared_ptr<const KeptRow> RowAfterCounter(const db::RowView& row) {
  if (row.IsNull(1)) return nullptr;
  std::vector<std::string> names;
  std::vector<vb::Variant> values;
  for (int column = 2; column < row.ColumnCount(); ++column) {
    names.emplace_back(row.Name(column));
    values.push_back(row.Value(column));
  }
  return std::make_shared<const KeptRow>(std::move(names), std::move(values));
}

// The statement that reads the first row of `table` that satisfies `condition`, behind the
// column `counter` of `counters`.
std::string FirstRowSql(std::string_view counter, std::string_view table, std::string_view condition,
                        std::string_view counters = "Change_Counters") {
  return "SELECT v." + std::string(counter) + ", t.rowid, t.*" + CountersJoin(counters) + std::string(table) + " t" +
         OutOfDate(counter) + " AND " + std::string(condition) + " ORDER BY v.rowid, t.rowid LIMIT 1";
}

// Keeps the one row that a statement made by FirstRowSql gives.
class FirstRowReader {
 public:
  void Add(const db::RowView& row) { row_ = RowAfterCounter(row); }
  std::shared_ptr<const KeptRow> Finish() { return std::move(row_); }

 private:
  std::shared_ptr<const KeptRow> row_;
};

// The first row that `sql` (made by FirstRowSql) reads, kept under `slot`.
Kept<KeptRow> FirstRow(std::mutex& mutex, Counted<KeptRow>& slot, db::Connection& connection, const std::string& sql,
                       std::span<const vb::Variant> params, SnapshotCounter by) {
  return ReadKept(
      mutex, slot, connection, sql, params, [] { return FirstRowReader(); }, by);
}

// Slot n of `list` set to `text`, its markup to the text as it passes the allow list; `table`,
// `column` and `row` name it in the log line of what the allow list left out.
void SetSlot(KeptTextList& list, std::size_t n, std::string text, std::string_view table, std::string_view column,
             long long row) {
  list.markup[n] = AllowedMarkup(text, std::string(table) + "." + std::string(column) + " row " + std::to_string(row),
                                 RunningPages());
  list.slots[n] = std::move(text);
}

// Reads a text list as the rows come (in Id order): its values into slots 1.. until its end row
// (Null or exactly "¬"). A list without an end row, or of more than 500 texts, keeps its error.
class TextListReader {
 public:
  // Takes no memory until the first row comes (a kept list reads none).
  TextListReader(std::string_view table, std::string_view column, std::string_view entity_prefix)
      : table_(table), column_(column), entity_prefix_(entity_prefix) {}

  void Add(const vb::Variant& value, long long row) {
    if (ended_) return;
    if (list_.slots.empty()) {
      list_.slots.resize(kMaxTexts + 1);
      list_.markup.resize(kMaxTexts + 1);
    }
    if (value.IsNull() || value.ToText() == kTextListEnd) {
      ended_ = true;
      return;
    }
    if (next_ > kMaxTexts) {
      Fail(vb::kErrSubscriptOutOfRange, "Text column " + std::string(column_) + " holds more than 500 texts");
      return;
    }
    SetSlot(list_, static_cast<std::size_t>(next_++), DecodePageText(value.ToText(), entity_prefix_), table_, column_,
            row);
  }

  KeptTextList Finish() {
    if (!ended_) Fail(vb::kErrDatabase, "Text column " + std::string(column_) + " has no end row");
    list_.slots.resize(kMaxTexts + 1);
    list_.markup.resize(kMaxTexts + 1);
    list_.count = static_cast<std::size_t>(next_ - 1);
    return std::move(list_);
  }

 private:
  void Fail(int number, std::string message) {
    ended_ = true;
    list_.error_number = number;
    list_.error_message = std::move(message);
  }

  std::string_view table_;
  std::string_view column_;
  std::string_view entity_prefix_;
  KeptTextList list_;
  int next_ = 1;
  bool ended_ = false;
};

// Calendar rows first..last (by Id) into slots 1.. of a list of `slots` slots (more than the
// rows); fewer rows than that keeps the error of a read past the last row.
class CalendarRowsReader {
 public:
  CalendarRowsReader(std::string_view table, long long first, long long last, std::size_t slots)
      : table_(table), first_(first), last_(last), slots_(slots) {}
  void Add(const db::RowView& row, int id_column, int calendar_column) {
    if (row.IsNull(id_column)) return;
    const long long id = row.Integer(id_column);
    if (id < first_ || id > last_ || count_ > last_ - first_) return;
    list_.slots.resize(slots_);
    list_.markup.resize(slots_);
    SetSlot(list_, static_cast<std::size_t>(++count_), DecodePageText(row.Value(calendar_column).ToText(), "&"), table_,
            "Calendar", id);
  }
  KeptTextList Finish() {
    if (count_ < last_ - first_ + 1) {
      list_.error_number = vb::kErrDatabase;
      list_.error_message =
          "There is no current record: the record set is at its beginning or end, or the record was deleted";
    }
    list_.slots.resize(slots_);
    list_.markup.resize(slots_);
    list_.count = static_cast<std::size_t>(count_);
    return std::move(list_);
  }

 private:
  std::string_view table_;
  long long first_;
  long long last_;
  std::size_t slots_;
  long long count_ = 0;
  KeptTextList list_;
};

}  // namespace

KeptRow::KeptRow(std::vector<std::string> names, std::vector<vb::Variant> values) : values_(std::move(values)) {
  forms_.reserve(values_.size());
  for (std::size_t i = 0; i < names.size() && i < values_.size(); ++i) {
    forms_.push_back(SettingPageForm(names[i], values_[i]));
    index_.emplace(std::move(names[i]), i);
  }
}

// Few columns, looked up often: the length and three letters, folded, tell them apart well enough.
std::size_t KeptRow::FoldedHash::operator()(std::string_view name) const {
  if (name.empty()) return 0;
  std::size_t hash = name.size();
  hash = hash * 131 + static_cast<unsigned char>(platform::AsciiLower(name.front()));
  hash = hash * 131 + static_cast<unsigned char>(platform::AsciiLower(name[name.size() / 2]));
  return hash * 131 + static_cast<unsigned char>(platform::AsciiLower(name.back()));
}

bool KeptRow::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
  return a == b || platform::SameIgnoringCase(a, b);  // the usual case first: the name spelled as the column is
}

std::size_t KeptRow::Position(std::string_view name) const {
  const auto found = index_.find(name);
  if (found == index_.end())
    throw vb::RuntimeError(vb::kErrDatabase, "The record set has no field named " + std::string(name));
  return found->second;
}

const vb::Variant& KeptRow::Field(std::string_view name) const { return values_[Position(name)]; }

const vb::Variant& KeptRow::PageForm(std::string_view name) const { return forms_[Position(name)]; }

void KeptTextList::RaiseIfFailed() const {
  if (!missing_table.empty()) throw MissingRow(missing_table);
  if (error_number) throw vb::RuntimeError(*error_number, error_message);
}

std::size_t WelcomeKeyHash::operator()(const WelcomeKey& key) const {
  const std::hash<std::string_view> text;
  std::size_t hash = text(key.language);
  for (const std::string_view part : {std::string_view(key.id), std::string_view(key.user_name),
                                      std::string_view(key.admin_id), std::string_view(key.user_id)})
    MixHash(hash, text(part));
  MixHash(hash, key.without_links ? 1 : 0);
  return hash;
}

FrameCache& FrameCache::Of(const db::Connection& connection) { return db::SharedWithFile<FrameCache>(connection); }

std::optional<CounterSnapshot> FrameCache::Counters(db::Connection& connection) {
  bool schema_changed = false;
  std::optional<CounterSnapshot> counters = ReadCounterSnapshot(connection, schema_changed);
  // A table made anew (perhaps by another program, without its triggers) may hold other rows at
  // the same counter.
  if (schema_changed) ForgetCounters();
  return counters;
}

void FrameCache::ForgetCounters() {
  std::lock_guard<std::mutex> guard(mutex_);
  settings_.counter.reset();
  first_settings_.counter.reset();
  calendar_settings_.counter.reset();
  rows_found_.clear();
  for (auto& [group, slot] : rights_) slot.counter.reset();
  user_languages_.counter.reset();
  for (auto& [id, slot] : user_groups_) slot->counter.reset();
  for (auto& [key, entry] : texts_) entry.slot.counter.reset();
}

Kept<KeptRow> FrameCache::SelectedSettings(db::Connection& connection, const CounterSnapshot* counters,
                                           std::optional<long long>* read_at) {
  static const std::string kSql = FirstRowSql("Settings", "Program_Settings", "+t.Skin_Selected = 1");
  return FirstRow(mutex_, settings_, connection, kSql, {}, {counters, "Settings", read_at});
}

Kept<KeptRow> FrameCache::FirstSettings(db::Connection& connection, const CounterSnapshot* counters) {
  static const std::string kSql = FirstRowSql("Settings", "Program_Settings", "1");
  return FirstRow(mutex_, first_settings_, connection, kSql, {}, {counters, "Settings"});
}

Kept<KeptRow> FrameCache::CalendarSettings(db::Connection& connection, const CounterSnapshot* counters) {
  static const std::string kSql = FirstRowSql("Settings", "Calendar_Settings", "+t.ID = 1", "Calendar_Changes");
  return FirstRow(mutex_, calendar_settings_, connection, kSql, {}, {counters, "CalendarSettings"});
}

std::optional<long long> FrameCache::RowsFoundAt(std::string_view row) {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto found = rows_found_.find(row);
  if (found == rows_found_.end()) return std::nullopt;
  return found->second;
}

void FrameCache::RowsFound(std::string_view row, long long counter) {
  std::lock_guard<std::mutex> guard(mutex_);
  rows_found_.insert_or_assign(std::string(row), counter);
}

Kept<KeptRow> FrameCache::GroupRights(db::Connection& connection, const std::string& group,
                                      const CounterSnapshot* counters, std::optional<long long>* read_at) {
  Counted<KeptRow>* slot = nullptr;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    slot = &rights_[group];
  }
  static const std::string kSql = FirstRowSql("Rights", "Group_Rights", "+t.UserGroup = ?2");
  const vb::Variant params[] = {vb::Variant(group)};
  return FirstRow(mutex_, *slot, connection, kSql, params, {counters, "Rights", read_at});
}

namespace {

// The four lists of a page's texts from the rows Id, page column, Menu, Calendar (after the
// counter).
class PageTextsReader {
 public:
  PageTextsReader(std::string_view table, std::string_view column, std::string_view entity_prefix)
      : table_(table),
        page_(table, column, entity_prefix),
        menu_(table, "Menu", "&"),
        months_(table, 44, 67, kMonthNameSlots),
        weekdays_(table, 2, 15, kWeekdayNameSlots) {}
  void Add(const db::RowView& row) {
    if (row.IsNull(1)) return;  // no row: the table is empty
    has_rows_ = true;
    const long long id = row.Integer(1);
    page_.Add(row.Value(2), id);
    menu_.Add(row.Value(3), id);
    months_.Add(row, 1, 4);
    weekdays_.Add(row, 1, 4);
  }
  std::shared_ptr<const KeptTexts> Finish() {
    auto texts =
        std::make_shared<KeptTexts>(KeptTexts{page_.Finish(), menu_.Finish(), months_.Finish(), weekdays_.Finish()});
    // A text table without a row is a table the pages need and never fill: named as missing.
    if (!has_rows_) {
      for (KeptTextList* list : {&texts->page, &texts->menu, &texts->months, &texts->weekdays}) {
        list->missing_table = table_;
      }
    }
    return texts;
  }

 private:
  std::string table_;
  bool has_rows_ = false;
  TextListReader page_;
  TextListReader menu_;
  CalendarRowsReader months_;
  CalendarRowsReader weekdays_;
};

}  // namespace

// Ordered by what tells keys apart soonest: the column's length (the pages' names differ in it
// mostly), then the table, the prefix and the column's letters without regard to case.
bool FrameCache::TextsKeyLess::Less(const TextsKeyView& a, const TextsKeyView& b) {
  if (a.column.size() != b.column.size()) return a.column.size() < b.column.size();
  if (a.table != b.table) return a.table < b.table;
  if (a.entity_prefix != b.entity_prefix) return a.entity_prefix < b.entity_prefix;
  for (std::size_t i = 0; i < a.column.size(); ++i) {
    const char x = platform::AsciiLower(a.column[i]);
    const char y = platform::AsciiLower(b.column[i]);
    if (x != y) return x < y;
  }
  return false;
}

Kept<KeptTexts> FrameCache::PageTexts(db::Connection& connection, std::string_view table, std::string_view column,
                                      std::string_view entity_prefix, const CounterSnapshot* counters,
                                      std::optional<long long>* read_at) {
  TextsEntry* entry = nullptr;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    const TextsKeyView key{table, column, entity_prefix};
    auto found = texts_.find(key);
    if (found == texts_.end()) {
      // The column is named by the page: only a known page column is put into the statement.
      if (!data_model::IsTextColumn(column)) {
        throw vb::RuntimeError(vb::kErrDatabase, "No text column for the page " + std::string(column));
      }
      found =
          texts_.emplace(TextsKey{std::string(table), std::string(column), std::string(entity_prefix)}, TextsEntry{})
              .first;
    }
    entry = &found->second;
    if (entry->sql.empty()) {
      entry->sql = "SELECT v.Texts, t.Id, t." + data_model::QuotedName(column) + ", t.Menu, t.Calendar" +
                   CountersJoin("Change_Counters") + std::string(table) + " t" + OutOfDate("Texts") +
                   " ORDER BY v.rowid, t.Id";
    }
  }
  return ReadKept(mutex_, entry->slot, connection, entry->sql, {},
                  [&] { return PageTextsReader(table, column, entity_prefix); }, {counters, "Texts", read_at});
}

namespace {

// The counter, then (only when it is out of date) the languages: the row id bound makes a
// current counter cost one seek past the last row of Users.
constexpr std::string_view kUserLanguagesSql =
    "SELECT Users, NULL, NULL FROM Table_Changes UNION ALL "
    "SELECT NULL, count(UserLanguage), UserLanguage FROM Users WHERE rowid > (SELECT CASE WHEN Users = ?1 "
    "THEN 9223372036854775807 ELSE -9223372036854775807 END FROM Table_Changes) "
    "AND ifnull(Login_Id, '') <> '' AND ifnull(UserLanguage, '') <> '' GROUP BY UserLanguage";

class LanguagesReader {
 public:
  void Add(const db::RowView& row) {
    if (row.IsNull(2)) return;  // the counter's row
    languages_.push_back({static_cast<double>(row.Integer(1)), std::string(row.Text(2))});
  }
  std::shared_ptr<const std::vector<LanguageCount>> Finish() {
    return std::make_shared<const std::vector<LanguageCount>>(std::move(languages_));
  }

 private:
  std::vector<LanguageCount> languages_;
};

}  // namespace

Kept<std::vector<LanguageCount>> FrameCache::UserLanguages(db::Connection& connection,
                                                           const CounterSnapshot* counters) {
  return ReadKept(mutex_, user_languages_, connection, kUserLanguagesSql, {}, [] { return LanguagesReader(); },
                  {counters, "Users"});
}

namespace {

// The counter, then (only when it is out of date) the first row with the login id: the row id bound
// makes a current counter cost one seek past the last row of Users.
constexpr std::string_view kUserGroupSql =
    "SELECT c.Users, t.rowid, t.UserGroup FROM Table_Changes c LEFT JOIN Users t ON t.rowid > CASE WHEN c.Users = ?1 "
    "THEN 9223372036854775807 ELSE -9223372036854775807 END AND t.Login_Id = ?2 ORDER BY c.rowid, t.rowid LIMIT 1";

// Makes KeptUserGroup of the one row kUserGroupSql gives.
class UserGroupReader {
 public:
  void Add(const db::RowView& row) {
    if (row.IsNull(1)) return;  // no Users row has the id
    group_.found = true;
    group_.group = row.Value(2).ToText();
  }
  std::shared_ptr<const KeptUserGroup> Finish() { return std::make_shared<const KeptUserGroup>(std::move(group_)); }

 private:
  KeptUserGroup group_;
};

constexpr std::size_t kKeptUserGroups = 4096;

}  // namespace

Kept<KeptUserGroup> FrameCache::UserGroup(db::Connection& connection, const std::string& login_id,
                                          const CounterSnapshot* counters) {
  std::shared_ptr<Counted<KeptUserGroup>> slot;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (user_groups_.size() >= kKeptUserGroups && !user_groups_.contains(login_id)) user_groups_.clear();
    std::shared_ptr<Counted<KeptUserGroup>>& kept = user_groups_[login_id];
    if (!kept) kept = std::make_shared<Counted<KeptUserGroup>>();
    slot = kept;
  }
  const vb::Variant params[] = {vb::Variant(login_id)};
  return ReadKept(mutex_, *slot, connection, kUserGroupSql, params, [] { return UserGroupReader(); },
                  {counters, "Users"});
}

}  // namespace pelko
