// src/items/list_paging.h: the sort keys, search condition and paging of a searchable list.
//
// The lists of items and events show a query twenty rows to a page, sorted by a key that the
// request names from a fixed table, searched in one offered column or in all text columns. The
// database counts the rows and gives only the rows of the shown page (LIMIT/OFFSET), so a page
// costs little more however long the list is. Column names come only from the caller's fixed lists;
// the search text is always a bound value. Layer: items subsystem (Pelko).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "platform/db/recordset.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::items {

inline constexpr long long kListPageSize = 20;

// A request's sort key and the order clause it stands for (" ORDER BY Sign DESC").
struct SortKey {
  std::string_view key;
  std::string_view order_clause;
};

// The key in `keys` that equals `requested` exactly (letter case counts), else `fallback`, which
// must be one of `keys`.
const SortKey& PickSortKey(std::span<const SortKey> keys, std::string_view requested, std::string_view fallback);

// The search condition: with `search_where` "All" every column of `all_columns` LIKE "%text%"
// (joined by OR, in parentheses); with one of `offered` that column alone; "(1 = 1)" when the
// text is empty or the column is neither. The pattern is bound once per column.
SqlCondition SearchCondition(std::string_view search_where, std::string_view search_for,
                             std::span<const std::string_view> offered, std::span<const std::string_view> all_columns);

// The page a list request asks for: a whole number from -32768 to 32767, else 1 (also when empty).
long long RequestedPage(const vb::Variant& page);

// One page of a list query.
struct ListPage {
  long long record_count = 0;
  long long page_count = 0;
  long long page = 1;  // held to 1..page_count
  db::Recordset rows;  // the rows of that page, in order
};

// The rows of page `requested` (held to the pages there are) of "SELECT <columns> FROM <table>
// WHERE <where> <order_clause>". The condition is worked out once: the IDs of every row it admits
// are read in order (their number is the count), then the columns of the page's rows by their IDs.
ListPage OpenListPage(db::Connection& connection, std::string_view table, std::string_view columns,
                      const SqlCondition& where, std::string_view order_clause, long long requested,
                      long long page_size = kListPageSize);

// Writes the rows of `list` in order, each by `row` with a cursor of its own that has written
// the row's first block (the row's blocks repeat on every pass) and whether the row is dark (rows
// alternate from bright on every page); then moves the page's cursor to the block `after_block`.
void WriteListRows(Frame& frame, ListPage& list, std::string_view after_block,
                   const std::function<void(BlockCursor& pass, bool dark)>& row);

}  // namespace pelko::items
