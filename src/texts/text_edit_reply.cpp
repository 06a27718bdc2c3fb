// src/texts/text_edit_reply.cpp: the execute method of text_edit_reply.asp.
#include "texts/text_edit_reply.h"

#include <cctype>

#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "texts/propagation.h"
#include "texts/text_columns.h"
#include "texts/text_store.h"

namespace pelko {
namespace {

constexpr int kStoredLine = 2;     // page texts 2 and 3 stand around the stored page's name
constexpr int kNothingStored = 4;  // the line of a post whose number of texts is unusable
constexpr std::size_t kLongestCount = 9;

bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return !text.empty() && text.size() <= kLongestCount && OnlyDigits(text);
}

}  // namespace

void ctext_edit_reply::Execctext_edit_reply() {
  frame_.OpeningBeforeGuard();
  Guard();
  const std::optional<long long> count = TextCount();
  if (count) Store(*count);
  frame_.HeadAndMenu();
  ResultBox(count.has_value());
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

// Col_Nr: empty or absent counts as 0; a whole number below the text table's last row. None
// when it is not a whole number or would reach the last row (whose end mark the column needs).
std::optional<long long> ctext_edit_reply::TextCount() {
  const std::string text = TrimBlanks(Frame::RequestValue("Col_Nr").ToText());
  if (text.empty()) return 0;
  if (!IsWholeNumber(text)) return std::nullopt;
  const long long count = std::stoll(text);
  db::Recordset rows = frame_.Connection().Execute("SELECT max(Id) FROM " + table_);
  const vb::Variant last = rows.Field(0);
  if (last.IsNull() || count >= vb::CDbl(last)) return std::nullopt;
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

// The heading and the line that names the stored page column, or the line that says nothing was
// stored.
void ctext_edit_reply::ResultBox(bool stored) {
  frame_.ResultHead(1, stored ? kStoredLine : kNothingStored);
  if (!stored) return frame_.Blocks.Skip(5);
  frame_.Blocks.Next(159);
  frame_.Out.Text(page_);
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(kStoredLine + 1));
  frame_.Blocks.Next();
}

}  // namespace pelko
