// src/events/event_form.h: the event form that the entry page and the edit page share.
//
// The page head's two texts for the form's script (page texts 7 and 8), the heading (the menu
// colour, the skin's font and page text 1), the rows (name, colour, excluded groups; a row
// shows when its label, page text 2, 3 or 4, is set; shown rows alternate the bright and dark
// cell colours), page text 5 and the submit part (page text 6). The entry form writes it empty,
// the edit form with the stored event. Layer: events subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace pelko {
class Frame;
}

namespace pelko::events {

// What the form shows: the name, the stored colour (to be selected) and the Disabled list.
struct EventFormValues {
  std::string name;
  std::string colour;
  std::string disabled;
};

// The opening of both event forms, up to and with the heading: the frame's steps before the
// guard, the access guard of the page's row, the head with page texts 7 and 8 as data
// attributes (the entry form's template takes them as the empty-name message and the question
// before leaving, the edit form's the other way round: the text store carries the entry form's
// two texts into the edit form's rows crossed), the menu, and the heading (Menu_Color, Font,
// Font_Size, page text 1).
void FormOpening(Frame& frame);
// The rows, page text 5, the submit part when `may_submit`, the form's end.
void WriteEventForm(Frame& frame, const EventFormValues& values, bool may_submit);

// Whether one entry of the colour list (a value that ColourChoiceOf reads) offers `colour`.
bool ColourOffered(db::Connection& connection, std::string_view colour);

// Whether the colour `offered` by an entry of the colour list is the stored colour `stored`
// (letter case and the blanks around the stored colour do not count). An empty colour is none.
bool IsStoredColour(std::string_view offered, std::string_view stored);

}  // namespace pelko::events
