// src/users/user_form_rows.cpp: the rows of the user form, its check texts and its list tests.
#include "users/user_form_rows.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "frame/typed_text.h"
#include "frame/form_cells.h"
#include "frame/frame.h"
#include "frame/languages.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"

namespace pelko::users {
namespace {

// The names of the row parts in site/include/user_form_rows.inc.
// A row's caption cell has the id "cap-<column>"; the row's control (or group of boxes) names
// that cell as its label (aria-labelledby).
constexpr std::string_view kLabelRun = "row";              // row start, colour, column, font, size, font colour, label
constexpr std::string_view kTextField = "text field";      // column, name, value, row end
constexpr std::string_view kSecretField = "secret field";  // column, name, row end
constexpr std::string_view kSelect = "select";             // column, name, the empty option
constexpr std::string_view kChosenOption = "chosen option";
constexpr std::string_view kPlainOption = "plain option";
constexpr std::string_view kSelectEnd = "select end";
constexpr std::string_view kDateField = "date field";  // value, then "date hint" and "date end"
constexpr std::string_view kDateHint = "date hint";    // the part Opera 6 does not get
constexpr std::string_view kDateEnd = "date end";
constexpr std::string_view kTextArea = "text area";  // column, name, value, row end
constexpr std::string_view kChoices = "choices";     // column
constexpr std::string_view kChosenChoice = "chosen choice";
constexpr std::string_view kPlainChoice = "plain choice";
constexpr std::string_view kChoicesEnd = "choices end";
constexpr std::string_view kFlags = "flags";
constexpr std::string_view kFlag = "flag";
constexpr std::string_view kFlagsEnd = "flags end";
constexpr std::string_view kDivider = "divider";
constexpr std::string_view kSeam = "seam";
constexpr std::string_view kAfterRows = "after form rows";

// The form's columns and their labels, in the entry form's numbering (FormLabel).
struct ColumnLabel {
  std::string_view column;
  int label;
};
constexpr std::array<ColumnLabel, 35> kColumnLabels = {{
    {"Login_Id", 2},
    {"Password", 3},
    {"Secret_Question", 4},
    {"Secret_Answer", 5},
    {"Title", 6},
    {"Firstname", 7},
    {"Middlename", 8},
    {"Lastname", 9},
    {"Status", 10},
    {"Company", 11},
    {"Occupation", 12},
    {"Address_1", 13},
    {"Address_2", 14},
    {"Zip_Code", 15},
    {"City", 16},
    {"Canton", 17},
    {"Country", 18},
    {"Phone_Private", 19},
    {"Phone_Business", 20},
    {"Fax", 21},
    {"Mobile", 22},
    {"Email_1", 23},
    {"Email_2", 24},
    {"URL_1", 25},
    {"URL_2", 26},
    {"ReminderDate", 27},
    {"ReminderMessage", 28},
    {"InformMeAbout", 29},
    {"InformOthersAbout", 30},
    {"Misc_1", 31},
    {"Misc_2", 32},
    {"Misc_3", 33},
    {"Misc_4", 34},
    {"Misc_5", 35},
    {"Notes", 36},
}};

class RowWriter {
 public:
  RowWriter(Frame& frame, const UserFormSource& source) : frame_(frame), source_(source), colours_(frame) {}

  void Rows() {
    if (source_.account_rows) AccountRows();
    SelectRow("Title", "TITLE");
    TextRow("Firstname", true);
    TextRow("Middlename", true);
    TextRow("Lastname", true);
    SelectRow("Status", "STATUS");
    TextRow("Company");
    TextRow("Occupation");
    WritePart(kDivider);
    group_shown_ = false;
    for (std::string_view column : {"Address_1", "Address_2", "Zip_Code", "City", "Canton", "Country"}) {
      TextRow(column);
    }
    if (source_.kind == UserFormKind::kEdit) {
      WritePart(kSeam);
      LanguageStep();
    }
    GroupEnd();
    for (std::string_view column : {"Phone_Private", "Phone_Business", "Fax", "Mobile"}) TextRow(column);
    GroupEnd();
    for (std::string_view column : {"Email_1", "Email_2", "URL_1", "URL_2"}) TextRow(column);
    GroupEnd();
    ReminderRows();
    GroupEnd();
    ChoiceRows();
    GroupEnd();
    for (std::string_view column : {"Misc_1", "Misc_2", "Misc_3", "Misc_4", "Misc_5"}) TextRow(column);
    GroupEnd();
    NotesRow();
    frame_.Blocks.SkipTo(kAfterRows);
  }

