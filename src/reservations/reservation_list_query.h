// src/reservations/reservation_list_query.h: the reservation list's state, condition, order and page.
//
// The list state travels in the request: the sort key `orderby`, the page number `page`, the
// search column `SearchWhere` and the search text `SearchFor`. From it this file builds the
// list's WHERE clause (the search and the owner rule of the list's menu item), its ORDER BY
// clause and reads one page of 20 rows in two statements whatever the data size: a count (kept
// while no reservation changes), then the page's rows, chosen by their ids in the list's order
// (LIMIT and OFFSET over an index of the sort key or of the default order, so that a deep page
// skips index entries, not rows).
// Layer: reservations subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"
#include "platform/db/recordset.h"

namespace pelko::reservations {

inline constexpr long long kListPageSize = 20;
inline constexpr std::string_view kQueueColumn = "QueueNr";
inline constexpr std::string_view kDefaultQueueSearch = "1,2,3,4,5,6,7,8,9";
inline constexpr std::string_view kDefaultSortKey = "Date_End_Up";

struct ListState {
  std::string orderby;           // one of the ten sort keys (normalised)
  bool default_order = true;     // the request named none of the ten keys
  long long page = 1;            // as requested (before it is limited to the pages of the list)
  std::string search_where;      // SearchWhere, trimmed
  std::string search_for;        // SearchFor, trimmed; the queue default in queue mode
  std::string queue_bar_is_set;  // QueueNrBarIsSet, trimmed (carried by the search form)

  bool QueueMode() const { return search_where == kQueueColumn; }
};

// Reads the list state from the request: orderby and page from the query string only.
ListState ReadListState();

// A requested page number: whole numbers as they are (beyond 16 bits they are limited later);
// a decimal number rounded; empty or anything else 1.
long long ReadPageNumber(std::string_view text);

// The WHERE clause of the list (" WHERE ..."), with its bound values: the search, when the search
// text is not empty and the search column is one of the seven, AND the owner rule.
// A text of three characters or more is searched among the rows the search index gives for it
// (kThroughIndex), or with kAlongTheOrder by its LIKE tests alone, on the rows in the order of
// the sort key's index (a page then stops after its rows: cheaper when the text is in many rows).
// Both list the same rows.
enum class TextSearch { kThroughIndex, kAlongTheOrder };
SqlCondition ListWhereClause(const Frame& frame, const ListState& state,
                             TextSearch text_search = TextSearch::kThroughIndex);

// The ORDER BY clause of the sort key (queue mode: item and queue order first), ending with ID
// so that pages never share or skip rows.
std::string OrderClause(const ListState& state);

// `rows_where` (a WHERE clause as ListWhereClause gives it) narrowed to the ids of `ids_json` (a
// JSON array): the rows of a page read by their kept ids.
SqlCondition AmongIds(SqlCondition rows_where, std::string ids_json);

// The statement that reads a page's rows (its text and bound values): those of `rows_where` (a
// WHERE clause as ListWhereClause gives it, perhaps narrowed to ids) in the order of `order` (an
// OrderClause), after `rows_before` of them. (The users, items and events the rows' cells link to
// and the events' colours: reservation_list_links.h; the items' colours come from the value
// list's markup: reservation_list_markup.h.)
SqlCondition PageRowsStatement(const SqlCondition& rows_where, std::string_view order, long long rows_before);

// One page of the list.
struct ListPage {
  long long record_count = 0;
  long long page_count = 0;
  long long page = 1;         // limited to 1..page_count
  vb::Variant highest_queue;  // the highest QueueNr of the listed rows (Null when none)
  db::Recordset rows;         // the page's rows, at most kListPageSize
};

// Counts the list (kept behind the change counter: reservation_list_count.h) and reads the
// requested page (limited to the list's pages), a text search through the search index or along
// the sort key's order, whichever reads fewer rows for that page. A searched page after the first
// is read by its ids among the ids of the whole list in its order, kept behind the same counter
// (reservation_list_order.h), so that it costs what the first page costs at any depth.
ListPage ReadListPage(db::Connection& connection, const Frame& frame, const ListState& state);

}  // namespace pelko::reservations
