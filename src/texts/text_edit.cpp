// src/texts/text_edit.cpp: the execute method of text_edit.asp.
#include "texts/text_edit.h"

#include <algorithm>
#include <string_view>

#include "frame/data_model/schema.h"
#include "frame/languages.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"
#include "texts/text_codec.h"
#include "texts/text_columns.h"
#include "texts/text_rows.h"

namespace pelko {
namespace {

constexpr std::string_view kDefaultPage = "item_add";

}  // namespace

void ctext_edit::Execctext_edit() {
  frame_.OpeningBeforeGuard();
  frame_.NoCacheHeaders();
  frame_.AccessGuard();
  EditedLanguage();
  ChosenPage();
  frame_.HeadAndMenu();
  frame_.SettingsNav();
  Heading();
  Chooser();
  BrowserSwitch();
  Flags();
  FormHead();
  Explanation();
  HeadingRow();
  texts::WriteTextRows(frame_, {.table = table_, .page = chosen_, .column = column_});
  frame_.Closing();
}

// A flag's suffix (trimmed, exactly one of the five) becomes the edited language; without one
// the session keeps its language, and an empty or unusable one takes the interface language.
void ctext_edit::EditedLanguage() {
  const std::string requested = TrimBlanks(Frame::RequestValue("language").ToText());
  if (!texts::TextTableOf(requested).empty()) {
    Frame::SetSessionValue(session_names::kTextLanguage, vb::Variant(requested));
  } else if (texts::TextTableOf(Frame::SessionValue(session_names::kTextLanguage).ToText()).empty()) {
    Frame::SetSessionValue(session_names::kTextLanguage, vb::Variant(frame_.Language()));
  }
  language_ = Frame::SessionValue(session_names::kTextLanguage).ToText();
  table_ = texts::TextTableOf(language_);
}

// The requested page when the chooser lists it exactly; a page named that the chooser does not
// list opens the not-found page rather than another page's texts. Without a name, "item_add".
void ctext_edit::ChosenPage() {
  offered_ = texts::OfferedPages(frame_.Connection(), table_);
  const std::string requested = TrimBlanks(Frame::RequestValue("ProgramPage").ToText());
  const bool listed = std::find(offered_.begin(), offered_.end(), requested) != offered_.end();
  if (!listed && !requested.empty()) frame_.ExitRedirect("record_not_found.asp?what=text");
  chosen_ = listed ? requested : std::string(kDefaultPage);
  column_ = texts::KnownColumn(chosen_);
}

// The page heading (page text 1) in the skin's font, after the settings row.
void ctext_edit::Heading() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(1))});
}

// The chooser: its caption (page text 2) and one entry per offered name, the chosen one marked.
void ctext_edit::Chooser() {
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Bright_Cell_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font_Color")),
                           AsMarkup(frame_.Name(2)), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font_Color"))});
  for (const std::string& name : offered_) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.JumpTo(name == chosen_ ? "chosen option" : "option");
    frame_.Out.Text(name);
    pass.Next();
    frame_.Out.Text(name);
    pass.Next();
  }
  frame_.Blocks.SkipTo("chooser end");
}

// The flags' row, which names the edited language for the page's script to mark its flag; markup
// for browsers whose identification holds "IE", and for those that hold "Gecko".
void ctext_edit::BrowserSwitch() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Bright_Cell_Color")), AsText(language_)});
  const std::string agent = vb::UCase(Frame::ServerVariable("HTTP_User-Agent").ToText());
  if (agent.find("IE") != std::string::npos) frame_.Blocks.JumpTo("ie");
  if (agent.find("GECKO") != std::string::npos) frame_.Blocks.JumpTo("gecko");
  frame_.Blocks.SkipTo("flags");
}

// The five flags, each a link to this page on the chosen page in its language; small images
// for the skin's font size 1.
void ctext_edit::Flags() {
  const vb::Variant& size = frame_.SettingValue("Font_Size");
  const bool small = vb::IsNumeric(size) && vb::CDbl(size) == 1;
  for (const Language& language : kLanguages) {
    frame_.Blocks.Next();
    frame_.Out.Url(chosen_);
    frame_.Blocks.Next();
    frame_.Out.Text(std::string(language.flag) + (small ? "_small" : "") + ".png");
  }
}

// The form's head: the captions of the three item limits for the page's script, the chosen page,
// the edited language (the store takes the texts only while the session still edits it) and the
// referer token.
void ctext_edit::FormHead() {
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Bright_Cell_Color")), AsText(frame_.TextValue(8)),
                           AsText(frame_.TextValue(9)), AsText(frame_.TextValue(10)), AsText(chosen_)});
  frame_.Out.Text(language_);
  frame_.RefererToken("text_edit.asp_x");
}

// The chosen page's explanation in the edited language (a stored value of two characters or
// more), trimmed and shown with its markers as the apostrophe and entity texts, under its label
// (page text 11).
void ctext_edit::Explanation() {
  std::string text;
  const std::string column = data_model::QuotedName(column_);
  db::Recordset row =
      frame_.Connection().Execute("SELECT " + column + " AS ExplainPageText FROM Pages WHERE Mark = ? AND length(" +
                                      column + ") > 1",
                                  vb::Variant(language_));
  if (!row.Eof() && !row.Field(0).IsNull()) text = texts::EditorFieldText(TrimBlanks(row.Field(0).ToText()));
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Bright_Cell_Color")), AsMarkup(frame_.Name(11)),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")), AsText(text)});
}

// The heading row above the text rows (page text 3).
void ctext_edit::HeadingRow() {
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Dark_Cell_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Setting("Font_Color")),
                           AsMarkup(frame_.Text(3))});
}

}  // namespace pelko
