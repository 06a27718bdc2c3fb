// src/calendar/calendar.h: the calendar page `calendar.asp` (class ccalendar).
//
// Opens with the frame's steps in the calendar's own order, reads the request state, works out
// what the viewer may see, reads the shown period's rows once, writes the one view the request
// names (twelve views in six sections), the view chooser and the footer, sends the page-view
// notice once per session and closes. The answer is kept (frame/kept_answers.h) under the
// request's query, and sent as kept while nothing it shows has changed: the page's steps before
// the view (guards, rights, language) and after it (the page-view notice, the session log) run
// for a kept answer too. Layer: calendar pages (Pelko).
#pragma once

#include <memory>
#include <optional>

#include "frame/frame.h"
#include "frame/frame_cache.h"
#include "frame/kept_answers.h"
#include "frame/page.h"

namespace pelko {

namespace calendar {
struct CalendarContext;
}

class ccalendar : public Page {
 public:
  ccalendar();
  ~ccalendar() override;
  void Execccalendar();

 private:
  void Opening();
  void SendKeptAnswer();
  void PageOpening();
  void PageHead();
  void Title();
  void PageHeading();
  void Prologue();
  void ReadViewer();
  void ScriptTexts();
  void VisibilityAndRows();
  void HeaderAndDetailsSwitch();
  void ViewSections();
  void ViewChooserAndFooter();
  void NavigationWords();
  void Closing();
  void CloseCalendarSettings();

  Frame frame_;
  Kept<KeptRow> calendar_settings_;  // the calendar settings row, until the closing lets it go
  std::unique_ptr<calendar::CalendarContext> page_;
  std::optional<KeptAnswerUse> kept_answer_;
};

}  // namespace pelko