 private:
  // A pass over the include's blocks from the part named `block` (the page's cursor stands at the
  // include's first block): writes that block; Next() the following ones.
  class Pass {
   public:
    Pass(const Frame& frame, std::string_view block) : cursor_(frame.Blocks.Pass()) { cursor_.JumpTo(block); }
    void Next() { cursor_.Next(); }

   private:
    BlockCursor cursor_;
  };

  void WritePart(std::string_view part) const { Pass(frame_, part); }

  // A row's label names its field: an emptied label falls back (Frame::Name); whether an optional
  // row shows at all is its stored label's choice.
  StoredMarkup Label(int entry_label) const { return frame_.Name(FormLabel(source_.kind, entry_label)); }
  bool Labelled(int entry_label) const { return !frame_.Text(FormLabel(source_.kind, entry_label)).empty(); }

  vb::Variant Stored(std::string_view column) const {
    if (source_.kind == UserFormKind::kAdd || source_.row == nullptr) return {};
    return source_.row->Field(column);
  }

  // The label cell of the row of `column` in `colour`; the pass stands before the value part.
  Pass LabelCell(const StoredMarkup& colour, const StoredMarkup& label, std::string_view column) const {
    Pass pass(frame_, kLabelRun);
    frame_.Out.Text(colour.ToText());
    pass.Next();
    frame_.Out.Text(column);
    pass.Next();
    frame_.Out.Markup(frame_.Setting("Font"));
    pass.Next();
    frame_.Out.Markup(frame_.Setting("Font_Size"));
    pass.Next();
    frame_.Out.Markup(frame_.Setting("Font_Color"));
    pass.Next();
    frame_.Out.Markup(label);
    pass.Next();
    return pass;
  }

  void TextField(std::string_view column, const vb::Variant& value) const {
    Pass pass(frame_, kTextField);
    frame_.Out.Text(column);
    pass.Next();
    frame_.Out.Text(column);
    pass.Next();
    frame_.Out.Text(value);
    pass.Next();
  }

  void SecretField(std::string_view column) const {
    Pass pass(frame_, kSecretField);
    frame_.Out.Text(column);
    pass.Next();
    frame_.Out.Text(column);
    pass.Next();
  }

  // A text area holding plain text, or a page text (markup as stored).
  void TextArea(std::string_view column, const std::string& value) const {
    Pass pass(frame_, kTextArea);
    frame_.Out.Text(column);
    pass.Next();
    frame_.Out.Text(column);
    pass.Next();
    frame_.Out.Text(value);
    pass.Next();
  }
  void TextArea(std::string_view column, const StoredMarkup& page_text) const {
    Pass pass(frame_, kTextArea);
    frame_.Out.Text(column);
    pass.Next();
    frame_.Out.Text(column);
    pass.Next();
    frame_.Out.Markup(page_text);
    pass.Next();
  }

  // The sign-in rows: fixed colours, shown whatever their labels hold (the current password, only
  // in the edit form, in its own page text).
  void AccountRows() const {
    const StoredMarkup bright = frame_.Setting("Bright_Cell_Color");
    const StoredMarkup dark = frame_.Setting("Dark_Cell_Color");
    LabelCell(bright, Label(2), "Login_Id");
    TextField("Login_Id", Stored("Login_Id"));
    // The current password, beside the new one, where a change of the own row's password needs it.
    if (source_.current_password_row) {
      LabelCell(dark, frame_.Name(kCurrentPasswordLabel), "Current_Password");
      SecretField("Current_Password");
    }
    LabelCell(dark, Label(3), "Password");
    SecretField("Password");
    LabelCell(bright, Label(4), "Secret_Question");
    TextField("Secret_Question", Stored("Secret_Question"));
    LabelCell(dark, Label(5), "Secret_Answer");
    SecretField("Secret_Answer");
  }

  // A shown row flips the colour; rows of the groups after the name group mark their group.
  StoredMarkup NextRow() {
    group_shown_ = true;
    return colours_.NextRow();
  }

  void TextRow(std::string_view column, bool always = false) {
    const int label = EntryLabelOf(column);
    if (!always && !Labelled(label)) return;
    LabelCell(NextRow(), Label(label), column);
    TextField(column, Stored(column));
  }

