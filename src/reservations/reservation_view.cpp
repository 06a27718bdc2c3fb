// src/reservations/reservation_view.cpp: the execute method of reservation_view.asp.
#include "reservations/reservation_view.h"

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "reservations/reservation_list_header.h"
#include "reservations/reservation_list_rows.h"

namespace pelko {
namespace {

constexpr std::string_view kCheckPageToken = "reservation_check_date.asp_x";

// Page texts.
constexpr int kTextTitle = 1;
constexpr int kTextChangeHeading = 2;
constexpr int kTextViewHeading = 3;
constexpr int kTextSearchFor = 4;
constexpr int kTextSearchIn = 5;
constexpr int kTextPrevious = 17;
constexpr int kTextNext = 18;
constexpr int kTextNothingVisible = 19;
constexpr int kTextNothingFound = 20;
constexpr int kTextDeleteQuestion = 21;
constexpr int kTextSeriesNote = 22;

// The search column's choices, in the form's order, with their captions.
struct SearchChoice {
  std::string_view column;
  int caption;
};
constexpr SearchChoice kSearchChoices[] = {
    {"All", 6},   {"Reservation_Name", 7}, {"Date_Start", 8}, {"Date_End", 9},
    {"Sign", 10}, {"Event", 11},           {"QueueNr", 12},
};

}  // namespace

void creservation_view::Execcreservation_view() {
  Opening();
  ConfirmPromoted();
  frame_.Blocks.Next("document");  // nothing stands before the document's start
  frame_.DocumentStart();
  frame_.TitleWrite();
  ScriptTexts();
  frame_.StyleSheet();
  frame_.PageHeader();
  frame_.NavMenu();
  Heading();
  state_ = reservations::ReadListState();
  SearchForm();
  List();
  notifier_.PageViewMailOnce();
  frame_.Closing();
}

void creservation_view::Opening() {
  frame_.OpeningBeforeGuard();
  frame_.NoCacheHeaders();
  frame_.Blocks.Next("guard");
  frame_.AccessGuard();
}

// The texts of the deletion question, for the page's script, in the page head after the title.
void creservation_view::ScriptTexts() {
  frame_.HeadText(kTextDeleteQuestion);
  frame_.HeadText(kTextSeriesNote);
}

// Coming from the check page confirms the user's promoted reservations: every reservation made
// out to the user's name or stored under the user's id loses its confirmation deadline. Empty
// session values match no row. A link to the step that does not show it comes from this site (a
// foreign page's link) is refused as the guard refuses, nothing changed.
void creservation_view::ConfirmPromoted() {
  frame_.ComputeRefererText();
  if (frame_.RefererText.find(kCheckPageToken) == std::string::npos) return;
  if (!Frame::RequestFromThisSite()) {
    frame_.LogRefusal("confirmation from another site");
    frame_.ExitRedirect("view_denied.asp");
  }
  const ActingPerson actor = frame_.Actor();
  std::string condition;
  std::vector<vb::Variant> parameters;
  if (!actor.display_name.empty()) {
    condition = "Reservation_Name = ?";
    parameters.emplace_back(actor.display_name);
  }
  if (!actor.login_id.empty()) {
    condition += condition.empty() ? "Login_Id = ?" : " OR Login_Id = ?";
    parameters.emplace_back(actor.login_id);
  }
  if (condition.empty()) return;
  frame_.Connection().ExecuteWith("UPDATE Reservations SET Confirm_Until = NULL WHERE " + condition, parameters);
}

// Page text 1 and the heading of the user's rights: text 2 with "U" or "D" on the list's item.
void creservation_view::Heading() {
  const bool changes =
      frame_.RightHolds(menu_items::kReservations, "U") || frame_.RightHolds(menu_items::kReservations, "D");
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Menu_Color"));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font"));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font_Size"));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(kTextTitle));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(changes ? kTextChangeHeading : kTextViewHeading));
  frame_.Blocks.Next();
}

// The search text, the search column (the current one marked) and the queue-bar value.
void creservation_view::SearchForm() {
  const StoredMarkup bright = frame_.Setting("Bright_Cell_Color");
  const auto caption = [&](int text) {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font_Size"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font_Color"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(text));
  };
  frame_.Blocks.Next("search form");
  frame_.Blocks.Next();
  frame_.Out.Markup(bright);
  frame_.Blocks.Next();
  frame_.Out.Markup(bright);
  caption(kTextSearchFor);
  frame_.Blocks.Next();
  frame_.Out.Markup(bright);
  frame_.Blocks.Next();
  frame_.Out.Text(vb::Variant(state_.search_for));
  frame_.Blocks.Next();
  frame_.Out.Markup(bright);
  caption(kTextSearchIn);
  frame_.Blocks.Next();
  frame_.Out.Markup(bright);
  frame_.Blocks.Next();
  frame_.Out.Text(vb::Variant(state_.queue_bar_is_set));
  for (const SearchChoice& choice : kSearchChoices) {
    frame_.Blocks.Next();
    if (state_.search_where == choice.column) {
      frame_.Blocks.Next();  // selected
    } else {
      frame_.Blocks.SkipTo("option close");
    }
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(choice.caption));
  }
  frame_.Blocks.Next();
  frame_.Out.Markup(bright);
  frame_.Blocks.Next();
}

// The header, the page's rows and the links to the neighbouring pages; or the empty-list text.
void creservation_view::List() {
  reservations::ListPage page = reservations::ReadListPage(frame_.Connection(), frame_, state_);
  if (page.record_count > 0) {
    reservations::ListHeader(frame_, state_, page.highest_queue).Write();
    reservations::ListRows(frame_, state_, page.page).Write(page.rows);
    Navigation(page);
  } else {
    EmptyListText();
  }
  page.rows.Close();
  frame_.Blocks.JumpTo("after the list");
}

void creservation_view::Navigation(const reservations::ListPage& page) {
  const auto link = [&](std::string_view first_block, long long target, int caption) {
    frame_.Blocks.Next(first_block);
    frame_.Out.Url(vb::Variant(state_.orderby));
    frame_.Blocks.Next();
    frame_.Out.Url(vb::Variant(target));
    frame_.Blocks.Next();
    frame_.Out.Url(vb::Variant(state_.search_for));
    frame_.Blocks.Next();
    frame_.Out.Url(vb::Variant(state_.search_where));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font_Size"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(caption));
    frame_.Blocks.Next();
  };
  frame_.Blocks.JumpTo("list foot");
  if (page.page > 1) link("previous link", page.page - 1, kTextPrevious);
  frame_.Blocks.JumpTo("after previous");
  if (page.page < page.page_count) link("next link", page.page + 1, kTextNext);
  frame_.Blocks.JumpTo("after next");
  frame_.Blocks.Next();
}

// Text 19 when the user sees no reservation at all, text 20 when the search found none.
void creservation_view::EmptyListText() {
  const bool searched = !state_.search_for.empty();
  frame_.Blocks.SkipTo(searched ? "nothing found" : "nothing visible");
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(searched ? kTextNothingFound : kTextNothingVisible));
  frame_.Blocks.Next();
}

}  // namespace pelko
