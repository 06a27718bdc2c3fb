// src/texts/text_edit_reply.cpp: the execute method of text_edit_reply.asp.
#include "texts/text_edit_reply.h"

#include <cctype>

#include "frame/data_model/schema.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "texts/propagation.h"
#include "texts/text_columns.h"
#include "texts/text_store.h"

namespace pelko {
namespace {

constexpr int kStoredLine = 2;  // page texts 2 and 3 stand around the stored page's name
constexpr int kBadCountLine = 4;
constexpr int kOtherLanguageLine = 5;
constexpr std::size_t kLongestCount = 9;

bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return !text.empty() && text.size() <= kLongestCount && OnlyDigits(text);
}

}  // namespace

void ctext_edit_reply::Execctext_edit_reply() {
  frame_.OpeningBeforeGuard();
  Guard();
  Outcome outcome = Outcome::kOtherLanguage;
  if (SameLanguage()) {
    const std::optional<long long> count = TextCount();
    if (count) Store(*count);
    outcome = count ? Outcome::kStored : Outcome::kBadCount;
  }
  frame_.HeadAndMenu();
  ResultBox(outcome);
  frame_.Closing();
}

// The form's token, "V" and "U" on menu item 12, an edited language of the five and a page the
// editor offers in it: anything else is refused before any statement writes.
void ctext_edit_reply::Guard() {
  language_ = Frame::SessionValue(session_names::kTextLanguage).ToText();
  table_ = texts::TextTableOf(language_);
  page_ = TrimBlanks(Frame::RequestValue("ProgramPage").ToText());
  if (!table_.empty()) column_ = texts::OfferedColumn(frame_.Connection(), table_, page_);
  frame_.RefererGuard("text_edit.asp_x", "view_denied.asp", !column_.empty());
}

// The form names the language it was made for: the texts go into that language or nowhere.
bool ctext_edit_reply::SameLanguage() const {
  return TrimBlanks(Frame::RequestValue("language").ToText()) == language_;
}

// Col_Nr: empty or absent counts as 0; a whole number below the column's end row (its first row
// holding the end mark or Null, as the editor ends the list; the table's last row for a column
// without one). None when it is not a whole number or would reach that row, whose end mark the
// column's list of texts needs.
std::optional<long long> ctext_edit_reply::TextCount() {
  const std::string text = TrimBlanks(Frame::RequestValue("Col_Nr").ToText());
  if (text.empty()) return 0;
  if (!IsWholeNumber(text)) return std::nullopt;
  const long long count = std::stoll(text);
  const std::string column = data_model::QuotedName(column_);
  db::Recordset rows =
      frame_.Connection().Execute("SELECT coalesce((SELECT min(Id) FROM " + table_ + " WHERE " + column +
                                      " IS NULL OR " + column + " = ?), (SELECT max(Id) FROM " + table_ + "))",
                                  std::string(kTextListEnd));
  const vb::Variant end = rows.Field(0);
  if (end.IsNull() || count >= vb::CDbl(end)) return std::nullopt;
  return count;
}

// The post's texts and its propagation rule, in one transaction.
void ctext_edit_reply::Store(long long count) {
  const texts::StoreScope scope{frame_.Connection(), language_, table_, column_, page_};
  db::Transaction transaction = frame_.Connection().BeginTransaction();
  texts::StorePostedTexts(scope, count);
  texts::Propagate(scope, Frame::RequestValue("ProgramPage").ToText());
  transaction.Commit();
}

// The heading and the line that names the stored page column, or the line that says why nothing
// was stored.
void ctext_edit_reply::ResultBox(Outcome outcome) {
  const bool stored = outcome == Outcome::kStored;
  frame_.ResultHead(1, stored ? kStoredLine : outcome == Outcome::kOtherLanguage ? kOtherLanguageLine : kBadCountLine);
  if (!stored) return frame_.Blocks.SkipTo("result end");
  frame_.Blocks.Next("stored page");
  frame_.Out.Text(page_);
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(kStoredLine + 1));
  frame_.Blocks.Next();
}

}  // namespace pelko
