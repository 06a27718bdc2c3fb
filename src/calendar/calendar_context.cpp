// src/calendar/calendar_context.cpp: the calendar's page state helpers.
#include "calendar/calendar_context.h"

#include "calendar/script_text.h"
#include "frame/setting_forms.h"
#include "frame/yes_no.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"

namespace pelko::calendar {
namespace {

// A look value of the row in its page form (a colour, a number, a font list).
StoredMarkup Look(const KeptRow& row, std::string_view column) { return SettingMarkup(column, row.Field(column)); }

}  // namespace

// Look columns pass through SettingMarkup under their own column name, while the switches at the
// end are reduced to bools by IsYes.
CalendarLook ReadCalendarLook(const KeptRow& row) {
  CalendarLook look;
  look.weekday_font = Look(row, "Weekday_Font");
  look.weekday_font_size = Look(row, "Weekday_Font_Size");
  look.weekday_font_color = Look(row, "Weekday_Font_Color");
  look.weekday_background_color = Look(row, "Weekday_Background_Color");
  look.date_font = Look(row, "Date_Font");
  look.date_font_size = Look(row, "Date_Font_Size");
  look.date_font_color = Look(row, "Date_Font_Color");
  look.date_background_color = Look(row, "Date_Background_Color");
  look.reservation_font = Look(row, "Reservation_Font");
  look.reservation_font_size = Look(row, "Reservation_Font_Size");
  look.reservation_font_color = Look(row, "Reservation_Font_Color");
  look.cell_width = Look(row, "Cell_Width");
  look.cell_height = Look(row, "Cell_Height");
  look.cell_background_color = Look(row, "Cell_Background_Color");
  look.border_size = Look(row, "Border_Size");
  look.border_color = Look(row, "Border_Color");
  look.font_color = Look(row, "Font_Color");
  const vb::Variant first_day = row.Field("First_Day");
  // A value that is no number falls back to 1, and so does a number outside 1 to 7. The range is
  // tested before the cast, which drops the fraction: 6.9 gives 6, but 7.5 gives 1.
  const double day = first_day.IsNumber() ? vb::CDbl(first_day) : 1;
  look.first_day = day >= 1 && day <= 7 ? static_cast<int>(day) : 1;
  look.abbreviate_days = IsYes(row.Field("Abbreviate_Days"));
  look.abbreviate_months = IsYes(row.Field("Abbreviate_Months"));
  look.reservation_display = IsYes(row.Field("Reservation_Display"));
  return look;
}

vb::Variant CalendarContext::DateFieldSize() const {
  // Val reads the leading number of the text, so a font size of 12 gives a field size of 23.
  return vb::Variant(vb::Val(frame.Setting("Font_Size").ToText()) + 11);
}

// The cursor is taken by reference, so the caller goes on from the block before the last value. A
// block that closes the run is left for the caller to write.
void CalendarContext::Run(BlockCursor& at, std::initializer_list<FormedValue> values) const {
  for (const FormedValue& value : values) {
    at.Next();
    out.Write(value);
  }
}

void CalendarContext::AttributeText(const vb::Variant& text) const { out.Text(DecodeStoredTextForScript(text)); }

void CalendarContext::WriteSetting(std::string_view column) const { out.Markup(frame.Setting(column)); }

StoredMarkup CalendarContext::WeekdayName(int weekday) const {
  // Sunday (1) reads text 2 or 3 and Saturday (7) text 14 or 15. WeekdayText has to use the same
  // numbering.
  return frame.Name(look.abbreviate_days ? 2 * weekday : 2 * weekday + 1);
}

const std::string& CalendarContext::WeekdayText(int weekday) const {
  return frame.TextValue(look.abbreviate_days ? 2 * weekday : 2 * weekday + 1);
}

StoredMarkup CalendarContext::MonthName(int month, bool abbreviated) const {
  const int slot = abbreviated ? 2 * month : 2 * month - 1;
  // The test comes before the cast to an unsigned index, where a negative slot would turn into a
  // huge one. Month 0 gives slot 0 or -1 and is refused.
  if (slot < 1 || slot >= static_cast<int>(frame.MonthNames.size())) return "";
  return frame.MonthNames.Markup(static_cast<std::size_t>(slot));
}

std::vector<StoredMarkup> CalendarContext::WeekShades() const {
  // One slot more than there are days, so that a day number is its own index; slot 0 stays "".
  std::vector<StoredMarkup> shades(static_cast<std::size_t>(state.month_length) + 1, "");
  for (int d = 1; d <= state.month_length; ++d) {
    // The week is counted without regard to look.first_day, as the call passes no first weekday.
    const bool odd_week = vb::DatePart("ww", vb::DateSerial(state.year_number, state.month_number, d)) % 2 == 1;
    shades[static_cast<std::size_t>(d)] = odd_week ? StoredMarkup("#FFFFFF") : look.date_background_color;
  }
  return shades;
}

const StoredMarkup& CalendarContext::AddCaption() const {
  // The optional tells "not made yet" from a caption that is "". The viewer must be settled before
  // the first call, since a later change to it no longer alters the caption.
  if (!add_caption_) add_caption_.emplace(viewer.CanAdd() ? frame.Name(37).AsText() : StoredMarkup(""));
  return *add_caption_;
}

}  // namespace pelko::calendar
