// src/calendar/calendar_context.h: what every calendar view reads: the page state of one request.
//
// The frame (blocks, texts, settings row), the writer, the request state, the viewer, the
// calendar settings values and the rows read for the shown period. Computed once by the page's
// prologue and only read by the views. Layer: calendar pages (Pelko).
#pragma once

#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calendar/calendar_data.h"
#include "calendar/entry_facts.h"
#include "calendar/heading_tables.h"
#include "calendar/request_state.h"
#include "calendar/viewer.h"
#include "frame/frame.h"
#include "frame/frame_cache.h"
#include "frame/page_writer.h"

namespace pelko {
struct KeptTexts;
}

namespace pelko::calendar {

// The member or item details that a row view's headings refer to (data-info), written once per
// page after the view (WriteShownHeadings): the labels of their rows once, then each member's or
// item's values, named by the kind's letter ("m" member, "i" item) and the row's place.
struct ShownHeadings {
  std::string letter;                                           // "m" or "i"; "" when no heading showed details
  Kept<KeptTexts> labels;                                       // the label texts (user_add or item_add)
  std::vector<int> label_order;                                 // the labels of every detail row, in their order
  std::vector<std::pair<std::string, Kept<DetailRows>>> shown;  // by name, in order
  std::unordered_set<std::string> names;
  // The name of a heading's details, added once.
  const std::string& Refer(std::size_t row, Kept<DetailRows> rows) {
    std::string name = letter + std::to_string(row);
    if (names.insert(name).second) shown.emplace_back(name, std::move(rows));
    return *names.find(name);
  }
};

// The calendar settings values the views write and the switches they test.
struct CalendarLook {
  // The look values of the calendar settings row in their page form (frame/setting_forms.h: a
  // colour only when it is one, a size only as a number, a font list).
  StoredMarkup weekday_font = "", weekday_font_size = "", weekday_font_color = "", weekday_background_color = "";
  StoredMarkup date_font = "", date_font_size = "", date_font_color = "", date_background_color = "";
  StoredMarkup reservation_font = "", reservation_font_size = "", reservation_font_color = "";
  StoredMarkup cell_width = "", cell_height = "", cell_background_color = "", border_size = "", border_color = "",
               font_color = "";
  int first_day = 1;  // 1 = Sunday .. 7
  bool abbreviate_days = false;
  bool abbreviate_months = false;
  bool reservation_display = false;
};
CalendarLook ReadCalendarLook(const KeptRow& row);

struct CalendarContext {
  explicit CalendarContext(Frame& page_frame) : frame(page_frame), out(page_frame.Out) {}

  Frame& frame;
  const PageWriter& out;
  RequestState state;
  Viewer viewer;
  CalendarLook look;
  bool english = false;  // the settings row's English_Date_Format
  ReservationList reservations;
  std::vector<EntryFacts> facts;            // of each reservation, in their order
  std::deque<ReservationTexts> made_texts;  // those of reservations read without them (facts)
  mutable std::vector<bool> shown;          // of each reservation: a view wrote an entry of it
  std::vector<Comment> comments;
  EventColours events;
  MonthMarks marks;
  mutable ShownHeadings headings;  // the member and item details the row headings refer to

  // The cursor placed at the label blocks ("label event", after the page's last block: written
  // inside the views), found once per request; each label writes them with a copy of it.
  BlockCursor labels;

  // The run "block, value, block, value, ...": writes each block from where the cursor stands,
  // followed by its value.
  void Run(BlockCursor& at, std::initializer_list<FormedValue> values) const;
  // A page text written into an attribute that the page's script reads, as a script string
  // held it: its stored-text markers decoded (DecodeStoredTextForScript), HTML-escaped once.
  void AttributeText(const vb::Variant& text) const;
  // Writes the settings row's column in its page form (Frame::Setting).
  void WriteSetting(std::string_view column) const;
  vb::Variant Setting(std::string_view column) const { return frame.SettingValue(column); }
  // The size of the navigation's date field: the skin's font size (0 when it is no number) + 11.
  vb::Variant DateFieldSize() const;

  // Weekday w (1 = Sunday): page text 2w when days are abbreviated, else 2w + 1, as stored
  // (WeekdayName) or read as data (WeekdayText).
  StoredMarkup WeekdayName(int weekday) const;
  const std::string& WeekdayText(int weekday) const;
  // Month m: month text 2m when `abbreviated`, else 2m − 1 ("" outside the months).
  StoredMarkup MonthName(int month, bool abbreviated) const;
  // The shade of each day's column of the month (slot d for day d): white in the odd weeks of
  // the year, else the date background.
  std::vector<StoredMarkup> WeekShades() const;
  // The name of the add links (page text 37 as text, Frame::Name) for a viewer who may add, else
  // "": made once per request (every slot of a grid writes it).
  const StoredMarkup& AddCaption() const;
  // The place of one of `reservations` in their list, and its facts.
  std::size_t Index(const Reservation& reservation) const {
    return static_cast<std::size_t>(&reservation - reservations.data());
  }
  const EntryFacts& Facts(const Reservation& reservation) const { return facts[Index(reservation)]; }
  // Whether a view wrote an entry of the reservation (its detail text is then written once).
  void MarkShown(const Reservation& reservation) const { shown[Index(reservation)] = true; }
  bool WasShown(const Reservation& reservation) const { return shown[Index(reservation)]; }
  // The event colour of a reservation (EventColourMap).
  const std::string& EventColour(const Reservation& reservation) const { return Facts(reservation).event_colour; }

 private:
  mutable std::optional<StoredMarkup> add_caption_;
};

}  // namespace pelko::calendar
