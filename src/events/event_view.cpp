// src/events/event_view.cpp: the execute method of event_view.asp.
#include "events/event_view.h"

#include "frame/colours.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"

namespace pelko {

void cevent_view::Execcevent_view() {
  // Page text 11 for the list's script: the question before an event is deleted.
  frame_.OpeningWithHeadTexts([this] { frame_.HeadText(11); });
  frame_.NoCacheHeaders();
  Heading();
  EventList();
  notifier_.PageViewMailOnce();
  frame_.Closing();
}

// Page text 1 and, for groups that may change or delete events, page text 2, else 3.
void cevent_view::Heading() {
  const bool changes = frame_.RightHolds(menu_items::kEvents, "U") || frame_.RightHolds(menu_items::kEvents, "D");
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Menu_Color"));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(1));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(changes ? 2 : 3));
  frame_.Blocks.Next();
}

// The events the owner rule admits, by name, the requested page of twenty.
void cevent_view::EventList() {
  items::ListPage list =
      items::OpenListPage(frame_.Connection(), "Events", "ID, Event, Color, Login_Id",
                          frame_.OwnerRule(menu_items::kEvents, "S", "Login_Id"), " ORDER BY Event COLLATE READER, ID",
                          items::RequestedPage(Frame::QueryStringValue("page")));
  if (list.record_count > 0) {
    frame_.FontRun();
    frame_.Out.Markup(frame_.Setting("Font_Color"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(4));
    frame_.Blocks.Next();
    Rows(list);
    PageLinks(list);
    frame_.Blocks.SkipTo("list end");
  } else {
    frame_.Blocks.SkipTo("empty list");
    EmptyMessage();
  }
  list.rows.Close();
  frame_.Blocks.Next();
}

// The rows of the page, one pass over the row's blocks each, starting bright on every page.
void cevent_view::Rows(items::ListPage& list) {
  items::WriteListRows(frame_, list, "rows end", [&](BlockCursor& pass, bool dark) { Row(pass, list, dark); });
}

// A row: its change link and delete link as the rights and ownership allow, then the event in its colour.
void cevent_view::Row(BlockCursor& pass, const items::ListPage& list, bool dark) {
  const bool own = frame_.IsOwnRow(list.rows.Field("Login_Id"));
  const bool changes = frame_.RightHolds(menu_items::kEvents, "U") || own;
  const vb::Variant id = list.rows.Field("ID");
  frame_.Out.Markup(frame_.Setting(dark ? "Dark_Cell_Color" : "Bright_Cell_Color"));
  pass.Next();
  if (changes || frame_.RightHolds(menu_items::kEvents, "S")) {
    pass.Next("change link");
    frame_.Out.Url(id.ToText());
    pass.Next();
    frame_.Out.Markup(frame_.Name(changes ? 6 : 5));
    pass.Next();
  }
  if (own || frame_.RightHolds(menu_items::kEvents, "D")) {
    pass.JumpTo("delete link");
    frame_.Out.Url(id.ToText());
    pass.Next();
    frame_.Out.Url(std::to_string(list.page));
    frame_.LinkKeyQuery();
    pass.Next();
    frame_.Out.Markup(frame_.Name(7));
    pass.Next();
  }
  pass.JumpTo("event cell");
  frame_.Out.Markup(frame_.Setting("Font"));
  pass.Next();
  frame_.Out.Markup(frame_.Setting("Font_Size"));
  pass.Next();
  frame_.Out.Text(ValidColour(list.rows.Field("Color").ToText()));
  pass.Next();
  frame_.Out.Text(list.rows.Field("Event"));
  pass.Next();
}

void cevent_view::PageLinks(const items::ListPage& list) {
  frame_.Blocks.Next();
  PageLink(list.page > 1, list.page - 1, 8, "next page");
  PageLink(list.page < list.page_count, list.page + 1, 9, "pager end");
  frame_.Blocks.Next();
}

void cevent_view::PageLink(bool shown, long long page, int caption, std::string_view after_block) {
  if (!shown) return frame_.Blocks.SkipTo(after_block);
  frame_.Blocks.Next();
  frame_.Out.Url(std::to_string(page));
  frame_.FontRun();
  frame_.Out.Markup(frame_.Name(caption));
  frame_.Blocks.Next();
}

void cevent_view::EmptyMessage() {
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(10));
  frame_.Blocks.Next();
}

}  // namespace pelko
