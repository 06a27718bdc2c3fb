// src/calendar/entry_parts.h: pieces that every view writes for a listed entry.
//
// The time of day of an entry's start or end, the queue number of a waiting reservation, and the
// font blocks of an entry (the public account's carry the reservation font colour).
// Layer: calendar pages (Pelko).
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "platform/value/variant.h"

namespace pelko::calendar {

struct CalendarContext;
struct Comment;
struct Reservation;

// "HH:MM" of a date and time.
std::string ShortTime(vb::DateTime date);
// The reservation waits behind another (QueueNr greater than 1).
bool IsWaiting(const Reservation& reservation);
// The entry's font: blocks first..first+3 with the reservation font, size and colour for the
// public account, else blocks first+4..first+6 with font and size.
void EntryFont(const CalendarContext& page, int first);
// An entry's opening, blocks first..first+7: its colour, its detail text (a script string; a
// comment has none), its rights letters, and when there are any its action values (ID, letters,
// series id).
void ReservationHead(const CalendarContext& page, const Reservation& reservation, int first);
void CommentHead(const CalendarContext& page, const Comment& comment, const vb::Variant& colour, int first);

// Output written once and then copied, by a key the caller chooses. The time grids key an entry
// by reservation: a reservation stands in every slot it touches, in the same bytes but for the
// blocks that depend on the slot, which make part of the key (reservation index times four plus
// those blocks' flags). The month views key the runs every entry of the page writes alike (the
// entry's opening blocks, its font). A first writing leaves the block cursor past every block of
// an entry, so that a copy writes them as they were written.
class EntryReplay {
 public:
  explicit EntryReplay(const CalendarContext& page) : page_(page) {}
  template <class Write>
  void Entry(std::size_t key, const Write& write) {
    if (const auto found = written_.find(key); found != written_.end()) return Again(found->second);
    const std::size_t from = Length();
    write();
    written_.emplace(key, Since(from));
  }

 private:
  void Again(const std::string& bytes) const;
  std::size_t Length() const;
  std::string Since(std::size_t from) const;

  const CalendarContext& page_;
  std::unordered_map<std::size_t, std::string> written_;
};

}  // namespace pelko::calendar
