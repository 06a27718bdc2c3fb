// src/mail_settings/mail_settings_rows.h: what the mail trigger and mail server pages share.
//
// The mail component's form (Chilkat or the plain "MS CDONTS" form), whole numbers from request
// values, stored texts as form fields show them, the menu items with a caption in a language, and
// runs of settings values between blocks. Layer: mail settings pages (Pelko).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/stored_markup.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko {

class BlockCursor;
class Frame;

namespace mail_settings {

// MailComponent, trimmed, holds "Chilkat" in any letter case ("Chilkat", "ChilkatSmtpQ").
bool IsChilkat(const vb::Variant& mail_component);

// A request value that is a whole number 1..`most` after trimming blanks (digits only), else none.
std::optional<int> WholeNumber(const vb::Variant& value, int most);

// Typed text as a form field shows it before HTML-escaping at output: as stored (frame/typed_text.h),
// trimmed. Null gives "".
std::string FieldText(const vb::Variant& stored);

// A menu caption line as stored markup is shown: markers to ', "&lt;", "&gt;", "&nbsp;"; Null "".
StoredMarkup CaptionLine(Frame& frame, const vb::Variant& stored);

// A menu item that has a first caption line in the language.
struct CaptionedItem {
  int number = 0;         // MenuitemNumber, 1..16
  vb::Variant upper;      // first caption line (stored form)
  vb::Variant lower;      // second caption line (stored form, may be Null)
  std::string mail_type;  // the trigger letters the item offers ("" for Null)
};

// The items whose MenuitemUpper<language> is neither empty nor Null, in MenuitemNumber order;
// only numbers 1..16 (the columns of Mail_Settings). `language` is one of the five suffixes
// (Frame::Language()).
std::vector<CaptionedItem> CaptionedItems(db::Connection& connection, std::string_view language);

// While no mail component that sends is chosen (the program settings' MailComponent): the page
// says that mail is off (page text `text`) and links the program settings, where it is chosen
// (the link's caption page text `link`): the blocks from "mail off" on, passed to "after mail off"
// while mail is on.
void MailOffNotice(Frame& frame, int text, int link);

// For each column in turn: the cursor's next block, then the settings row's value (as stored).
void SettingValues(Frame& frame, BlockCursor& cursor, std::initializer_list<std::string_view> columns);

}  // namespace mail_settings
}  // namespace pelko
