// src/calendar/calendar.cpp: the execute method of calendar.asp: opening, prologue, the view
// sections, the view chooser and footer, the page-view notice and the closing.
#include "calendar/calendar.h"

#include <string_view>

#include "calendar/calendar_context.h"
#include "calendar/day_rows_view.h"
#include "calendar/day_time_view.h"
#include "calendar/entry_parts.h"
#include "calendar/month_rows_view.h"
#include "calendar/month_time_view.h"
#include "calendar/month_week_view.h"
#include "calendar/own_entries.h"
#include "frame/menu_items.h"
#include "frame/missing_row.h"
#include "frame/session_names.h"
#include "frame/setting_forms.h"
#include "frame/yes_no.h"
#include "mail/notification_point.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

using calendar::CalendarContext;
using calendar::Part;
using calendar::ViewFamily;

// The page texts that name the navigation's month links, month list and date field.
constexpr int kPreviousMonthText = 69;
constexpr int kNextMonthText = 70;
constexpr int kMonthText = 71;
constexpr int kDateText = 72;

// The views in the chooser's order, each with its caption's texts.
struct Option {
  std::string_view view;
  int first_text;  // 0: the option has one caption
  int second_text;
};
constexpr Option kOptions[] = {
    {"day_time_left", 0, 18},
    {"day_reservation_name", 19, 20},
    {"day_event", 19, 21},
    {"day_sign", 19, 22},
    {"day_queuenr", 19, 23},
    {"month_week", 0, 24},
    {"month_reservation_name", 19, 20},
    {"month_event", 19, 21},
    {"month_sign", 19, 22},
    {"month_queuenr", 19, 23},
    {"month_time", 19, 25},
    {"month_time_compact", 19, 38},
};

// The shown period: the day of the day views, else the month.
calendar::Period ShownPeriod(const calendar::RequestState& state) {
  const bool day_view = state.family == ViewFamily::kDayTime || state.family == ViewFamily::kDayRows;
  const vb::DateTime first = day_view ? state.day : vb::DateSerial(state.year_number, state.month_number, 1);
  const vb::DateTime last =
      day_view ? state.day : vb::DateSerial(state.year_number, state.month_number, state.month_length);
  return {first, vb::DateTime{last.serial + (86399.0 / 86400.0)}};
}

calendar::Period MonthPeriod(const calendar::RequestState& state) {
  return {vb::DateSerial(state.year_number, state.month_number, 1),
          vb::DateTime{vb::DateSerial(state.year_number, state.month_number, state.month_length).serial +
                       (86399.0 / 86400.0)}};
}

}  // namespace

ccalendar::ccalendar() = default;
ccalendar::~ccalendar() = default;

void ccalendar::Execccalendar() {
  Opening();
  ReadViewer();
  old_opera_ = calendar::IsOldOpera(Frame::ServerVariable("HTTP_User-Agent").ToText());
  kept_answer_ = KeptAnswerUse::Begin(frame_, ViewKey());
  if (kept_answer_ && kept_answer_->Found()) return SendKeptAnswer();
  PageOpening();
  Prologue();
  ViewSections();
  ViewChooserAndFooter();
  const std::shared_ptr<const calendar::OwnEntries> own = calendar::OwnEntries::Of(*page_);
  OwnMarksAndClosing(own.get());
  if (kept_answer_) kept_answer_->Keep(own);
}

// What the view shows of the request: its query (a GET's; the day comes with the key), the
// User-Agent's one test, and who asks where he sees only part of the rows (his own, or those he
// created) or his own entries' letters are written into them.
std::string ccalendar::ViewKey() const {
  std::string key;
  const auto add = [&key](std::string_view part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  };
  add(Frame::ServerVariable("QUERY_STRING").ToText());
  add(old_opera_ ? "opera 6" : "");
  if (!viewer_.marks_apart) {
    add(viewer_.user_id);
    add(viewer_.admin_id);
    add(viewer_.user_name);
  }
  return key;
}

// The kept answer in place of the page's own writing, with this request's parts written as a
// written page writes them: the link key, the viewer's own marks, the page's foot (the
// page-view notice and the session log run as after a written page).
void ccalendar::SendKeptAnswer() {
  frame_.Blocks.SkipTo("page view notice");
  WriteLinkKey();
  OwnMarksAndClosing(dynamic_cast<const calendar::OwnEntries*>(kept_answer_->FoundExtra()));
  kept_answer_->Send();
}

void ccalendar::WriteLinkKey() {
  KeptAnswerUse::PerRequest(kept_answer_, [this] { frame_.Out.Text(Frame::LinkKey()); });
}

