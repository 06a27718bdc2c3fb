// src/settings/calendar_settings_reply.h: calendar_settings_reply.asp, the calendar settings store.
//
// Page class `ccalendar_settings_reply` (ProgID Pelko.ccalendar_settings_reply): stores what the
// calendar settings form posts (token "calendar_settings.asp_x", "V" and "U" on menu item 13) into
// the one Calendar_Settings row, the header and footer into the session language's columns; a
// first weekday that is no whole number from 1 to 7, or a value not of its column's kind (a
// colour, a font list, a number in the range the calendar can show), stores nothing and says so,
// naming the field by the form's label (and a number's range), and so does a missing row. Lists
// the changed values for the update notification, which names no category of informed users.
// Layer: settings subsystem (Pelko).
#pragma once

#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "platform/value/variant.h"

namespace pelko {

class ccalendar_settings_reply : public Page {
 public:
  void Execccalendar_settings_reply();

 private:
  enum class Outcome { kStored, kFirstDayNoNumber, kNotANumber, kNotOfItsKind, kNoRow };

  Outcome CalendarSettingsStore();
  Outcome FieldsFit();
  static int OutcomeText(Outcome outcome);
  std::vector<vb::Variant> ReadRow();

  Frame frame_;
  mail::Notifier notifier_{frame_};
  std::vector<vb::Variant> kept_;
  int refused_label_ = 0;      // the form's text naming the refused field; 0 for none
  std::string refused_range_;  // " (1–7)": the numbers the refused number field takes
};

}  // namespace pelko
