// src/items/list_paging.cpp: sort keys, search condition and paged list queries.
#include "items/list_paging.h"

#include <algorithm>
#include <charconv>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/value/runtime_error.h"

namespace pelko::items {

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
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 1;
  if (number < -32768 || number > 32767) return 1;
  return number;
}

ListPage OpenListPage(db::Connection& connection, std::string_view columns, std::string_view from_where,
                      std::string_view order_clause, std::span<const vb::Variant> params, long long requested,
                      long long page_size) {
  ListPage list;
  db::Recordset count = connection.ExecuteWith("SELECT count(*) FROM " + std::string(from_where), params);
  list.record_count = count.Field(0).ToText().empty() ? 0 : static_cast<long long>(vb::Val(count.Field(0).ToText()));
  list.page_count = (list.record_count + page_size - 1) / page_size;
  list.page = std::clamp(requested, 1LL, std::max(list.page_count, 1LL));
  std::vector<vb::Variant> values(params.begin(), params.end());
  values.emplace_back(static_cast<std::int32_t>(page_size));
  values.emplace_back(static_cast<double>((list.page - 1) * page_size));
  list.rows = connection.ExecuteWith("SELECT " + std::string(columns) + " FROM " + std::string(from_where) + " " +
                                         std::string(order_clause) + " LIMIT ? OFFSET ?",
                                     values);
  return list;
}

}  // namespace pelko::items
