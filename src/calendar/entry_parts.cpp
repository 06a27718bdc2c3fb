// src/calendar/entry_parts.cpp: pieces of a listed entry.
#include "calendar/entry_parts.h"

#include <optional>
#include <string_view>

#include "calendar/calendar_context.h"
#include "calendar/detail_text.h"
#include "calendar/label_writer.h"
#include "frame/frame_cache.h"
#include "frame/text_slots.h"
#include "platform/vb/regional.h"

namespace pelko::calendar {

std::string ShortTime(vb::DateTime date) {
  vb::Regional regional = vb::CurrentRegional();
  regional.hours_24 = true;
  return vb::FormatShortTime(date, regional);
}

int PaletteSlot(long long id) { return static_cast<int>(((id % 32) + 32) % 32); }

bool IsWaiting(const Reservation& reservation) {
  return reservation.queue_nr.IsNumber() && vb::CDbl(reservation.queue_nr) > 1;
}

void EntryFont(const CalendarContext& page, BlockCursor& at) {
  // The font, size and (for the public account) colour stand once in the page's style sheet.
  if (page.viewer.IsPublic()) {
    at.JumpTo("public font");
    at.Next();
    at.Next();
    at.Next();
  } else {
    at.JumpTo("font");
    at.Next();
    at.Next();
  }
}

void QueueNumber(const CalendarContext& page, BlockCursor& at, const Reservation& reservation) {
  at.JumpTo("queue");
  at.Next();
  at.Next();
  page.out.Text(reservation.queue_nr);
  at.Next();
}

namespace {

// The rights letters that an entry without any stand for (see site/scripts/calendar.js).
constexpr std::string_view kUsualRights = "UD";

void Head(const CalendarContext& page, BlockCursor& at, const vb::Variant& colour, long long id,
          const std::string& rights, std::string_view series) {
  const PageWriter& out = page.out;
  at.JumpTo("head");
  out.Text(colour);
  at.Next();
  out.Text(std::to_string(id));
  at.Next();
  // Most entries carry both rights: the script takes an entry without rights letters for "UD".
  if (rights != kUsualRights) {
    at.Next();
    out.Text(rights);
    at.Next();
  }
  at.JumpTo("head close");
  // The series id goes with the action links; an entry of no series (0) leaves it out.
  if (rights.empty() || series == "0") return;
  at.Next();
  out.Text(series);
  at.Next();
}

}  // namespace

void ReservationHead(const CalendarContext& page, BlockCursor& at, const Reservation& reservation) {
  page.MarkShown(reservation);
  ReservationHeadOnly(page, at, reservation);
}

void ReservationHeadOnly(const CalendarContext& page, BlockCursor& at, const Reservation& reservation) {
  const EntryFacts& facts = page.Facts(reservation);
  // A reservation of no series (RecurrRefId Null) has the series id "0" (SeriesId) without its
  // texts being read.
  Head(page, at, vb::Variant(PaletteSlot(reservation.id)), reservation.id, facts.rights,
       reservation.recurr_ref_id.IsNull() ? std::string_view("0") : std::string_view(facts.Series()));
}

void CommentHead(const CalendarContext& page, BlockCursor& at, const Comment& comment, const vb::Variant& colour) {
  Head(page, at, colour, comment.id, page.viewer.CommentRights(comment.login_id), SeriesId(comment.recurr_ref_id));
}

void WriteShownDetails(const CalendarContext& page) {
  const PageWriter& out = page.out;
  const BlockCursor& blocks = page.frame.Blocks;
  // A detail text whose ID follows the one before it leaves its ID out; the script counts on.
  std::optional<long long> previous;
  for (const Reservation& reservation : page.reservations) {
    if (!page.WasShown(reservation)) continue;
    const EntryFacts& facts = page.Facts(reservation);
    BlockCursor detail = blocks.Pass();
    if (previous && reservation.id == *previous + 1) {
      detail.Next("next detail");
    } else {
      detail.JumpTo("detail");
      out.Text(std::to_string(reservation.id));
      detail.Next();
    }
    previous = reservation.id;
    WriteDetailText(detail, out, facts.texts->detail, facts.name, facts.item, facts.event);
  }
}

namespace {

// One table of heading details: its name, then a value after each pass over the value blocks.
template <class Values>
void HeadingTable(const BlockCursor& blocks, const PageWriter& out, const std::string& name, const Values& values) {
  BlockCursor table = blocks.Pass();
  table.JumpTo("heading");
  out.Text(name);
  table.Next();
  values(table);
  table.JumpTo("heading end");
}

}  // namespace

void WriteShownHeadings(const CalendarContext& page) {
  const ShownHeadings& headings = page.headings;
  if (headings.shown.empty()) return;
  const PageWriter& out = page.out;
  const BlockCursor& blocks = page.frame.Blocks;
  // The labels, once: a table named by the letter alone.
  TextSlots labels(headings.labels->page.slots.size());
  labels.Load(headings.labels.Owner(), headings.labels->page.slots, headings.labels->page.markup,
              headings.labels->page.count);
  HeadingTable(blocks, out, headings.letter, [&](const BlockCursor& table) {
    for (const int label : headings.label_order) {
      BlockCursor cell = table.Pass();
      cell.Next("value");
      out.Markup(labels.Markup(static_cast<std::size_t>(label)).WithoutColons().Trimmed());
      cell.JumpTo("value end");
    }
  });
  for (const auto& [name, rows] : headings.shown) {
    HeadingTable(blocks, out, name, [&](const BlockCursor& table) {
      for (const DetailRow& row : *rows) {
        BlockCursor cell = table.Pass();
        if (row.colour.empty()) {
          cell.Next("value");
          out.Text(row.value);
          cell.JumpTo("value end");
          continue;
        }
        cell.JumpTo("coloured value");
        out.Text(row.colour);
        cell.Next();
        out.Text(row.value);
        cell.Next();
        cell.Next("value end");
      }
    });
  }
}

void EntryReplay::Again(const Written& part) const { page_.out.WriteAgain(part.from, part.length); }

std::size_t EntryReplay::Length() const { return page_.out.Length(); }

void TimeGridEntry(const CalendarContext& page, const BlockCursor& slot_cursor, TimeGridCopies& copies,
                   const Reservation& reservation, const GridSlot& slot) {
  const bool open = page.Facts(reservation).open;
  const bool begun_before = open && slot.first_row && DayOfSeconds(reservation.start_s) < DayOfSeconds(slot.from);
  const bool goes_on = open && slot.last_row && DayOfSeconds(reservation.end_s) > DayOfSeconds(slot.to);
  const bool repeat = page.WasShown(reservation);
  const std::size_t key = page.Index(reservation) * 8 + (repeat ? 4 : 0) + (begun_before ? 2 : 0) + (goes_on ? 1 : 0);
  copies.entries.Entry(key, [&] {
    BlockCursor at = slot_cursor.Pass();
    copies.heads.Entry(page.Index(reservation), [&] { ReservationHead(page, at, reservation); });
    at.JumpTo("after head");
    if (begun_before) at.JumpTo("begun mark");
    at.JumpTo("after begun mark");
    if (open && page.Facts(reservation).waiting) QueueNumber(page, at, reservation);
    if (!repeat || goes_on) {
      copies.font.Entry(0, [&] { EntryFont(page, at); });
      if (!repeat) WriteReservationLabel(page, reservation);
      at.JumpTo("label end");
      if (goes_on) at.JumpTo("goes on mark");
      at.JumpTo("after goes on mark");
    }
    at.JumpTo("entry end");
  });
}

}  // namespace pelko::calendar
