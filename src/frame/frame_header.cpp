// src/frame/frame_header.cpp: the top of every page: document title, style element, page header.
//
// DocumentStart opens the document: the doctype and the html element with the code of the page's
// language, with nothing before it. TitleWrite puts the page's heading text and the skin's program
// title into the page head (tags dropped: a title holds text), StyleSheet writes the page's one
// style element (the skin's link colours, the fixed rules for comment cells, buttons and input
// boxes, the calendar's link classes on the calendar page, and last the skin's palette for the
// site's style sheet as custom properties), PageHeader the visible header
// (background picture, font, title colour, title), FontRun one line in the skin's font (message
// and result boxes). Skin values go out in their page form (frame/setting_forms.h): a colour
// only when it is one, a size as a number, the title escaped.
// The markup around them is the templates' (site/include/head.inc, style.inc, header.inc).
// Layer: frame (Pelko).
#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "frame/colours.h"
#include "frame/frame_cache.h"
#include "frame/frame.h"
#include "frame/missing_row.h"
#include "frame/page_rows.h"
#include "frame/setting_forms.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko {
namespace {

// A link rule of the style element: the fixed text, the colour when ValidColour takes it (any
// other value, an empty one too, writes no colour, so no stored value can end the rule or the
// style element), and the rest of the rule.
std::string LinkRule(std::string_view selector, const vb::Variant& colour) {
  std::string rule(selector);
  rule += '{';
  AppendDeclaration(rule, "color: ", ValidColour(colour.ToText()));
  rule += "text-decoration: none}";
  return rule;
}

// The colours of the calendar's link rules from the kept calendar settings row.
Frame::CalendarLinkColours ReadCalendarLinkColours(db::Connection& connection, const CounterSnapshot* counters) {
  const Kept<KeptRow> settings = FrameCache::Of(connection).CalendarSettings(connection, counters);
  if (!settings) throw MissingRow(kCalendarSettingsRow);
  return {settings->Field("Weekday_Font_Color"), settings->Field("Reservation_Font_Color")};
}

// The twelve link rules of the calendar page, coloured from Calendar_Settings and the skin.
std::string CalendarRules(const Frame::CalendarLinkColours& colours, const vb::Variant& active_link) {
  const vb::Variant& weekday = colours.weekday;
  const vb::Variant& reservation = colours.reservation;
  std::string rules;
  rules += LinkRule("a.cal:link     ", weekday);
  rules += LinkRule("a.cal:visited  ", weekday);
  rules += LinkRule("a.cal:active   ", active_link);
  rules += LinkRule("a.cal:hover    ", reservation);
  rules += "a.caltoday:link     {color: #FFFFFF;text-decoration: none}";
  rules += "a.caltoday:visited  {color: #FFFFFF;text-decoration: none}";
  rules += LinkRule("a.caltoday:active   ", active_link);
  rules += LinkRule("a.caltoday:hover    ", reservation);
  rules += LinkRule("a.opera:link     ", reservation);
  rules += LinkRule("a.opera:visited  ", reservation);
  rules += LinkRule("a.opera:active   ", reservation);
  rules += "a.opera:hover    {color: inherit; background: inherit;}";
  return rules;
}

constexpr std::string_view kCommentRule =
    "TD.Comment {BACKGROUND-COLOR: #FFFFCC; COLOR: #000000; FONT-FAMILY: Verdana, Arial; "
    "FONT-SIZE: 10px; FONT-WEIGHT: normal; TEXT-ALIGN: left; TEXT-DECORATION: none}";

constexpr std::string_view kSubmitRule =
    ".inputSubmit{color: #000000;background-color: #EEEEEE;border-color : #000000;"
    "border-top : 1px solid;border-bottom : 1px solid;border-left : 1px solid;"
    "border-right : 1px solid;font-family : Verdana,tahoma,Arial;font-size : 10px;"
    "font-weight: bold;}";

constexpr std::string_view kInputBoxRule =
    ".inputBox{color : #000000;background : #FFFFFF;border-color : #000000;"
    "border-top : 1px solid;border-bottom : 1px solid;border-left : 1px solid;"
    "border-right : 1px solid;font-family : Verdana,tahoma,Arial;font-size : 10px;}";

// The skin's palette as custom properties of css/site.css, which draws buttons, focus rings and
// accents from --accent and the detail boxes from --box and --box-ink. The accent is the link
// colour: the colour of what acts, chosen to read on the white panels, so the white button text
// on it reads as well.
struct PaletteEntry {
  std::string_view head;  // the property with its colon
  std::string_view column;
};

constexpr std::array<PaletteEntry, 3> kPalette = {{
    {"--accent:", "Link_Color"},
    {"--box:", "Bright_Cell_Color"},
    {"--box-ink:", "Font_Color"},
}};

// ":root{--accent:#1F5FAD;...}" with each palette colour that is a colour (ValidColour), so a stored
// value can never end the rule; "" when none is, and the site's defaults stay.
std::string PaletteRule(const Frame& frame) {
  std::string declarations;
  for (const PaletteEntry& entry : kPalette) {
    AppendDeclaration(declarations, entry.head, ValidColour(frame.SettingValue(entry.column).ToText()));
  }
  if (declarations.empty()) return {};
  return ":root{" + declarations + "}";
}

// The style element of a page without the calendar's rules, made once per settings row: the row
// as read (a row read anew is another object) and the element made of it. Safe from several threads.
class KeptStyle {
 public:
  template <class Make>
  std::shared_ptr<const std::string> Find(const std::shared_ptr<const void>& row, const Make& make) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (row_ == row && style_) return style_;
    }
    auto style = std::make_shared<const std::string>(make());
    std::lock_guard<std::mutex> guard(mutex_);
    row_ = row;
    style_ = style;
    return style;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const void> row_;  // held, so no other row takes its address
  std::shared_ptr<const std::string> style_;
};

