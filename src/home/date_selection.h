// src/home/date_selection.h: date_selection.asp, the day overview: every reservation that touches one day.
//
// Page class `cdate_selection` (ProgID Pelko.cdate_selection), opened from the calendar's day
// links with `date`. A bare page in the calendar's look (Calendar_Settings): heading with the
// day, then one entry per reservation the member may see, with person, item and event (each a
// link to its edit form when the member may see that row), the time span on the day, the notes
// and a waiting reservation's queue position. It refuses the public calendar account and
// changes nothing. Layer: home pages (Pelko).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/page.h"
#include "platform/value/variant.h"

namespace db {
class Recordset;
}

namespace pelko {

class cdate_selection : public Page {
 public:
  void Execcdate_selection();

 private:
  // The calendar's look values in their page form (frame/setting_forms.h), read once per request.
  struct Look {
    StoredMarkup Page_Title = "", Background_Color = "", Font_Color = "", Border_Color = "", Border_Size = "",
                 Weekday_Background_Color = "", Weekday_Font = "", Weekday_Font_Size = "", Weekday_Font_Color = "",
                 Date_Background_Color = "", Reservation_Font = "", Reservation_Font_Size = "",
                 Reservation_Font_Color = "";
    vb::Variant Abbreviate_Months;
  };
  // The cells of one entry; a cell that is not set leaves its section out.
  struct Cells {
    std::optional<std::string> person_id;  // Users.ID of the person link (when Restrict_Reservation)
    bool person = false;
    std::optional<vb::Variant> item_id;
    std::string item_colour;
    std::optional<vb::Variant> event_id;
    vb::Variant event_colour;
  };

  void Opening();
  void ReadLook();
  void Heading();
  void Title();
  void DayList();
  void Entry(const db::Recordset& row);
  Cells LookUps(const db::Recordset& row);
  void Link(BlockCursor& pass, const vb::Variant& id, const vb::Variant& value,
            const std::optional<vb::Variant>& colour = std::nullopt);
  void SectionHead(BlockCursor& pass, std::string_view name, int label, bool colour_before_value);
  void EmptyDay();
  void Closing();

  Look look_;
  std::optional<vb::DateTime> day_;
  bool empty_day_ = true;
  Frame frame_;
};

}  // namespace pelko