// The marks of the viewer's own entries (a view whose marks are apart), then the closing.
void ccalendar::OwnMarksAndClosing(const calendar::OwnEntries* own) {
  KeptAnswerUse::PerRequest(kept_answer_, [&] {
    // Its element's blocks stand after the page's last one.
    BlockCursor at = frame_.Blocks.Pass();
    at.SkipTo("own marks");
    at.Next();
    if (own != nullptr && viewer_.marks_apart) frame_.Out.Text(own->MarksOf(viewer_));
    at.Next();
    Closing();
  });
}

// ---- Opening (to the heading) ----

void ccalendar::Opening() {
  frame_.LoginGuard();
  frame_.DbConnect();
  // The calendar settings row as kept with the file: no statement while its counter stands.
  calendar_settings_ = FrameCache::Of(frame_.Connection()).CalendarSettings(frame_.Connection(), frame_.Counters());
  if (!calendar_settings_) throw MissingRow(kCalendarSettingsRow);
  frame_.SkinSelect();
  frame_.UrlPrefix();
  frame_.RightsLookup();
  frame_.LanguagePick();
  frame_.TextLoad();
  frame_.NoCacheHeaders();
  if (!frame_.RightHolds(menu_items::kCalendar, "V")) CloseCalendarSettings();
  frame_.AccessGuard();
}

void ccalendar::PageOpening() {
  page_ = std::make_unique<CalendarContext>(frame_);
  page_->look = calendar::ReadCalendarLook(*calendar_settings_);
  page_->labels = frame_.Blocks.Pass();
  page_->labels.SkipTo("label event");
  PageHead();
  // The style sheet's link rules take their colours from the row the opening read.
  const Frame::CalendarLinkColours links{calendar_settings_->Field("Weekday_Font_Color"),
                                         calendar_settings_->Field("Reservation_Font_Color")};
  frame_.StyleSheet(&links);
  frame_.PageHeader();
  frame_.Blocks.Next();
  // The public account sees no menu: the heading skips its blocks.
  if (Frame::SessionValue(session_names::kUserId).ToText() != calendar::kPublicAccount) frame_.NavMenu();
  PageHeading();
}

void ccalendar::PageHead() {
  const CalendarContext& page = *page_;
  frame_.Blocks.SkipTo("doctype");
  frame_.DocumentStart();
  frame_.Blocks.Next();
  page.AttributeText(vb::Variant(frame_.TextValue(34)));
  frame_.Blocks.Next();
  page.AttributeText(vb::Variant(frame_.TextValue(35)));
  frame_.Blocks.Next();
  page.AttributeText(vb::Variant(frame_.TextValue(39)));
  // The entries' font, size and colour, once for the page.
  frame_.Blocks.Next();
  page.out.Markup(page.look.reservation_font);
  frame_.Blocks.Next();
  page.out.Markup(page.look.reservation_font_size);
  frame_.Blocks.Next();
  page.out.Markup(page.look.reservation_font_color);
  Title();
}

// The document title: the shown month (or day) and view, then the calendar settings' own page
// title as stored (escaped), or the club where it is empty.
void ccalendar::Title() {
  CalendarContext& page = *page_;
  page.state = calendar::ReadRequestState({[](std::string_view name) { return Frame::QueryStringValue(name); },
                                           [](std::string_view name) { return Frame::RequestValue(name); }},
                                          vb::Date());
  page.state.old_opera = old_opera_;
  const calendar::RequestState& state = page.state;
  const Option* shown = &kOptions[0];
  for (const Option& option : kOptions) {
    if (state.view == option.view) shown = &option;
  }
  const StoredMarkup by = shown->first_text != 0 ? frame_.Text(shown->first_text) : StoredMarkup("");
  const StoredMarkup own_title =
      calendar_settings_ ? SettingMarkup("Page_Title", calendar_settings_->Field("Page_Title")) : StoredMarkup("");
  const bool day_view =
      state.family == calendar::ViewFamily::kDayTime || state.family == calendar::ViewFamily::kDayRows;
  if (day_view) {
    frame_.TitleWrite({AsText(vb::Variant(state.calendar_date)), AsMarkup(by),
                       AsMarkup(frame_.Text(shown->second_text))},
                      own_title);
    return;
  }
  frame_.TitleWrite({AsMarkup(frame_.MonthNames.Markup(static_cast<std::size_t>(2 * state.month_number - 1))),
                     AsText(vb::Variant(static_cast<long long>(state.year_number))), AsMarkup(by),
                     AsMarkup(frame_.Text(shown->second_text))},
                    own_title);
}

void ccalendar::PageHeading() {
  const CalendarContext& page = *page_;
  frame_.Blocks.JumpTo("after menu");
  page.WriteSetting("Menu_Color");
  frame_.Blocks.Next();
  page.WriteSetting("Font");
  frame_.Blocks.Next();
  page.WriteSetting("Font_Size");
  frame_.Blocks.Next();
  page.out.Markup(frame_.Text(1));
  frame_.Blocks.Next();
}

