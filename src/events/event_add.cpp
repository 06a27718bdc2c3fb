// src/events/event_add.cpp: the execute method of event_add.asp.
#include "events/event_add.h"

#include "events/event_form.h"

namespace pelko {
namespace {

constexpr int kNewEventMenuItem = 3;

}  // namespace

void cevent_add::Execcevent_add() {
  frame_.LoginGuard();
  frame_.DbConnect();
  frame_.SkinSelect();
  frame_.UrlPrefix();
  frame_.RightsLookup();
  frame_.LanguagePick();
  frame_.TextLoad();
  frame_.AccessGuard(kNewEventMenuItem);
  frame_.TitleWrite();
  events::HeadScriptTexts(frame_);
  frame_.StyleSheet();
  frame_.PageHeader();
  frame_.NavMenu();
  events::Heading(frame_);
  frame_.RefererToken("event_add.asp_x");
  Form();
  frame_.Closing();
}

void cevent_add::Form() { events::WriteEventForm(frame_, {}, frame_.RightHolds(kNewEventMenuItem, "I")); }

}  // namespace pelko