// The markup of the page's heading text, as the row names it; "" without one.
StoredMarkup HeadingMarkup(Frame& frame, const PageHeading& heading) {
  if (heading.text < 1 || !frame.TextsLoaded()) return "";
  if (heading.page.empty()) return frame.Text(heading.text);
  if (heading.page == "Menu") return frame.MenuTexts.Markup(static_cast<std::size_t>(heading.text));
  return frame.OtherPageText(heading.page, heading.text);
}

}  // namespace

void Frame::DocumentStart() { DocumentStart(LanguageOrEnglish(SettleLanguage())); }

void Frame::DocumentStart(const pelko::Language& language) {
  Out.Markup("<!DOCTYPE html>\n<html lang=\"");
  Out.Text(language.code);
  Out.Markup("\"");
}

void Frame::TitleWrite() { TitleWrite({AsMarkup(HeadingMarkup(*this, CurrentPageRow().heading))}, ""); }

void Frame::TitleWrite(std::initializer_list<FormedValue> heading, const StoredMarkup& own_title) {
  Blocks.Next();
  const std::string named = own_title.AsText().ToText();
  const std::string last = named.empty() ? Setting("Program_Title").AsText().ToText() : named;
  std::string title;
  for (const FormedValue& part : heading) {
    const std::string text =
        part.form == FormedValue::Form::kMarkup ? part.markup.AsText().ToText() : EscapedText(part.value.ToText());
    if (text.empty()) continue;
    if (!title.empty()) title += ' ';
    title += text;
  }
  if (!title.empty() && !last.empty()) title += " \u2013 ";
  title += last;
  // Both parts passed the allow list of stored markup or are settings in their page form; only
  // their text is kept.
  Out.Markup(StoredMarkup::Owned(vb::Variant(std::move(title))));
}

void Frame::StyleSheet(const CalendarLinkColours* calendar_links) {
  Blocks.Next();
  SetPageName();
  if (DbUpgradePending == "true") return;

  const bool calendar = CurrentPageRow().calendar_styles;
  const auto make = [&] {
    std::string style = "<style>";
    style += LinkRule("A:link     ", SettingValue("Link_Color"));
    style += LinkRule("A:visited  ", SettingValue("Visited_Link_Color"));
    style += LinkRule("A:active   ", SettingValue("Active_Link_Color"));
    style += LinkRule("A:hover    ", SettingValue("Hover_Link_Color"));
    style += kCommentRule;
    if (calendar) {
      style +=
          CalendarRules(calendar_links != nullptr ? *calendar_links : ReadCalendarLinkColours(Connection(), Counters()),
                        SettingValue("Active_Link_Color"));
    }
    style += kSubmitRule;
    style += kInputBoxRule;
    style += PaletteRule(*this);
    style += "</style>";
    return style;
  };
  // The skin's link colours in fixed rules, and its palette's checked colours.
  if (calendar || !settings_) {
    Out.Markup(StoredMarkup::Owned(vb::Variant(make())));
    return;
  }
  const std::shared_ptr<const std::string> kept =
      db::SharedWithFile<KeptStyle>(Connection()).Find(settings_.Owner(), make);
  Out.Markup(StoredMarkup::Kept(std::string_view(*kept)));
}

void Frame::PageHeader() {
  Blocks.Next();
  ValuesThenBlocks({AsMarkup(Setting("Background_Image")), AsMarkup(Setting("Font")),
                    AsMarkup(Setting("Title_Color"))});
  Out.Markup(Setting("Program_Title"));
}

void Frame::FontRun() {
  Blocks.Next();
  Out.Markup(Setting("Font"));
  Blocks.Next();
  Out.Markup(Setting("Font_Size"));
  Blocks.Next();
}

void Frame::ResultHead(int title, int line) {
  Blocks.Next();
  Out.Markup(Setting("Menu_Color"));
  Blocks.Next();
  Out.Markup(Text(title));
  FontRun();
  Out.Markup(Text(line));
}

}  // namespace pelko
