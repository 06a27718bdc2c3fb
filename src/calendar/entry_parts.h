// src/calendar/entry_parts.h: pieces that every view writes for a listed entry.
//
// The time of day of an entry's start or end, the queue number of a waiting reservation, and the
// font blocks of an entry (the public account's carry the reservation font colour).
// Layer: calendar pages (Pelko).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/value/variant.h"

namespace pelko {
class BlockCursor;
}

namespace pelko::calendar {

struct CalendarContext;
struct Comment;
struct Reservation;

// "HH:MM" of a date and time.
std::string ShortTime(vb::DateTime date);
// A reservation's slot of the palette (PaletteColour): the page's style sheet gives each slot's
// colour to the class "p<slot>", so an entry names its slot.
int PaletteSlot(long long id);
// The reservation waits behind another (QueueNr greater than 1).
bool IsWaiting(const Reservation& reservation);
// Each of these writes a run of blocks with the cursor `at` (the entry's pass), which moves to
// the run's first block, the first from where it stands that carries the run's name, and on
// through the run.
// The entry's font: the four blocks from "public font" for the public account (whose entries
// take the reservation font colour), else the three from "font"; the font and size stand once
// in the page's style sheet.
void EntryFont(const CalendarContext& page, BlockCursor& at);
// The queue number of a waiting reservation, four blocks from "queue" (its font stands once in
// the page's style sheet, like the entries').
void QueueNumber(const CalendarContext& page, BlockCursor& at, const Reservation& reservation);
// An entry's opening, from block "head" to "head close" and two blocks after it: its colour (a
// reservation's palette slot, a comment's colour), its ID (by which a reservation finds its
// detail text), its rights letters, and when there are any its series id unless it is 0 (none).
// A reservation is marked shown, so that the page writes its detail text once
// (WriteShownDetails); ReservationHeadOnly writes the same opening for a view whose entries
// carry their detail text themselves (the month by week view), and the page's detail texts
// leave the reservation out.
void ReservationHead(const CalendarContext& page, BlockCursor& at, const Reservation& reservation);
void ReservationHeadOnly(const CalendarContext& page, BlockCursor& at, const Reservation& reservation);
void CommentHead(const CalendarContext& page, BlockCursor& at, const Comment& comment, const vb::Variant& colour);
// The detail text of every reservation a view showed, once each, in the page's list order: one
// element a reservation, named by its ID (the template's blocks "detail" to "detail end").
void WriteShownDetails(const CalendarContext& page);
// The member or item details that the row headings refer to, once each (blocks "heading" to
// "heading end"): first the labels in a table named by the kind's letter, then each member's or
// item's values in a table of its name (ShownHeadings), a cell a label, coloured as its value
// list colours the value.
void WriteShownHeadings(const CalendarContext& page);

// Output written once and then copied, by a key the caller chooses. The time grids key an entry
// by reservation: a reservation stands in every slot it touches, in the same bytes but for the
// blocks that depend on the slot, which make part of the key (reservation index times four plus
// those blocks' flags). The month views key the runs every entry of the page writes alike (the
// entry's opening blocks, its font). The writing's blocks are written with the entry's pass
// cursor; a copy leaves that cursor where it stands, and the entry's next block is reached by
// its name (the first from the cursor on that carries it), so that a copy writes the blocks as
// they were written. A copy is taken from where the first
// writing stands in the page's output; keys are small numbers (a place in a list of slots).
class EntryReplay {
 public:
  explicit EntryReplay(const CalendarContext& page) : page_(page) {}
  template <class Write>
  void Entry(std::size_t key, const Write& write) {
    if (key >= written_.size()) written_.resize(key + 1);
    Written& part = written_[key];
    if (part.from != kNotWritten) return Again(part);
    const std::size_t from = Length();
    write();
    part = {from, Length() - from};
  }

 private:
  static constexpr std::size_t kNotWritten = static_cast<std::size_t>(-1);
  struct Written {
    std::size_t from = kNotWritten, length = 0;
  };
  void Again(const Written& part) const;
  std::size_t Length() const;

  const CalendarContext& page_;
  std::vector<Written> written_;
};

// The copies a time grid writes (the day view's rows, the month by half-hour and by hour views'
// cells): each reservation's entry (by its place and marks), its opening (by its place: the same
// in each of its entries), and the font that every entry writes alike.
struct TimeGridCopies {
  explicit TimeGridCopies(const CalendarContext& page) : entries(page), heads(page), font(page) {}
  EntryReplay entries;
  EntryReplay heads;
  EntryReplay font;
};

// The slot of a time grid an entry is written in: its first and last minute (in seconds), and
// whether it is the grid's first or last row (where the marks of an entry begun before or going
// on after the shown day stand).
struct GridSlot {
  long long from = 0, to = 0;
  bool first_row = false, last_row = false;
};

// A reservation's entry in one slot of a time grid, from the slot's cursor on: its opening
// (ReservationHead's), "after head", the mark "begun mark" of an entry begun on an earlier day,
// "after begun mark", the queue number (QueueNumber's), the font (EntryFont's), "label end", the
// mark "goes on mark" of an entry that goes on to a later day, "after goes on mark" and
// "entry end". Its label stands in the first slot that shows it; the page's script shows it in
// the further slots too, in a label of their own where a further slot has none (a further slot
// writes its label only to hold the end mark).
void TimeGridEntry(const CalendarContext& page, const BlockCursor& slot_cursor, TimeGridCopies& copies,
                   const Reservation& reservation, const GridSlot& slot);

}  // namespace pelko::calendar