// ---- Prologue (to the view section's opening) ----

void ccalendar::Prologue() {
  CalendarContext& page = *page_;
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  const vb::Variant english = frame_.SettingValue("English_Date_Format");
  page.english = IsYes(english);
  frame_.Blocks.Next();
  page.viewer = viewer_;
  frame_.Blocks.Next();
  ScriptTexts();
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  VisibilityAndRows();
  HeaderAndDetailsSwitch();
}

void ccalendar::ReadViewer() {
  calendar::Viewer& viewer = viewer_;
  viewer.user_id = Frame::SessionValue(session_names::kUserId).ToText();
  viewer.admin_id = Frame::SessionValue(session_names::kAdminId).ToText();
  viewer.user_name = Frame::SessionValue(session_names::kUserName).ToText();
  viewer.rights1 = frame_.RightString(menu_items::kNewReservation);
  viewer.rights2 = frame_.RightString(menu_items::kReservations);
  viewer.rights4 = frame_.RightString(menu_items::kEvents);
  viewer.rights6 = frame_.RightString(menu_items::kUsers);
  viewer.rights9 = frame_.RightString(menu_items::kItems);
  viewer.rights16 = frame_.RightString(menu_items::kCalendar);
  viewer.marks_apart = viewer.SharesPage();
}

void ccalendar::ScriptTexts() {
  const CalendarContext& page = *page_;
  frame_.Blocks.Next();
  if (page.viewer.CanAdd()) frame_.Blocks.Next();
  frame_.Blocks.SkipTo("after may add");
  // Each text after a block of its own.
  for (const int text : {32, 33, 40, 41}) {
    frame_.Blocks.Next();
    page.AttributeText(vb::Variant(frame_.TextValue(text)));
  }
  frame_.Blocks.Next();
  page.WriteSetting("Font");
  frame_.Blocks.Next();
  page.WriteSetting("Font_Size");
  for (const int text : {34, 35, 68, 42, 43}) {
    frame_.Blocks.Next();
    page.AttributeText(vb::Variant(frame_.TextValue(text)));
  }
  const std::string suffix = calendar::LinkStateSuffix(page.state);
  frame_.Blocks.Next();
  // The state the script's deletion links carry, with the link key.
  page.out.Text(Frame::LinkKeyField(suffix));
  WriteLinkKey();
  frame_.Blocks.Next();
  page.out.Text(suffix);
}

void ccalendar::VisibilityAndRows() {
  CalendarContext& page = *page_;
  calendar::Viewer& viewer = page.viewer;
  db::Connection& connection = frame_.Connection();
  const SqlCondition owner = frame_.OwnerRule(menu_items::kCalendar, "S", "Login_Id", "Reservation_Name");
  const calendar::Period month = MonthPeriod(page.state);
  struct ListOf {
    Part part;
    int item;
    std::string* list;
  };
  for (const ListOf& list : {ListOf{Part::kName, 6, &viewer.users_list},
                             {Part::kItem, 9, &viewer.items_list},
                             {Part::kEvent, 4, &viewer.events_list}}) {
    if (viewer.Filters(list.part)) {
      *list.list =
          calendar::ReadVisibilityList(connection, list.part, frame_.OwnerRule(list.item, "S", "Login_Id"), month);
    }
  }
  frame_.Blocks.Next();
  const CounterSnapshot* counters = frame_.Counters();
  page.events.Read(connection, counters);
  const calendar::Period shown = ShownPeriod(page.state);
  page.reservations = calendar::ReadReservations(connection, owner, shown, counters);
  page.facts = calendar::WorkOutEntryFacts(page, page.made_texts);
  page.shown.assign(page.reservations.size(), false);
  if (page.state.family != ViewFamily::kMonthTime && page.state.family != ViewFamily::kMonthTimeCompact) {
    page.comments = calendar::ReadComments(connection, shown);
  }
  page.marks = calendar::ReadMonthMarks(connection, owner, page.state.year_number, page.state.month_number,
                                        page.state.month_length, vb::Year(vb::Date()), counters);
}

void ccalendar::HeaderAndDetailsSwitch() {
  const CalendarContext& page = *page_;
  const calendar::RequestState& state = page.state;
  const PageWriter& out = page.out;
  frame_.Blocks.Next();
  page.WriteSetting("Font");
  frame_.Blocks.Next();
  page.WriteSetting("Font_Size");
  frame_.Blocks.Next();
  const std::string column = "Header" + frame_.Language();
  out.Markup(ReadStoredMarkup(frame_, "Calendar_Settings." + column, calendar_settings_->Field(column)));
  frame_.Blocks.Next();
  // The switch's link: the run "details on" or the run "details off".
  BlockCursor& at = frame_.Blocks;
  if (state.DetailsOn()) {
    at.JumpTo("details on");
  } else {
    at.JumpTo("details off");
  }
  out.Url(vb::Variant(state.month));
  at.Next();
  out.Url(vb::Variant(state.year));
  at.Next();
  out.Url(vb::Variant(state.calendar_date));
  at.Next();
  out.Url(vb::Variant(state.view));
  at.Next();
  page.WriteSetting("Font");
  at.Next();
  page.WriteSetting("Font_Size");
  at.Next();
  out.Markup(frame_.Name(state.DetailsOn() ? 17 : 16));
  at.Next();
  at.JumpTo("after switch");
  at.Next();
  at.Next();
  at.Next();
  out.Markup(page.look.border_size);
}

