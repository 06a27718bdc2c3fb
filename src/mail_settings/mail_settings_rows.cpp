// src/mail_settings/mail_settings_rows.cpp: the helpers the mail settings pages share.
#include "mail_settings/mail_settings_rows.h"

#include "frame/typed_text.h"
#include "frame/frame.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "mail/mail_dispatch.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"

namespace pelko::mail_settings {

// Supplies the mail trigger form and its reply with one list of menu items, so that for a given
// language the rows drawn and the letters stored cover the same items. CaptionedItems reads that
// list and checks each item number with WholeNumber; the captions stay in their stored form until
// CaptionLine prepares them for output. MailOffNotice and SettingValues write into the page by
// moving a block cursor forward, so their calls have to follow the order of the template's blocks.
// No state is kept here: frame, cursor and connection come from the caller.
bool IsChilkat(const vb::Variant& mail_component) {
  return vb::InStr(TrimBlanks(mail_component.ToText()), "Chilkat", vb::CompareMode::kText) > 0;
}

// Expects the cursor to stand before the "mail off" block; on the trigger form SubmitPart brings
// it there with SkipTo just before this call. Both ways out leave the cursor past the notice, so
// the closing that follows does not depend on whether mail is on.
void MailOffNotice(Frame& frame, int text, int link) {
  if (mail::MailWayOf(frame.SettingValue("MailComponent")) != mail::MailWay::kNone) {
    frame.Blocks.SkipTo("after mail off");
    return;
  }
  frame.Blocks.Next("mail off");
  frame.Out.Markup(frame.Text(text));
  frame.Blocks.Next();
  frame.Out.Markup(frame.Name(link));
  frame.Blocks.Next();
}

// With `most` 16, " 12 " is trimmed to "12", runs through 1 and then 12, and is accepted; "17" is
// read as a number but refused by the range, and "+5", "1.5" and "1 2" fail on a character that is
// no digit.
std::optional<int> WholeNumber(const vb::Variant& value, int most) {
  const std::string text = TrimBlanks(value.ToText());
  // The limit of six characters keeps the sum below at 999999 or less, so it cannot overflow an
  // int. Leading zeros count towards it: "000012" gives 12, "0000012" gives none.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // Zero gets through the digit loop, so the lower bound is tested here as well as the upper one.
  if (number < 1 || number > most) return std::nullopt;
  return number;
}

// Trimming comes last, so it also takes off blanks at the ends of the converted text.
std::string FieldText(const vb::Variant& stored) { return TrimBlanks(TypedText(stored)); }

// Takes the caption as stored, because it does the decoding itself; text that is already decoded
// would be decoded twice. The decoding comes first so that the markup is read from the decoded
// characters.
StoredMarkup CaptionLine(Frame& frame, const vb::Variant& stored) {
  return ReadStoredMarkup(frame, "Menuitems caption", DecodePageText(stored.ToText()));
}

// The language suffix becomes part of the column names, which SQL cannot bind as parameters, so it
// must be a suffix that the Menuitems columns really have. The aliases give the captions the same
// field names in each language, and the reading loop need not know the suffix. A Null caption
// drops out through the same test as an empty one, since Null <> '' is not true in SQL.
std::vector<CaptionedItem> CaptionedItems(db::Connection& connection, std::string_view language) {
  const std::string suffix(language);
  db::Recordset rows =
      connection.Execute("SELECT MenuitemNumber, MenuitemUpper" + suffix + " AS MenuItemUpper, MenuitemLower" + suffix +
                         " AS MenuItemLower, MailType FROM Menuitems WHERE MenuitemUpper" + suffix +
                         " <> '' ORDER BY MenuitemNumber");
  std::vector<CaptionedItem> items;
  for (; !rows.Eof(); rows.MoveNext()) {
    // Callers rely on this range: Grid uses the number as an index into an array of kCount + 1
    // strings, and Store builds the column name "Menuitem<n>" from it. A row with any other number
    // is passed over and the rest of the list still comes through.
    const std::optional<int> number = WholeNumber(rows.Field("MenuitemNumber"), menu_items::kCount);
    if (!number) continue;
    items.push_back({*number, rows.Field("MenuItemUpper"), rows.Field("MenuItemLower"),
                     rows.Field("MailType").ToText()});
  }
  rows.Close();
  return items;
}

// The cursor moves once per column, so the number and order of the columns must match the blocks
// at that place in the template; one column too many or too few shifts the values that follow. The
// cursor is a parameter of its own because GridRow moves a separate one for each row, while other
// callers pass frame.Blocks.
void SettingValues(Frame& frame, BlockCursor& cursor, std::initializer_list<std::string_view> columns) {
  for (const std::string_view column : columns) {
    cursor.Next();
    frame.Out.Markup(frame.Setting(column));
  }
}

}  // namespace pelko::mail_settings
