// src/calendar/calendar.h: the calendar page `calendar.asp` (class ccalendar).
//
// Opens with the frame's steps in the calendar's own order, reads the request state, works out
// what the viewer may see, reads the shown period's rows once, writes the one view the request
// names (twelve views in six sections), the view chooser and the footer, sends the page-view
// notice once per session and closes. The answer is kept (frame/kept_answers.h) under what the
// view shows: the request's query and the one request header a view reads (the User-Agent's
// Opera 6 test), and, for a viewer who sees only part of the club's rows, who he is; for every
// other member the group's one view, with his own entries' marks (own_entries.h), the session's
// link key and the page's foot (his name) written per request. It is sent as kept while nothing
// it shows has changed: the page's steps before the view (guards, rights, language) and after it
// (the page-view notice, the session log) run for a kept answer too. Layer: calendar pages (Pelko).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "calendar/viewer.h"
#include "frame/frame.h"
#include "frame/frame_cache.h"
#include "frame/kept_answers.h"
#include "frame/page.h"

namespace pelko {

namespace calendar {
struct CalendarContext;
class OwnEntries;
}  // namespace calendar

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
  std::string ViewKey() const;
  void WriteLinkKey();
  void OwnMarksAndClosing(const calendar::OwnEntries* own);
  void Closing();
  void CloseCalendarSettings();

  Frame frame_;
  Kept<KeptRow> calendar_settings_;  // the calendar settings row, until the closing lets it go
  std::unique_ptr<calendar::CalendarContext> page_;
  calendar::Viewer viewer_;  // read after the guards, before the kept answer's key
  bool old_opera_ = false;   // the User-Agent's test that the day view reads
  std::optional<KeptAnswerUse> kept_answer_;
};

}  // namespace pelko