// ---- The view sections (from the view section's opening to "after views") ----

void ccalendar::ViewSections() {
  CalendarContext& page = *page_;
  const ViewFamily family = page.state.family;
  frame_.Blocks.Next();
  if (family == ViewFamily::kDayTime) {
    calendar::DayTimeView(page);
    // The chooser below carries the shown day's month and year.
    page.state.month = std::to_string(vb::Month(page.state.day));
    page.state.year = std::to_string(vb::Year(page.state.day));
  }
  frame_.Blocks.JumpTo("month time");
  if (family == ViewFamily::kMonthTime) calendar::MonthTimeView(page);
  frame_.Blocks.JumpTo("month hour");
  if (family == ViewFamily::kMonthTimeCompact) calendar::MonthHourView(page);
  frame_.Blocks.JumpTo("month week");
  if (family == ViewFamily::kMonthWeek) calendar::MonthWeekView(page);
  frame_.Blocks.JumpTo("month rows");
  if (family == ViewFamily::kMonthRows) calendar::MonthRowsView(page);
  frame_.Blocks.JumpTo("day rows");
  if (family == ViewFamily::kDayRows) calendar::DayRowsView(page);
  frame_.Blocks.JumpTo("after views");
  calendar::WriteShownDetails(page);
  calendar::WriteShownHeadings(page);
}

// ---- View chooser and footer (from block "chooser" on) ----

void ccalendar::ViewChooserAndFooter() {
  const CalendarContext& page = *page_;
  const calendar::RequestState& state = page.state;
  const PageWriter& out = page.out;
  frame_.Blocks.JumpTo("chooser");
  BlockCursor& at = frame_.Blocks;
  for (const Option& option : kOptions) {
    // The marking block, written for the chosen view, then the blocks around the captions.
    if (state.view == option.view) at.Next("checked");
    at.JumpTo("caption");
    if (option.first_text != 0) {
      out.Markup(frame_.Name(option.first_text));
      at.Next();
    }
    out.Markup(frame_.Name(option.second_text));
    at.Next();
  }
  out.Text(vb::Variant(state.details));
  page.Run(frame_.Blocks,
           {AsText(vb::Variant(state.calendar_date)), AsText(vb::Variant(state.month)), AsText(vb::Variant(state.year)),
            AsText(vb::Variant(state.month_choice)), AsMarkup(page.look.border_size)});
  frame_.Blocks.Next();
  page.WriteSetting("Font");
  frame_.Blocks.Next();
  page.WriteSetting("Font_Size");
  frame_.Blocks.Next();
  const std::string column = "Footer" + frame_.Language();
  out.Markup(ReadStoredMarkup(frame_, "Calendar_Settings." + column, calendar_settings_->Field(column)));
  NavigationWords();
}

// The words that name the navigation's controls, read by their ids: the month links (with the
// month they lead to), the month list and the date field.
void ccalendar::NavigationWords() {
  for (const int text : {kPreviousMonthText, kNextMonthText, kMonthText, kDateText}) {
    frame_.Blocks.Next();
    page_->out.Markup(frame_.Name(text));
  }
}

// ---- Page-view notice and closing (from the footer's end on) ----

void ccalendar::Closing() {
  if (Frame::SessionValue(session_names::kCalendarState).ToText() == "mailsent") {
    frame_.Blocks.Next();
    frame_.Blocks.SkipTo("after notice");
  } else {
    mail::Notifier(frame_).PageViewMailOnce();
  }
  frame_.WelcomeLine();
  frame_.PresentUsers();
  frame_.PageFooter();
  const vb::Variant postfix = frame_.SettingValue("URL_Postfix");
  if (!postfix.IsNull() && vb::IsBlank(postfix.ToText())) frame_.Blocks.Next();  // the page's end
  frame_.TextClose();
  CloseCalendarSettings();
  frame_.RightsClose();
  frame_.UrlPostfix();
  frame_.SkinClose();
  frame_.Blocks.JumpTo("closing");
  frame_.SessionLog();
  frame_.DbClose();
  frame_.Blocks.Next();
}

void ccalendar::CloseCalendarSettings() { calendar_settings_ = {}; }

}  // namespace pelko