  // A drop-down of the distinct values of a value list, the stored value chosen when it is one
  // of them (exactly); a stored value that is none of them (spelt otherwise, or since taken off
  // the list) is offered first and chosen, so that a form sent back unchanged keeps it. `list`
  // comes from this file's fixed calls.
  void SelectRow(std::string_view column, std::string_view list) {
    const int label = EntryLabelOf(column);
    if (!Labelled(label)) return;
    LabelCell(NextRow(), Label(label), column);
    Pass select(frame_, kSelect);
    frame_.Out.Text(column);
    select.Next();
    frame_.Out.Text(column);
    select.Next();
    const vb::Variant stored = Stored(column);
    const std::string chosen = stored.IsNull() || stored.IsEmpty() ? std::string() : stored.ToText();
    const std::string l(list);
    db::Recordset values = frame_.Connection().Execute("SELECT " + l + " FROM DropDownValues WHERE " + l +
                                                       " <> '' GROUP BY " + l + " ORDER BY val(" + l + ")");
    std::vector<std::string> offered;
    for (; !values.Eof(); values.MoveNext()) offered.push_back(values.Field(0).ToText());
    values.Close();
    const bool listed = std::find(offered.begin(), offered.end(), chosen) != offered.end();
    if (!chosen.empty() && !listed) Option(chosen, true);
    for (const std::string& value : offered) Option(value, !chosen.empty() && value == chosen);
    WritePart(kSelectEnd);
  }

  // The option posts the value in its stored form (as the value list and its cascade keep it)
  // and shows it as typed, its stored-text markers read ("Ma#:#am" shows "Ma'am").
  void Option(const std::string& value, bool chosen) const {
    Pass option(frame_, chosen ? kChosenOption : kPlainOption);
    frame_.Out.Text(value);
    option.Next();
    frame_.Out.Text(DecodeStoredText(vb::Variant(value)));
    option.Next();
  }

  // The edit form's language step: the colour flips and the group is marked whether or not the
  // row is shown (to the row's own user or an administrator, when languages are offered).
  void LanguageStep() {
    const StoredMarkup colour = NextRow();
    const std::string supported = TrimBlanks(frame_.SettingValue("LanguageSupport").ToText());
    if (!source_.account_rows || supported.empty()) return;
    const vb::Variant& size = frame_.SettingValue("Font_Size");
    const bool small = vb::IsNumeric(size) && vb::CDbl(size) == 1;
    LabelCell(colour, frame_.Name(53), "UserLanguage");
    WritePart(kFlags);
    for (const Language& language : kLanguages) {
      if (supported.find(language.digit) == std::string::npos) continue;
      Pass link(frame_, kFlag);
      frame_.Out.Url(source_.id);
      link.Next();
      frame_.Out.Text(language.suffix);
      frame_.LinkKeyQuery();  // the flag stores the member's language
      link.Next();
      frame_.Out.Text(std::string(language.flag) + (small ? "_small" : "") + ".png");
      link.Next();
      frame_.Out.Text(language.name);  // the flag's alt: the language's own name, as the chooser shows it
      link.Next();
    }
    WritePart(kFlagsEnd);
  }

  // Date and message, shown together when both labels are set.
  void ReminderRows() {
    if (!Labelled(27) || !Labelled(28)) return;
    LabelCell(NextRow(), Label(27), "ReminderDate");
    Pass date(frame_, kDateField);
    frame_.Out.Text(Stored("ReminderDate"));
    date.Next();
    const std::string agent = Frame::ServerVariable("HTTP_User-Agent").ToText();
    if (vb::InStr(agent, "Opera 6", vb::CompareMode::kText) == 0) WritePart(kDateHint);
    WritePart(kDateEnd);
    LabelCell(colours_.NextRow(), Label(28), "ReminderMessage");
    TextArea("ReminderMessage", Stored("ReminderMessage").ToText());
  }

  // The categories the user is told about and those the user's changes announce: the reservations,
  // events, users and items menu items captioned in the session's language, the stored ones chosen (edit form).
  void ChoiceRows() {
    const bool me = Labelled(29);
    const bool others = Labelled(30);
    if (!me && !others) return;
    const std::string language = frame_.Language();  // one of the five fixed suffixes
    const std::string query = "SELECT MENUITEMNUMBER, MENUITEMUPPER" + language + " as MenuItemUpper, MENUITEMLOWER" +
                              language +
                              " as MenuItemLower FROM Menuitems WHERE MENUITEMNUMBER IN (?, ?, ?, ?) ORDER BY "
                              "MENUITEMNUMBER";
    if (me) ChoiceRow("InformMeAbout", 29, query);
    if (others) ChoiceRow("InformOthersAbout", 30, query);
  }

