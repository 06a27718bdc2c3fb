// src/mail_settings/copy_fields.cpp: copy fields, their labels and the copy targets offered.
#include "mail_settings/copy_fields.h"

#include "frame/stored_text.h"
#include "mail_settings/mail_settings_rows.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko::mail_settings {
namespace {

// Removes every tag: while a "<" has a ">" after it, that piece goes wherever it occurs.
std::string WithoutTags(std::string text) {
  while (true) {
    const std::size_t open = text.find('<');
    if (open == std::string::npos) return text;
    // The search starts at the "<", so an earlier ">" stays: "a > b<br>c" becomes "a > bc". A "<"
    // that is never closed ends the work and stays in the text.
    const std::size_t close = text.find('>', open);
    if (close == std::string::npos) return text;
    // The piece is at least "<>", so each pass shortens the text and the loop ends.
    text = ReplaceAll(text, text.substr(open, close - open + 1), "");
  }
}

std::string ShownMarkers(std::string text) {
  text = ReplaceAll(text, kMarkApostrophe, "'");
  text = ReplaceAll(text, kMarkLess, "&lt;");
  return ReplaceAll(text, kMarkGreater, "&gt;");
}

}  // namespace

bool ShownField(const CopyField& field, bool chilkat, int host) {
  // Without Chilkat this hides 6 to 11 and keeps 5; on host 1, where 22 goes too, 10 of the 17
  // fields remain.
  if (field.account && !chilkat && field.number != kHostField) return false;
  if (field.number == 22 && host == 1) return false;
  return true;
}

std::string CopyLabel(std::string_view stored) {
  return ShownMarkers(ReplaceAll(WithoutTags(TrimBlanks(stored)), "*", ""));
}

std::vector<CopyChoice> FieldChoices(db::Connection& connection, std::string_view language, bool chilkat, int host) {
  std::string marks;
  std::vector<vb::Variant> numbers;
  for (const CopyField& field : kCopyFields) {
    if (!ShownField(field, chilkat, host)) continue;
    // One placeholder for each bound number, in step with `numbers`. Fields such as 12 are shown
    // on every form, so the IN list is never empty.
    marks += marks.empty() ? "?" : ", ?";
    numbers.emplace_back(field.number);
  }
  // A table name cannot be a bound parameter, so `language` becomes part of the statement and must
  // be one of the fixed suffixes, never request text.
  db::Recordset rows = connection.ExecuteWith("SELECT ID, Mail_Config FROM Texts" + std::string(language) +
                                                  " WHERE ID IN (" + marks + ") ORDER BY ID",
                                              numbers);
  std::vector<CopyChoice> choices;
  for (; !rows.Eof(); rows.MoveNext()) {
    const vb::Variant label = rows.Field("Mail_Config");
    // Only Null drops the choice; an empty label stays, and cmail_config::FieldChoices then shows
    // the field's Frame::Name instead.
    if (label.IsNull()) continue;
    choices.push_back({static_cast<int>(vb::CDbl(rows.Field("ID"))), CopyLabel(label.ToText())});
  }
  rows.Close();
  return choices;
}

std::vector<CopyChoice> MenuChoices(db::Connection& connection, std::string_view language) {
  std::vector<CopyChoice> choices;
  for (const CaptionedItem& item : CaptionedItems(connection, language)) {
    const std::string upper = WithoutTags(item.upper.ToText());
    const std::string lower = WithoutTags(item.lower.ToText());
    // Tested after the tags are gone, so "Reser-<br>" still counts as ending in a hyphen and joins
    // "vation" as "Reser-vation".
    const bool hyphen = (!upper.empty() && upper.back() == '-') || (!lower.empty() && lower.front() == '-');
    choices.push_back({item.number, ShownMarkers(upper) + (hyphen ? "" : "\xC2\xA0") + ShownMarkers(lower)});
  }
  return choices;
}

}  // namespace pelko::mail_settings
