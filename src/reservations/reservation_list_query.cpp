// src/reservations/reservation_list_query.cpp: list state, WHERE and ORDER BY clauses, one page.
#include "reservations/reservation_list_query.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"

namespace pelko::reservations {
namespace {

struct SortKey {
  std::string_view key;
  std::string_view clause;
};
constexpr SortKey kSortKeys[] = {
    {"Reservation_Name_Up", "Reservation_Name DESC, Date_Start DESC, Sign"},
    {"Reservation_Name_Down", "Reservation_Name, Date_Start DESC, Sign"},
    {"Date_Start_Up", "Date_Start DESC, Reservation_Name, Sign"},
    {"Date_Start_Down", "Date_Start, Reservation_Name, Sign"},
    {"Date_End_Up", "Date_End DESC, Reservation_Name, Sign"},
    {"Date_End_Down", "Date_End, Reservation_Name, Sign"},
    {"Sign_Up", "Sign DESC, Reservation_Name"},
    {"Sign_Down", "Sign, Reservation_Name"},
    {"Event_Up", "Event DESC, Reservation_Name"},
    {"Event_Down", "Event, Reservation_Name"},
};
constexpr std::string_view kDefaultClause = "Date_End DESC, Reservation_Name";

// The columns one search column names; "All" searches these five.
constexpr std::string_view kSearchColumns[] = {"Reservation_Name", "Date_Start", "Date_End", "Sign", "Event"};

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

// The search part of the condition; empty text when the search narrows nothing.
SqlCondition SearchCondition(const ListState& state) {
  if (state.search_for.empty()) return {};
  if (state.QueueMode()) return QueueCondition(state.search_for);
  const std::string pattern = ContainsPattern(state.search_for);
  if (state.search_where == "All") {
    SqlCondition condition{"(", {}};
    for (const std::string_view column : kSearchColumns) {
      if (condition.parameters.size() > 0) condition.text += " OR ";
      condition.text += std::string(column) + " LIKE ? ESCAPE '\\'";
      condition.parameters.emplace_back(pattern);
    }
    condition.text += ")";
    return condition;
  }
  for (const std::string_view column : kSearchColumns) {
    if (state.search_where == column) return {std::string(column) + " LIKE ? ESCAPE '\\'", {vb::Variant(pattern)}};
  }
  return {};  // a search column that is none of the seven searches nothing
}

// Whether the text, with its commas removed, is a number (the queue search's test).
bool IsQueueNumber(std::string_view text) {
  std::string digits(text);
  std::erase(digits, ',');
  return !digits.empty() && vb::IsNumeric(vb::Variant(digits));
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

SqlCondition ListWhereClause(const Frame& frame, const ListState& state) {
  const SqlCondition owner = frame.OwnerRule(menu_items::kReservations, "S", "Login_Id", "Reservation_Name");
  SqlCondition search = SearchCondition(state);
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

ListPage ReadListPage(db::Connection& connection, const SqlCondition& where, const std::string& order,
                      long long requested_page) {
  ListPage page;
  page.record_count = static_cast<long long>(vb::CDbl(
      connection.ExecuteWith("SELECT count(*) AS n FROM Reservations" + where.text, where.parameters).Field("n")));
  page.page_count = (page.record_count + kListPageSize - 1) / kListPageSize;
  page.page = std::max(1LL, std::min(requested_page, page.page_count));
  std::vector<vb::Variant> parameters = where.parameters;
  parameters.emplace_back(kListPageSize);
  parameters.emplace_back((page.page - 1) * kListPageSize);
  page.rows =
      connection.ExecuteWith("SELECT * FROM Reservations" + where.text + order + " LIMIT ? OFFSET ?", parameters);
  return page;
}

}  // namespace pelko::reservations
