// src/settings/calendar_settings_reply.cpp: the execute method of calendar_settings_reply.asp.
#include "settings/calendar_settings_reply.h"

#include <string>

#include "frame/missing_row.h"
#include "frame/setting_forms.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "settings/calendar_settings_fields.h"
#include "settings/change_lines.h"
#include "settings/refused_field.h"

namespace pelko {
namespace {

constexpr std::size_t kFields = 25;

std::string Posted(std::string_view name) { return TrimBlanks(Frame::RequestValue(name).ToText()); }

}  // namespace

void ccalendar_settings_reply::Execccalendar_settings_reply() {
  frame_.OpeningBeforeGuard();
  frame_.RefererGuard("calendar_settings.asp_x");
  const Outcome outcome = CalendarSettingsStore();
  const bool stored = outcome == Outcome::kStored;
  if (stored) notifier_.UpdatePoint(mail::kAboutNobody, [&] { return settings::ChangeLines(kept_, ReadRow()); });
  frame_.Blocks.SkipTo("head");  // past the notification's blocks when nothing was stored
  frame_.HeadAndMenu();
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Menu_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Text(1)),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(OutcomeText(outcome))), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size"))});
  if (stored) frame_.Out.Markup(frame_.Text(3));
  if (refused_label_ != 0) frame_.Out.Markup(frame_.OtherPageText("calendar_settings", refused_label_));
  if (!refused_range_.empty()) frame_.Out.Text(refused_range_);
  frame_.Closing();
}

// Text 2 stored, 4 the first weekday is no number from 1 to 7, 6 a size is no number the calendar
// can show, 7 a colour or font list is none, 5 there is no row to store into.
int ccalendar_settings_reply::OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kStored: return 2;
    case Outcome::kFirstDayNoNumber: return 4;
    case Outcome::kNotANumber: return 6;
    case Outcome::kNotOfItsKind: return 7;
    case Outcome::kNoRow: return 5;
  }
  return 5;
}

// The 25 values of the row in the change list's order ("" for a row that is missing).
std::vector<vb::Variant> ccalendar_settings_reply::ReadRow() {
  db::Recordset row = frame_.Connection().Execute("SELECT " + settings::CalendarColumns(frame_.Language()) +
                                                  " FROM Calendar_Settings" + std::string(kCalendarSettingsWhere));
  std::vector<vb::Variant> values;
  if (row.Eof()) return values;
  for (std::size_t i = 0; i < kFields; ++i) values.push_back(row.Field(static_cast<int>(i)));
  return values;
}

// The first value field that is not empty nor of its column's kind, named by its label (a number
// also by the range the calendar can show); kStored when every one fits.
ccalendar_settings_reply::Outcome ccalendar_settings_reply::FieldsFit() {
  for (const settings::LabelledField& field : settings::kCalendarLabelledFields) {
    if (FitsSetting(field.name, Posted(field.name))) continue;
    refused_label_ = field.label;
    if (SettingKindOf(field.name) != SettingKind::kNumber) return Outcome::kNotOfItsKind;
    refused_range_ = settings::RangeText(SettingRangeOf(field.name));
    return Outcome::kNotANumber;
  }
  return Outcome::kStored;
}

// The posted values into row ID 1 in one statement; nothing is stored when the first weekday is
// no whole number from 1 to 7 (1 Sunday) or a value is not of its kind, and nothing can be when
// the row is missing.
ccalendar_settings_reply::Outcome ccalendar_settings_reply::CalendarSettingsStore() {
  const std::string first_day = Posted("First_Day");
  if (first_day.size() != 1 || first_day[0] < '1' || first_day[0] > '7') {
    refused_label_ = settings::kFirstDayLabel;
    return Outcome::kFirstDayNoNumber;
  }
  if (const Outcome fit = FieldsFit(); fit != Outcome::kStored) return fit;
  kept_ = ReadRow();
  const std::string language = frame_.Language();
  std::string sql = "UPDATE Calendar_Settings SET ";
  std::vector<vb::Variant> values;
  for (std::string_view field : settings::kCalendarTextFields) {
    sql += std::string(field) + " = ?, ";
    values.emplace_back(Posted(field));
  }
  sql += "Header" + language + " = ?, Footer" + language + " = ?, ";
  values.emplace_back(Posted("Header"));
  values.emplace_back(Posted("Footer"));
  for (std::string_view field : settings::kCalendarSwitches) {
    sql += std::string(field) + " = ?, ";
    values.emplace_back(settings::CheckBoxOn(field));
  }
  sql += "First_Day = ?" + std::string(kCalendarSettingsWhere);
  values.emplace_back(vb::CDbl(vb::Variant(first_day)));
  db::Connection& connection = frame_.Connection();
  connection.ExecuteWith(sql, values);
  return connection.RowsAffected() == 0 ? Outcome::kNoRow : Outcome::kStored;
}

}  // namespace pelko
