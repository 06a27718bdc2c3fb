// src/texts/text_store.cpp: what one post of the text editor stores.
#include "texts/text_store.h"

#include <array>
#include <string_view>

#include "frame/administrator.h"
#include "frame/data_model/schema.h"
#include "frame/frame.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "texts/item_field_of_text.h"
#include "texts/text_codec.h"

namespace pelko::texts {
namespace {

// Turns the request's fields into UPDATE statements on Pages and on the edited language's text
// table. The column name is quoted once and joined into the SQL, while values and row numbers go
// as parameters. The steps share only the scope and its connection, so the caller's transaction
// keeps or drops them together. A mark or Id that has no row gains none.
constexpr std::array<std::string_view, 3> kLimitMarks = {"MaxTime", "MinTime", "MaxNrRes"};
// Help text 40 (the warning before old reservations are purged) is changed only by the built-in
// administrator id.
constexpr long long kGuardedHelpText = 40;

std::string Posted(std::string_view name, long long n) {
  return EncodeEntityText(Frame::RequestValue(std::string(name) + std::to_string(n)));
}

void Explanation(const StoreScope& scope, const std::string& column) {
  const std::string text = EncodeEntityText(vb::Variant(TrimBlanks(Frame::RequestValue("ExplainPage").ToText())));
  scope.connection.Execute("UPDATE Pages SET " + column + " = ? WHERE Mark = ?", text, TrimBlanks(scope.language));
}

void FieldTypes(const StoreScope& scope, const std::string& column, long long count) {
  for (long long n = 1; n <= count; ++n) {
    const std::string type = Posted("FieldType", n);
    // A row that posts no field type keeps its stored letter.
    if (type.empty()) continue;
    scope.connection.Execute("UPDATE Pages SET " + column + " = ? WHERE Mark = ?", type, std::to_string(n));
    if (scope.page == "item_add") {
      scope.connection.Execute("UPDATE Pages SET item_edit = ? WHERE Mark = ?", type, std::to_string(n));
    }
  }
}

void LimitRows(const StoreScope& scope, const std::string& column, long long count) {
  // With a count of 0 the stored limits stay as they are, because the clearing below is not
  // reached.
  if (count < 1) return;
  const std::string sql = "UPDATE Pages SET " + column + " = ? WHERE Mark = ?";
  // All three marks are emptied first, so a limit that no row claims any more does not survive. If
  // RestrField3 and RestrField8 both post "MaxTime", row 8 is written last and its item column
  // stays.
  for (const std::string_view mark : kLimitMarks) scope.connection.Execute(sql, std::string(), std::string(mark));
  for (long long n = 1; n <= count; ++n) {
    const std::string limit = Posted("RestrField", n);
    for (const std::string_view mark : kLimitMarks) {
      if (limit == mark) scope.connection.Execute(sql, ItemFieldOfText("item_add", n), std::string(mark));
    }
  }
}

void Texts(const StoreScope& scope, const std::string& column, long long count) {
  const bool built_in_admin = IsAdministrator(Frame::SessionValue(session_names::kAdminId).ToText());
  const std::string sql = "UPDATE " + scope.table + " SET " + column + " = ? WHERE Id = ?";
  for (long long n = 1; n <= count; ++n) {
    // Only this row is passed over; the texts after it are still stored.
    if (scope.page == "help" && n == kGuardedHelpText && !built_in_admin) continue;
    scope.connection.Execute(sql, CopiedText(PostedText(n)), n);
  }
}

}  // namespace

std::string PostedText(long long n) { return Posted("PageText", n); }

void StorePostedTexts(const StoreScope& scope, long long count) {
  const std::string column = data_model::QuotedName(scope.column);
  Explanation(scope, column);
  FieldTypes(scope, column, count);
  LimitRows(scope, column, count);
  Texts(scope, column, count);
}

}  // namespace pelko::texts
