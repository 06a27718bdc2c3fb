// src/calendar/heading_tables.cpp: the kept members, items and value lists of the row headings.
#include "calendar/heading_tables.h"

#include <algorithm>

#include "platform/db/connection.h"
#include "platform/value/ascii.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

// Every row of a table by ID after the counter of Table_Changes, only when the counter is out of
// date (?1): the row id bound makes a current counter cost one seek past the last row.
std::string TableSql(std::string_view table) {
  const std::string counter = "v." + std::string(table);
  return "SELECT " + counter + ", t.rowid, t.* FROM Table_Changes v LEFT JOIN " + std::string(table) +
         " t ON t.rowid > CASE WHEN " + counter +
         " = ?1 THEN 9223372036854775807 ELSE -9223372036854775807 END ORDER BY v.rowid, t.ID";
}

// Takes the rows after the counter and the row id (a Null row id: the table is empty).
class TableReader {
 public:
  void Add(const db::RowView& row) {
    if (row.IsNull(1)) return;
    const int count = row.ColumnCount();
    if (table_.names.empty()) {
      for (int i = 2; i < count; ++i) table_.names.emplace_back(row.Name(i));
    }
    std::vector<vb::Variant>& values = table_.rows.emplace_back();
    values.reserve(static_cast<std::size_t>(count - 2));
    for (int i = 2; i < count; ++i) values.push_back(row.Value(i));
  }
  std::shared_ptr<const TableRows> Finish() { return std::make_shared<const TableRows>(TakeTable()); }
  TableRows TakeTable() { return std::move(table_); }

 private:
  TableRows table_;
};

std::string Key(const std::string& text) { return vb::LCase(vb::Trim(text)); }

// What the headings look up in every member row.
void WorkOut(HeadingMembers& kept) {
  const TableRows& table = kept.table;
  const auto last = table.Column("Lastname"), first = table.Column("Firstname"), middle = table.Column("Middlename"),
             login = table.Column("Login_Id");
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const std::vector<vb::Variant>& row = table.rows[i];
    const vb::Variant &l = TableRows::At(row, last), &f = TableRows::At(row, first), &m = TableRows::At(row, middle);
    HeadingMembers::Member& member = kept.members.emplace_back();
    member.login = TableRows::At(row, login).ToText();
    member.display_name = vb::RTrim(l.ToText() + ", " + f.ToText() + " " + m.ToText());
    member.pair_key = vb::LCase(member.display_name);
    // The month views' name: a Null part makes it Null.
    if (!l.IsNull() && !f.IsNull() && !m.IsNull()) {
      kept.of_month_name.emplace(Key(l.ToText() + ", " + f.ToText() + " " + m.ToText()), i);
    }
    // The day views' name: (Lastname + ", ") & (Firstname + " " + Middlename).
    const std::string head = l.IsNull() ? std::string() : l.ToText() + ", ";
    const std::string tail = f.IsNull() || m.IsNull() ? std::string() : f.ToText() + " " + m.ToText();
    kept.of_day_name.emplace(Key(head + tail), i);
  }
}

// What the headings look up in every item row.
void WorkOut(HeadingItems& kept) {
  const TableRows& table = kept.table;
  const auto sign = table.Column("Sign"), login = table.Column("Login_Id");
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const std::vector<vb::Variant>& row = table.rows[i];
    HeadingItems::Item& item = kept.items.emplace_back();
    item.sign = TableRows::At(row, sign);
    item.login = TableRows::At(row, login).ToText();
    if (!item.sign.IsNull()) kept.of_sign.emplace(vb::LCase(item.sign.ToText()), i);
  }
}

// Reads a table, then works out what the headings look up in it.
template <class Kept>
class HeadingReader {
 public:
  void Add(const db::RowView& row) { table_.Add(row); }
  std::shared_ptr<const Kept> Finish() {
    auto kept = std::make_shared<Kept>();
    kept->table = table_.TakeTable();
    WorkOut(*kept);
    return kept;
  }

 private:
  TableReader table_;
};

}  // namespace

std::optional<std::size_t> TableRows::Column(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& column = names[i];
    if (platform::SameIgnoringCase(column, name)) return i;
  }
  return std::nullopt;
}

const vb::Variant& TableRows::At(const std::vector<vb::Variant>& row, std::optional<std::size_t> column) {
  static const vb::Variant kNull = vb::Variant::Null();
  return column && *column < row.size() ? row[*column] : kNull;
}

KeptHeadingTables& KeptHeadingTables::Of(const db::Connection& connection) {
  return db::SharedWithFile<KeptHeadingTables>(connection);
}

Kept<HeadingMembers> KeptHeadingTables::Members(db::Connection& connection, const CounterSnapshot* counters) {
  static const std::string kSql = TableSql("Users");
  return ReadKept(mutex_, members_, connection, kSql, {}, [] { return HeadingReader<HeadingMembers>(); },
                  {counters, "Users"});
}

Kept<HeadingItems> KeptHeadingTables::Items(db::Connection& connection, const CounterSnapshot* counters) {
  static const std::string kSql = TableSql("Aircrafts");
  return ReadKept(mutex_, items_, connection, kSql, {}, [] { return HeadingReader<HeadingItems>(); },
                  {counters, "Aircrafts"});
}

Kept<TableRows> KeptHeadingTables::ValueLists(db::Connection& connection, const CounterSnapshot* counters) {
  static const std::string kSql = TableSql("DropDownValues");
  return ReadKept(mutex_, value_lists_, connection, kSql, {}, [] { return TableReader(); },
                  {counters, "DropDownValues"});
}

}  // namespace pelko::calendar
