// src/reservations/reservation_add.h: reservation_add.asp, the form for a new reservation.
//
// Page class `creservation_add` (ProgID Pelko.creservation_add): the form with which a member
// books one or more items, or enters a calendar comment, for a period that may repeat. It works
// out the requester and the defaults (the latest reservation, the link's day and time, or the
// values of a re-post), then writes the name, period, recurrence, event, item and notes rows.
// It posts to reservation_add_reply.asp, or to itself with `repeat` to show the recurrence rows.
// Changes nothing in the database. Layer: reservations subsystem (Pelko).
#pragma once

#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/page.h"
#include "reservations/form_choices.h"

namespace pelko {

class creservation_add : public Page {
 public:
  void Execcreservation_add();

 private:
  void HeadScriptTexts();
  void FormDefaults();
  void LastReservationDefaults();
  void RepostDefaults();
  void EndDefault();
  void FormHead();
  void NameField();
  void PeriodSelects();
  void PeriodRow(bool start);
  void RecurrenceRows();
  void EventList();
  void ItemList();
  void FormFoot();

  // One option of a list, written once per option: the "selected option" or "option" run with
  // each value after its next block (the cursor stays; the list's caller skips its runs).
  void Option(bool selected, std::initializer_list<FormedValue> values);
  // A list of numbers first..last (step), the selected one equal to `selected` as text.
  void NumberOptions(int first, int last, int step, bool two_digits, const std::string& selected);
  void YearOptions(const std::string& selected);

  Frame frame_;
  bool repeat_shown_ = false;  // the recurrence rows are shown
  reservations::Requester requester_;
  std::string default_name_, default_item_, default_event_, default_notes_;
  std::string start_day_, start_month_, start_year_, start_hour_, start_minute_;
  std::string end_day_, end_month_, end_year_, end_hour_, end_minute_;
  StoredMarkup row_colour_a_ = "";
  StoredMarkup row_colour_b_ = "";
};

}  // namespace pelko
