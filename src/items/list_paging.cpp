// src/items/list_paging.cpp: sort keys, search condition and paged list queries.
#include "items/list_paging.h"

#include <algorithm>
#include <charconv>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/value/runtime_error.h"

namespace pelko::items {

// Resolves the sort key, search condition and page number of a list request, then reads and writes
// one page of rows. The order clause and the condition go into OpenListPage, which runs two
// queries, IDs first and then the columns of one page, and WriteListRows walks the recordset it
// opened. PickSortKey tries the requested key against the whole table before the fallback, and
// raises an error when the fallback is not there either.
const SortKey& PickSortKey(std::span<const SortKey> keys, std::string_view requested, std::string_view fallback) {
  for (const SortKey& key : keys) {
    if (key.key == requested) return key;
  }
  for (const SortKey& key : keys) {
    if (key.key == fallback) return key;
  }
  throw vb::RuntimeError(vb::kErrInvalidProcedureCall, "PickSortKey: the fallback is no key");
}

SqlCondition SearchCondition(std::string_view search_where, std::string_view search_for,
                             std::span<const std::string_view> offered, std::span<const std::string_view> all_columns) {
  if (search_for.empty()) return {"(1 = 1)", {}};
  const std::string pattern = "%" + std::string(search_for) + "%";
  std::vector<std::string_view> columns;
  if (search_where == "All") {
    columns.assign(all_columns.begin(), all_columns.end());
  } else if (std::find(offered.begin(), offered.end(), search_where) != offered.end()) {
    columns.push_back(search_where);
  }
  if (columns.empty()) return {"(1 = 1)", {}};
  // Columns A and B searched for "x" give "(A LIKE ? OR B LIKE ?)" with "%x%" bound twice; the
  // parentheses keep the ORs together when a caller adds an AND.
  SqlCondition condition{"(", {}};
  for (std::string_view column : columns) {
    if (!condition.parameters.empty()) condition.text += " OR ";
    condition.text += std::string(column) + " LIKE ?";
    condition.parameters.emplace_back(pattern);
  }
  condition.text += ")";
  return condition;
}

long long RequestedPage(const vb::Variant& page) {
  const std::string text = TrimBlanks(page.ToText());
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The number must use up the whole text: "12a" parses as 12 but stops early, so it gives page 1.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 1;
  if (number < -32768 || number > 32767) return 1;
  return number;
}

ListPage OpenListPage(db::Connection& connection, std::string_view table, std::string_view columns,
                      const SqlCondition& where, std::string_view order_clause, long long requested,
                      long long page_size) {
  const std::string from = " FROM " + std::string(table) + " WHERE ";
  db::Recordset ids =
      connection.ExecuteWith("SELECT ID" + from + where.text + std::string(order_clause), where.parameters);
  ListPage list;
  list.record_count = ids.RecordCount();
  // Rounds up: 41 rows at 20 a page give (41 + 19) / 20 = 3 pages, and no rows give 0.
  list.page_count = (list.record_count + page_size - 1) / page_size;
  // The inner max keeps the upper bound at 1 or more, so an empty list is on page 1 of 0.
  list.page = std::clamp(requested, 1LL, std::max(list.page_count, 1LL));
  std::string marks;
  std::vector<vb::Variant> page_ids;
  if (list.record_count > 0) {
    // Page 3 at 20 a page skips 40 IDs.
    ids.Move((list.page - 1) * page_size);
    for (long long n = 0; n < page_size && !ids.Eof(); ++n, ids.MoveNext()) {
      marks += marks.empty() ? "?" : ", ?";
      page_ids.push_back(ids.Field(0));
    }
  }
  // "IN (NULL)" matches no row, so an empty list still gets a valid query and an empty recordset.
  if (page_ids.empty()) marks = "NULL";
  // The order clause is repeated because an IN list does not order the rows.
  list.rows = connection.ExecuteWith("SELECT " + std::string(columns) + from + "ID IN (" + marks + ")" +
                                         std::string(order_clause),
                                     page_ids);
  return list;
}

void WriteListRows(Frame& frame, ListPage& list, std::string_view after_block,
                   const std::function<void(BlockCursor& pass, bool dark)>& row) {
  bool dark = false;
  for (; !list.rows.Eof(); list.rows.MoveNext()) {
    BlockCursor pass = frame.Blocks.Pass();
    pass.Next();
    row(pass, dark);
    dark = !dark;
  }
  frame.Blocks.SkipTo(after_block);
}

}  // namespace pelko::items
