// src/settings/calendar_settings.h: calendar_settings.asp, the form of the calendar settings.
//
// Page class `ccalendar_settings` (ProgID Pelko.ccalendar_settings): the one Calendar_Settings
// row for editing (guard "V" on menu item 13): three switches, the first weekday, the page title,
// colours, fonts, sizes, cell and border, and the header and footer of the session language; the
// save button needs "U". Issues the token "calendar_settings.asp_x"; announces the view once per
// session. Layer: settings subsystem (Pelko).
#pragma once

#include <initializer_list>
#include <string_view>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "platform/db/recordset.h"

namespace pelko {

class ccalendar_settings : public Page {
 public:
  void Execccalendar_settings();

 private:
  void Rows(const db::Recordset& row);
  void CheckRow(std::string_view colour, std::initializer_list<FormedValue> label, const vb::Variant& value);
  void FirstDayRow(const vb::Variant& stored);
  void ValueRow(std::string_view colour, std::initializer_list<FormedValue> label, const vb::Variant& value);
  void SubmitPart();

  Frame frame_;
  mail::Notifier notifier_{frame_};
};

}  // namespace pelko