  void ChoiceRow(std::string_view column, int label, const std::string& query) {
    LabelCell(NextRow(), Label(label), column);
    Pass choices(frame_, kChoices);
    frame_.Out.Text(column);
    choices.Next();
    const vb::Variant stored = Stored(column);
    db::Recordset items = frame_.Connection().Execute(query, menu_items::kReservations, menu_items::kEvents,
                                                      menu_items::kUsers, menu_items::kItems);
    for (; !items.Eof(); items.MoveNext()) {
      const std::string number = items.Field(0).ToText();
      const std::string caption = MarkersForEditing(items.Field("MenuItemUpper").ToText()) + " " +
                                  MarkersForEditing(items.Field("MenuItemLower").ToText());
      Pass choice(frame_, ListHolds(stored, number) ? kChosenChoice : kPlainChoice);
      frame_.Out.Text(column);
      choice.Next();
      frame_.Out.Text(number);
      choice.Next();
      frame_.Out.Text(caption);
      choice.Next();
    }
    WritePart(kChoicesEnd);
  }

  // The notes: the stored notes with their markers turned back (edit form), or page text 37 as
  // the entry form's preset.
  void NotesRow() {
    if (!Labelled(36)) return;
    LabelCell(NextRow(), Label(36), "Notes");
    if (source_.kind == UserFormKind::kAdd) {
      TextArea("Notes", frame_.Text(37));
    } else {
      TextArea("Notes", TrimBlanks(TypedText(Stored("Notes"))));
    }
  }

  // A divider after a group that showed a row.
  void GroupEnd() {
    if (!group_shown_) return;
    group_shown_ = false;
    WritePart(kDivider);
  }

  Frame& frame_;
  const UserFormSource& source_;
  RowColours colours_;
  bool group_shown_ = false;
};

}  // namespace

int EntryLabelOf(std::string_view column) {
  for (const ColumnLabel& entry : kColumnLabels) {
    if (entry.column == column) return entry.label;
  }
  return 0;
}

int FormLabel(UserFormKind kind, int entry_label) {
  return kind == UserFormKind::kEdit ? entry_label + 2 : entry_label;
}

void WriteUserFormRows(Frame& frame, const UserFormSource& source) { RowWriter(frame, source).Rows(); }

void WriteUserFormTexts(Frame& frame, UserFormKind kind) {
  struct CheckText {
    int entry_text;
    int shown_with;          // the entry form's label of the row the check needs; 0: always
    std::string_view block;  // the name of its block in user_form_texts.inc
  };
  static constexpr std::array<CheckText, 14> kTexts = {{
      {40, 0, "need login"},
      {41, 0, "need first"},
      {42, 0, "need last"},
      {43, 0, "bad mail"},
      {44, 0, "need password"},
      {45, 0, "leave"},
      {46, 10, "need status"},
      {47, 13, "need address"},
      {48, 15, "need zip"},
      {49, 16, "need city"},
      {50, 18, "need country"},
      {51, 19, "need phone"},
      {52, 0, "need question"},
      {53, 0, "bad date"},
  }};
  for (const CheckText& text : kTexts) {
    if (text.shown_with != 0 && frame.Text(FormLabel(kind, text.shown_with)).empty()) continue;
    frame.Blocks.JumpTo(text.block);
    // The edit form's texts run on from 41, past its language label 53.
    const int number = kind == UserFormKind::kEdit ? (text.entry_text <= 51 ? text.entry_text + 1 : text.entry_text + 2)
                                                   : text.entry_text;
    frame.Out.Text(frame.TextValue(number));
  }
}

bool ListHolds(const vb::Variant& list, std::string_view number) {
  const std::string text = list.IsNull() || list.IsEmpty() ? std::string() : list.ToText();
  const std::string normal = ReplaceAll("," + TrimBlanks(text) + ",", ",,", ",");
  return normal.find("," + std::string(number) + ",") != std::string::npos;
}

std::string MarkersForEditing(std::string_view stored) {
  std::string text = ReplaceAll(stored, kMarkApostrophe, "'");
  text = ReplaceAll(text, kMarkLess, "&lt;");
  return ReplaceAll(text, kMarkGreater, "&gt;");
}

}  // namespace pelko::users
