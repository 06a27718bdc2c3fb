// src/reservations/reservation_list_query.cpp: list state, WHERE and ORDER BY clauses, one page.
#include "reservations/reservation_list_query.h"

#include <algorithm>
#include <charconv>
#include <vector>
#include <cmath>
#include <limits>

#include "frame/data_model/order_keys.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/vb/regional.h"
#include "platform/vb/strings.h"
#include "reservations/reservation_list_count.h"
#include "reservations/reservation_list_order.h"

namespace pelko::reservations {
namespace {

// Names, items and events stand in the reader's order by their sort key columns
// (frame/data_model/order_keys.h), along the indexes of seed/sql/08_list_order.sql.
struct SortKey {
  std::string_view key;
  std::string_view clause;
};
constexpr SortKey kSortKeys[] = {
    {"Reservation_Name_Up", "Name_Order DESC, Date_Start DESC, Sign_Order"},
    {"Reservation_Name_Down", "Name_Order, Date_Start DESC, Sign_Order"},
    {"Date_Start_Up", "Date_Start DESC, Name_Order, Sign_Order"},
    {"Date_Start_Down", "Date_Start, Name_Order, Sign_Order"},
    {"Date_End_Up", "Date_End DESC, Name_Order, Sign_Order"},
    {"Date_End_Down", "Date_End, Name_Order, Sign_Order"},
    {"Sign_Up", "Sign_Order DESC, Name_Order"},
    {"Sign_Down", "Sign_Order, Name_Order"},
    {"Event_Up", "Event_Order DESC, Name_Order"},
    {"Event_Down", "Event_Order, Name_Order"},
};
constexpr std::string_view kDefaultClause = "Date_End DESC, Name_Order";

// The columns one search column names; "All" searches these five.
constexpr std::string_view kSearchColumns[] = {"Reservation_Name", "Date_Start", "Date_End", "Sign", "Event"};

// The page's rows, with the fields their cells show or decide by (the users, items and events the
// cells link to: reservation_list_links.h).
constexpr std::string_view kPageRowsSelect =
    "SELECT R.ID, R.Login_Id, R.Reservation_Name, R.RecurrRefId, R.QueueNr, R.Date_Start, R.Date_End, R.Sign, "
    "R.Event FROM Reservations R WHERE R.ID IN (SELECT ID FROM Reservations";

// From this many rows before a page on, a page of a list that is not searched is read by the kept
// ids of the list in its order (reservation_list_order.h) instead of skipping index entries: an
// OFFSET of 1,000 entries costs about a twentieth of a page (measured at 50,000 rows), while the
// first such page after a write reads all of the list's ids once (about ten pages' worth).
constexpr long long kKeptIdsFrom = 1000;
// Reads of a deep page by kept ids while the list keeps changing under them, before the page
// skips along the order instead.
constexpr int kKeptIdsTries = 3;

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

// The search text as a LIKE pattern that finds it anywhere: its own "%", "_" and "\" match
// themselves.
std::string ContainsPattern(std::string_view text) {
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

std::optional<double> Number(std::string_view text) {
  double number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

// Queue mode: QueueNr IN the numbers of the search text; elements that are no number are left out.
SqlCondition QueueCondition(std::string_view search_for) {
  SqlCondition condition;
  std::string list;
  std::size_t start = 0;
  while (start <= search_for.size()) {
    std::size_t comma = search_for.find(',', start);
    if (comma == std::string_view::npos) comma = search_for.size();
    if (const std::optional<double> number = Number(TrimBlanks(search_for.substr(start, comma - start)))) {
      list += list.empty() ? "?" : ", ?";
      condition.parameters.emplace_back(*number);
    }
    start = comma + 1;
  }
  condition.text = list.empty() ? "(1 = 0)" : "QueueNr IN (" + list + ")";
  return condition;
}

bool IsDateColumn(std::string_view column) { return column == "Date_Start" || column == "Date_End"; }

// A date column's value as the list shows it: the short date in the installation's order and
// separator (day and month without a leading zero), a blank, the time on the 24-hour clock; read
// from the stored text "YYYY-MM-DD HH:MM:SS" by position (cheaper than a date function on every
// row of a search). Null for a Null value. `column` is one of kSearchColumns; the separators are
// bound.
SqlCondition ShownDate(std::string_view column) {
  const std::string c(column);
  const std::string day = "CAST(substr(" + c + ", 9, 2) AS INTEGER)";
  const std::string month = "CAST(substr(" + c + ", 6, 2) AS INTEGER)";
  const std::string year = "substr(" + c + ", 1, 4)";
  const vb::Regional& regional = vb::CurrentRegional();
  std::string date;
  switch (regional.date_order) {
    case vb::DateOrder::kMonthDayYear: date = month + " || ? || " + day + " || ? || " + year; break;
    case vb::DateOrder::kYearMonthDay: date = year + " || ? || " + month + " || ? || " + day; break;
    case vb::DateOrder::kDayMonthYear: date = day + " || ? || " + month + " || ? || " + year; break;
  }
  return {date + " || ' ' || substr(" + c + ", 12, 2) || ? || substr(" + c + ", 15, 2)",
          {vb::Variant(regional.date_separator), vb::Variant(regional.date_separator),
           vb::Variant(regional.time_separator)}};
}

// The LIKE test of a column (a date column also as the list shows it), OR-joined to `condition`.
void AddColumnTest(SqlCondition& condition, std::string_view column, const std::string& pattern) {
  if (!condition.text.empty()) condition.text += " OR ";
  condition.text += std::string(column) + " LIKE ? ESCAPE '\\'";
  condition.parameters.emplace_back(pattern);
  if (!IsDateColumn(column)) return;
  SqlCondition shown = ShownDate(column);
  condition.text += " OR " + shown.text + " LIKE ? ESCAPE '\\'";
  condition.parameters.insert(condition.parameters.end(), shown.parameters.begin(), shown.parameters.end());
  condition.parameters.emplace_back(pattern);
}

// Whether the text can stand in a date as stored or as the list shows it: digits, blanks and the
// separators only. A text with anything else matches no date column.
bool MayStandInADate(std::string_view text) {
  const vb::Regional& regional = vb::CurrentRegional();
  const std::string allowed = "0123456789-: " + regional.date_separator + regional.time_separator;
  return std::all_of(text.begin(), text.end(), [&](char c) { return allowed.find(c) != std::string::npos; });
}

// The search index's query for a text in the columns named (the index holds the three text
// columns): the text's first and its last three characters (one piece when they are the same), each
// as a phrase with its quotes doubled, both in those columns. Every row that holds the text holds
// both pieces, so the rows the index gives include every row the LIKE tests find; the index looks
// up each piece in each of its segments, so two pieces cost fewer look-ups than all of the text's.
std::string IndexQuery(const std::vector<std::string_view>& columns, std::string_view text) {
  const auto phrase = [](std::string_view piece) {
    std::string quoted = "\"";
    for (const char c : piece) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
  };
  const std::string first = vb::Left(text, 3);
  const std::string last = vb::Right(text, 3);
  std::string query = "{";
  for (const std::string_view column : columns) query += std::string(column) + (column == columns.back() ? "" : " ");
  query += "} : (" + phrase(first);
  if (last != first) query += " AND " + phrase(last);
  return query + ")";
}

// The search over text columns: their LIKE tests; from three characters on, only among the rows
// that the search index gives for the text (every row whose LIKE holds is among them: the index
// folds at least the letters that LIKE folds).
SqlCondition TextColumnsCondition(const std::vector<std::string_view>& columns, const std::string& search_for,
                                  const std::string& pattern, TextSearch text_search) {
  SqlCondition likes;
  for (const std::string_view column : columns) AddColumnTest(likes, column, pattern);
  if (vb::Len(search_for) < 3 || text_search == TextSearch::kAlongTheOrder) return likes;
  SqlCondition condition{"ID IN (SELECT rowid FROM Reservations_Search WHERE Reservations_Search MATCH ?) AND (" +
                             likes.text + ")",
                         {vb::Variant(IndexQuery(columns, search_for))}};
  condition.parameters.insert(condition.parameters.end(), likes.parameters.begin(), likes.parameters.end());
  return condition;
}

// The search part of the condition; empty text when the search narrows nothing.
SqlCondition SearchCondition(const ListState& state, TextSearch text_search) {
  if (state.search_for.empty()) return {};
  if (state.QueueMode()) return QueueCondition(state.search_for);
  const std::string pattern = ContainsPattern(state.search_for);
  std::vector<std::string_view> text_columns;
  std::vector<std::string_view> date_columns;
  for (const std::string_view column : kSearchColumns) {
    if (state.search_where != "All" && state.search_where != column) continue;
    (IsDateColumn(column) ? date_columns : text_columns).push_back(column);
  }
  if (text_columns.empty() && date_columns.empty()) return {};  // none of the seven: searches nothing
  SqlCondition condition;
  if (!text_columns.empty()) condition = TextColumnsCondition(text_columns, state.search_for, pattern, text_search);
  if (MayStandInADate(state.search_for)) {
    SqlCondition dates;
    for (const std::string_view column : date_columns) AddColumnTest(dates, column, pattern);
    if (!dates.text.empty()) {
      condition.text = condition.text.empty() ? dates.text : "(" + condition.text + ") OR " + dates.text;
      condition.parameters.insert(condition.parameters.end(), dates.parameters.begin(), dates.parameters.end());
    }
  }
  if (condition.text.empty()) return {"(1 = 0)", {}};
  condition.text = "(" + condition.text + ")";
  return condition;
}

// Whether the text, with its commas removed, is a number (the queue search's test).
bool IsQueueNumber(std::string_view text) {
  std::string digits(text);
  std::erase(digits, ',');
  return !digits.empty() && vb::IsNumeric(vb::Variant(digits));
}

// Whether the list is searched by text or date (the queue mode and an unknown column are not).
bool Searches(const ListState& state) {
  if (state.search_for.empty() || state.QueueMode()) return false;
  return state.search_where == "All" || std::find(std::begin(kSearchColumns), std::end(kSearchColumns),
                                                  state.search_where) != std::end(kSearchColumns);
}

// The page's rows: those of the condition in the list's order, after `rows_before` of them.
db::Recordset ReadPageRows(db::Connection& connection, const SqlCondition& rows_where, const std::string& order,
                           long long rows_before) {
  const SqlCondition statement = PageRowsStatement(rows_where, order, rows_before);
  return connection.ExecuteWith(statement.text, statement.parameters);
}

// A searched page: the list's ids in its order are kept (reservation_list_order.h), so that a
// page of any depth reads its 20 rows by their ids. They stand beside the condition's own tests
// (without the search index), so that the rows shown hold the condition when they are read.
ListPage ReadSearchedPage(db::Connection& connection, const Frame& frame, const ListState& state,
                          const SqlCondition& where, const std::string& order) {
  const Kept<OrderedList> list = ReadOrderedList(connection, where, order);
  ListPage page;
  page.record_count = list->records;
  page.highest_queue = list->highest_queue;
  page.page_count = (page.record_count + kListPageSize - 1) / kListPageSize;
  page.page = std::max(1LL, std::min(state.page, page.page_count));
  const SqlCondition rows_where = AmongIds(ListWhereClause(frame, state, TextSearch::kAlongTheOrder),
                                           IdsJson(list->ids, (page.page - 1) * kListPageSize, kListPageSize));
  page.rows = ReadPageRows(connection, rows_where, order, 0);
  return page;
}

}  // namespace

long long ReadPageNumber(std::string_view text) {
  const std::string trimmed = TrimBlanks(text);
  if (trimmed.empty()) return 1;
  long long whole = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [stop, error] = std::from_chars(trimmed.data(), end, whole);
  if (stop == end && error == std::errc()) return whole;
  if (stop == end && error == std::errc::result_out_of_range) {
    return trimmed.starts_with('-') ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
  }
  if (const std::optional<double> number = Number(trimmed); number && std::isfinite(*number)) {
    if (*number >= 9.0e18) return std::numeric_limits<long long>::max();
    if (*number <= -9.0e18) return std::numeric_limits<long long>::min();
    return std::llround(*number);
  }
  return 1;
}

ListState ReadListState() {
  ListState state;
  state.orderby = Frame::QueryStringValue("orderby").ToText();
  state.default_order = true;
  for (const SortKey& key : kSortKeys) {
    if (state.orderby == key.key) state.default_order = false;
  }
  if (state.default_order) state.orderby = std::string(kDefaultSortKey);
  state.search_where = Trimmed(Frame::RequestValue("SearchWhere"));
  state.search_for = Trimmed(Frame::RequestValue("SearchFor"));
  if (state.QueueMode() && !IsQueueNumber(state.search_for)) state.search_for = std::string(kDefaultQueueSearch);
  state.page = ReadPageNumber(Frame::QueryStringValue("page").ToText());
  state.queue_bar_is_set = Trimmed(Frame::RequestValue("QueueNrBarIsSet"));
  return state;
}

SqlCondition ListWhereClause(const Frame& frame, const ListState& state, TextSearch text_search) {
  const SqlCondition owner = frame.OwnerRule(menu_items::kReservations, "S", "Login_Id", "Reservation_Name");
  SqlCondition search = SearchCondition(state, text_search);
  if (search.text.empty()) return {" WHERE " + owner.text, owner.parameters};
  search.text = " WHERE " + search.text + " AND " + owner.text;
  search.parameters.insert(search.parameters.end(), owner.parameters.begin(), owner.parameters.end());
  return search;
}

std::string OrderClause(const ListState& state) {
  std::string columns(kDefaultClause);
  if (!state.default_order) {
    for (const SortKey& key : kSortKeys) {
      if (state.orderby == key.key) columns = key.clause;
    }
  }
  if (state.QueueMode()) return " ORDER BY Sign, QueueRefId, QueueNr, QTimer, " + columns + ", ID";
  return " ORDER BY " + columns + ", ID";
}

SqlCondition AmongIds(SqlCondition rows_where, std::string ids_json) {
  rows_where.text += " AND ID IN (SELECT value FROM json_each(?))";
  rows_where.parameters.emplace_back(std::move(ids_json));
  return rows_where;
}

SqlCondition PageRowsStatement(const SqlCondition& rows_where, std::string_view order, long long rows_before) {
  SqlCondition statement{std::string(kPageRowsSelect) + rows_where.text + std::string(order) + " LIMIT ? OFFSET ?)" +
                             std::string(order),
                         rows_where.parameters};
  statement.parameters.emplace_back(kListPageSize);
  statement.parameters.emplace_back(rows_before);
  return statement;
}

ListPage ReadListPage(db::Connection& connection, const Frame& frame, const ListState& state) {
  data_model::FillOrderKeysBefore(connection);  // the sort keys of rows written without them
  const SqlCondition where = ListWhereClause(frame, state);
  const std::string order = OrderClause(state);
  // A search's first page is found as any list's (its count kept per condition, its rows walked
  // along the order or read through the search index); a page after it by the kept ids of the
  // whole list in its order, which cost about twice the first page's reading once after a write.
  if (Searches(state) && state.page > 1) return ReadSearchedPage(connection, frame, state, where, order);
  for (int attempt = 1;; ++attempt) {
    const ListCount count = CountList(connection, where);
    ListPage page;
    page.record_count = count.records;
    page.highest_queue = count.highest_queue;
    page.page_count = (page.record_count + kListPageSize - 1) / kListPageSize;
    page.page = std::max(1LL, std::min(state.page, page.page_count));
    const long long rows_before = (page.page - 1) * kListPageSize;
    // A deep page: its ids among the kept ids of the list in its order, its rows read only while
    // the counter of the count stands (else none: the list changed since, and is counted again).
    if (rows_before >= kKeptIdsFrom && count.counter && attempt <= kKeptIdsTries) {
      const Kept<std::vector<long long>> ids = ReadListIds(connection, where, order, *count.counter);
      SqlCondition rows_where = AmongIds(ListWhereClause(frame, state, TextSearch::kAlongTheOrder),
                                         IdsJson(*ids, rows_before, kListPageSize));
      rows_where.text += " AND (SELECT Counter FROM Reservation_Changes) IS ?";
      rows_where.parameters.emplace_back(*count.counter);
      page.rows = ReadPageRows(connection, rows_where, order, 0);
      if (!page.rows.Eof()) return page;
      continue;
    }
    // Along the order a page tests about (rows before it and its own) x (table rows / listed rows)
    // rows; by the kept ids or through the search index it reads every listed row and sorts them,
    // which costs about twice as much per row (measured at 50,000 rows).
    // The kept ids stand beside the condition's own tests (without the search index), so that the
    // rows shown hold the condition when they are read.
    const double along_the_order = static_cast<double>(rows_before + kListPageSize) *
                                   static_cast<double>(count.table_rows) /
                                   static_cast<double>(std::max(1LL, page.record_count));
    SqlCondition rows_where = where;
    if (along_the_order < 2.0 * static_cast<double>(page.record_count)) {
      rows_where = ListWhereClause(frame, state, TextSearch::kAlongTheOrder);
    } else if (!count.ids.empty()) {
      rows_where = AmongIds(ListWhereClause(frame, state, TextSearch::kAlongTheOrder), count.ids);
    }
    page.rows = ReadPageRows(connection, rows_where, order, rows_before);
    return page;
  }
}

}  // namespace pelko::reservations
