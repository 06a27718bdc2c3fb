// src/users/user_directory_query.cpp: the directory's request values, user query condition and letter test.
#include "users/user_directory_query.h"

#include <algorithm>

#include "frame/member_order.h"
#include "frame/stored_text.h"
#include "platform/collation/reader_order.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"

namespace pelko::users {
namespace {

std::string Trimmed(const vb::Variant& value) { return TrimBlanks(value.ToText()); }

// One searched column's name matching `name` without regard to letter case, else "".
std::string_view SearchedColumn(std::string_view name) {
  const std::string lower = vb::LCase(name);
  for (std::string_view column : kSearchedColumns) {
    if (vb::LCase(column) == lower) return column;
  }
  return {};
}

// Whether every row whose LIKE holds for the text is among those that the search index gives for
// it: a text of three characters or more (the index holds three-letter pieces, folding at least
// the letters LIKE folds) without LIKE's wildcards and without a Nul.
bool IndexFindsEveryMatch(std::string_view text) {
  return vb::Len(text) >= 3 && text.find_first_of(std::string_view("%_\0", 3)) == std::string_view::npos;
}

// The search index's query for the text in any column: the text as one phrase, its quotes doubled.
std::string IndexQuery(std::string_view text) {
  std::string query = "\"";
  for (const char c : text) query += c == '"' ? std::string("\"\"") : std::string(1, c);
  return query + "\"";
}

}  // namespace

DirectoryState ReadDirectoryState() {
  DirectoryState state;
  const vb::Variant view = Frame::RequestValue("view");
  state.view = view.IsNull() || view.ToText().empty() ? "ALLE" : Trimmed(view);
  state.format = Trimmed(Frame::RequestValue("format"));
  // The menu opens the directory without a layout: the list is the one shown then, and the
  // letter links and the search form carry it on.
  if (state.format.empty()) state.format = std::string(kDefaultFormat);
  if (!view.IsNull() && !view.ToText().empty() && state.format == "details") state.format = "card";
  const std::string orderby = Frame::QueryStringValue("orderby").ToText();
  state.orderby = orderby == "Name_Up" ? "Name_Up" : "Name_Down";
  state.search_where = Trimmed(Frame::RequestValue("SearchWhere"));
  state.search_for = Trimmed(Frame::RequestValue("SearchFor"));
  state.group_box = Trimmed(Frame::RequestValue("GroupBox"));
  return state;
}

SqlCondition DirectoryCondition(const DirectoryState& state) {
  if (state.search_for.empty() && state.group_box.empty()) return {};
  const std::string& where = state.search_where;
  if (where == "Usergroup") return {"UserGroup LIKE ?", {vb::Variant("%" + state.group_box + "%")}};
  const vb::Variant pattern("%" + state.search_for + "%");
  if (where == "All") {
    // "(UserGroup LIKE ? OR Title LIKE ? ...)" in one call per row; where the search index can
    // name the rows that may hold the text, only those.
    SqlCondition condition{"LikeAny(?", {pattern}};
    for (std::string_view column : kSearchedColumns) condition.text += ", " + std::string(column);
    condition.text += ")";
    if (!IndexFindsEveryMatch(state.search_for)) return condition;
    return {"ID IN (SELECT rowid FROM Users_Search WHERE Users_Search MATCH ?) AND " + condition.text,
            {vb::Variant(IndexQuery(state.search_for)), pattern}};
  }
  const std::string_view column = SearchedColumn(where);
  if (column.empty()) return {"(1 = 0)", {}};
  return {std::string(column) + " LIKE ?", {pattern}};
}

std::string DirectoryOrder(const DirectoryState& state) { return MemberOrder("", state.orderby == "Name_Up"); }

SqlCondition LetterCondition(const DirectoryState& state) {
  if (state.view == "ALLE" || state.view.empty()) return {};
  return {"BeginsWithLetter(Lastname, ?)", {vb::Variant(state.view)}};
}

bool AnyUser(db::Connection& connection, const SqlCondition& condition) {
  const std::string where = condition.text.empty() ? "" : " WHERE " + condition.text;
  return !connection.ExecuteWith("SELECT 1 FROM Users" + where + " LIMIT 1", condition.parameters).Eof();
}

SqlCondition BothConditions(const SqlCondition& first, const SqlCondition& second) {
  if (first.text.empty()) return second;
  if (second.text.empty()) return first;
  SqlCondition both{"(" + first.text + ") AND (" + second.text + ")", first.parameters};
  both.parameters.insert(both.parameters.end(), second.parameters.begin(), second.parameters.end());
  return both;
}

bool LetterFilter(const DirectoryState& state, const vb::Variant& lastname) {
  if (state.view == "ALLE") return true;
  if (lastname.IsNull()) return false;
  if (state.view.empty()) return lastname.ToText().empty();
  return platform::BeginsWithLetter(lastname.ToText(), state.view);
}

}  // namespace pelko::users
