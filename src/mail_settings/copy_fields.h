// src/mail_settings/copy_fields.h: the fields of a mail server row that a save can copy.
//
// The copy fields by number (the number of the page text that labels the field on the form), the
// fields the form offers by mail component and host number, their labels as the copy choices show
// them, and the menu items offered as copy targets. Layer: mail settings pages (Pelko).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class Connection;
}

namespace pelko::mail_settings {

// How a copied field takes its posted value.
enum class CopyForm {
  kTrailingTrim,  // SMTPHost: trailing blanks removed, leading ones kept
  kTrimmed,       // blanks removed at both ends
  kPassword,      // trimmed, stored protected; a blank keeps the form's stored password
  kReplyTo,       // trimmed; an empty post takes the posted sender address
  kSwitch,        // yes when posted exactly "ON"
  kNotes,         // as typed, not trimmed (frame/typed_text.h)
  kLines,         // trimmed, a text area's line ends as LF (LfLineEnds)
};

struct CopyField {
  int number;
  std::string_view column;  // a column of Mail_Configuration (a fixed name)
  CopyForm form;
  bool account;  // one of the Chilkat-only fields (5 to 11)
};

inline constexpr std::array<CopyField, 17> kCopyFields = {{
    {5, "SMTPHost", CopyForm::kTrailingTrim, true},
    {6, "SMTPPort", CopyForm::kTrimmed, true},
    {7, "SMTPUsername", CopyForm::kTrimmed, true},
    {8, "SMTPPassword", CopyForm::kPassword, true},
    {9, "SMTPLoginDomain", CopyForm::kTrimmed, true},
    {10, "SMTPAuthMethod", CopyForm::kTrimmed, true},
    {11, "FromName", CopyForm::kTrimmed, true},
    {12, "FromAdress", CopyForm::kTrimmed, false},
    {13, "ReplyTo", CopyForm::kReplyTo, false},
    {14, "AddTo", CopyForm::kTrimmed, false},
    {15, "CCTo", CopyForm::kTrimmed, false},
    {16, "BccTo", CopyForm::kTrimmed, false},
    {17, "Subject", CopyForm::kTrimmed, false},
    {18, "Body", CopyForm::kLines, false},
    {21, "NoMailToActor", CopyForm::kSwitch, false},
    {22, "ApplyIfPrimaryHostDown", CopyForm::kSwitch, false},
    {23, "Notes", CopyForm::kNotes, false},
}};

// One choice of the copy section: the value it posts and the text shown beside it (plain data).
struct CopyChoice {
  int number = 0;
  std::string label;
};

// The copy field of the SMTP server.
inline constexpr int kHostField = 5;

// Whether the form of this component and host number shows the field: the Chilkat form every
// field, the other form not the account fields but the SMTP server (the queued SMTP way needs it,
// and the program settings ask for it on this form before they choose that way);
// ApplyIfPrimaryHostDown only on host 2. The form shows these, the store stores these and refuses a
// post that carries a value or a copy of any other (a form of another mail component, or none).
bool ShownField(const CopyField& field, bool chilkat, int host);

// A field label as a copy choice shows it: trimmed, every tag ("<" to the next ">") and "*"
// removed, the markers "#:#", "@:@", "¬:¬" read as ', "&lt;", "&gt;" (shown as these texts).
std::string CopyLabel(std::string_view stored);

// The choices of the fields the form shows, labelled by rows of Texts<language>.Mail_Config by Id
// (a row missing or Null gives no choice), in number order. `language` is one of the five suffixes.
std::vector<CopyChoice> FieldChoices(db::Connection& connection, std::string_view language, bool chilkat, int host);

// The menu items with a first caption line in the language, captions without tags, the two lines
// joined by a no-break space unless one has a hyphen at the joint.
std::vector<CopyChoice> MenuChoices(db::Connection& connection, std::string_view language);

}  // namespace pelko::mail_settings
