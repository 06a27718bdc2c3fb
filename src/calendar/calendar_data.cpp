// src/calendar/calendar_data.cpp: reading the calendar's lists, one statement each.
#include "calendar/calendar_data.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <tuple>

#include "calendar/entry_parts.h"
#include "calendar/script_text.h"
#include "calendar/request_state.h"
#include "calendar/viewer.h"
#include "frame/typed_text.h"
#include "frame/colours.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

// The three clauses of OverlapCondition on Date_Start and Date_End, six bound dates. A period
// runs from a day's first second to a day's last, so an entry that encloses it starts and ends on
// different days: the third clause says so too, which lets it read the multi-day index alone
// instead of every entry that ends later.
constexpr std::string_view kOverlapSql =
    "((Date_Start >= ? AND Date_Start <= ?) OR (Date_End >= ? AND Date_End <= ?) OR "
    "(Date_Start < ? AND Date_End > ? AND substr(Date_Start, 1, 10) < substr(Date_End, 1, 10)))";

// Appends from, to three times, matching the six placeholders of kOverlapSql in their order. As
// the dates go behind what the list already holds, placeholders of another condition must stand
// before the overlap clauses in the statement.
void BindOverlap(std::vector<vb::Variant>& parameters, const Period& period) {
  for (int i = 0; i < 3; ++i) {
    parameters.emplace_back(period.from);
    parameters.emplace_back(period.to);
  }
}

// Date_Start and Date_End of a row (columns `first` and `first` + 1) into the entry's dates, days
// and seconds; false when either is no date.
template <class Entry>
bool ReadPeriod(const db::RowView& row, int first, Entry& entry) {
  const std::optional<vb::DateTime> start = row.Date(first);
  const std::optional<vb::DateTime> end = row.Date(first + 1);
  // Both dates are tested before the entry is touched, so a refused row leaves it as it was.
  if (!start || !end) return false;
  entry.start = *start;
  entry.end = *end;
  entry.start_day = DayNumberOf(entry.start);
  entry.end_day = DayNumberOf(entry.end);
  entry.start_s = Seconds(entry.start);
  entry.end_s = Seconds(entry.end);
  return true;
}

// Walks the colour cube of six levels per channel and keeps the brighter mixes. The loop order
// fixes which id gets which colour, so changing it recolours every reservation.
std::array<std::string, 32> MakePalette() {
  std::array<std::string, 32> palette;
  std::size_t place = 0;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int b = 0; b <= 5; ++b) {
    for (int g = 0; g <= 5; ++g) {
      for (int r = 0; r <= 5; ++r) {
        // Products of at least 40 occur for exactly 32 of the triples, which fills the palette;
        // the test of place keeps the writes in bounds if the threshold is lowered. A channel at
        // level 0 or 1 never passes, since the other two reach 25 at most.
        if (r * g * b < 40 || place >= palette.size()) continue;
        std::string colour = "#";
        // Level n becomes the hex digit 3n written twice. The first colour kept is r 5, g 4, b 2
        // (product 40), which gives "#FFCC66".
        for (const int channel : {r, g, b}) colour.append(2, kHex[3 * channel]);
        palette[place++] = colour;
      }
    }
  }
  return palette;
}

}  // namespace

// Rounds to the nearest second instead of cutting off, so a serial a hair below a full second does
// not slip to the one before. A serial of 1.5 gives 129600.
long long Seconds(vb::DateTime date) { return std::llround(date.serial * 86400.0); }

// Rounds down for negative times too, where plain division would round towards zero: -1 gives day
// -1, not 0, and -86400 also gives -1, while -86401 gives -2.
long long DayOfSeconds(long long seconds) { return seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400); }

bool Overlaps(long long start, long long end, long long from, long long to) {
  // The strict comparisons of the last clause lose nothing, because an entry that starts at from
  // or ends at to is already caught by the first two. An entry that ends exactly at from counts as
  // overlapping.
  return (start >= from && start <= to) || (end >= from && end <= to) || (start < from && end > to);
}

std::string SeriesId(const vb::Variant& recurr_ref_id) {
  // Null is tested before the text is taken, and a value of blanks only is trimmed to nothing and
  // so becomes "0" as well.
  const std::string id = recurr_ref_id.IsNull() ? std::string() : vb::Trim(recurr_ref_id.ToText());
  return id.empty() ? "0" : id;
}

namespace {

// Whether two values are alike in kind and value (a Double to the bit: "=" would call 1 and "1"
// or 0 and -0 equal, which write apart).
bool Alike(const vb::Variant& a, const vb::Variant& b) {
  // The types must agree first, because each case below reads both values with the getter of that
  // one type.
  if (a.Type() != b.Type()) return false;
  switch (a.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: return true;
    case vb::VarType::Boolean: return a.BoolValue() == b.BoolValue();
    case vb::VarType::Integer: return a.IntegerValue() == b.IntegerValue();
    case vb::VarType::Long: return a.LongValue() == b.LongValue();
    case vb::VarType::Double:
      return std::bit_cast<std::uint64_t>(a.DoubleValue()) == std::bit_cast<std::uint64_t>(b.DoubleValue());
    case vb::VarType::Date:
      return std::bit_cast<std::uint64_t>(a.DateValue().serial) == std::bit_cast<std::uint64_t>(b.DateValue().serial);
    case vb::VarType::String: return a.TextValue() == b.TextValue();
  }
  return false;
}

// Whether `a` holds every value of `b` that its texts depend on (and its ID): the same row read again.
bool SameRow(const Reservation& a, const Reservation& b) {
  const auto same_date = [](vb::DateTime x, vb::DateTime y) {
    return std::bit_cast<std::uint64_t>(x.serial) == std::bit_cast<std::uint64_t>(y.serial);
  };
  // login_id and qtimer are not compared, so a row that differs only in these keeps its old texts.
  // A further field used by WorkOutTexts has to be added here, or outdated texts would be reused
  // after it changes.
  return a.id == b.id && same_date(a.start, b.start) && same_date(a.end, b.end) && Alike(a.name, b.name) &&
         Alike(a.sign, b.sign) && Alike(a.event, b.event) && Alike(a.notes, b.notes) && Alike(a.queue_nr, b.queue_nr) &&
         Alike(a.recurr_ref_id, b.recurr_ref_id);
}

}  // namespace

bool ReadReservationRow(const db::RowView& row, int first, Reservation& reservation, const Reservation* before) {
  // The dates are the last two of the eleven columns, first + 9 and first + 10. Reading them first
  // means a row without a period is refused before any other field is set.
  if (!ReadPeriod(row, first + 9, reservation)) return false;
  reservation.id = static_cast<long long>(vb::CDbl(row.Value(first)));
  reservation.login_id = row.Value(first + 1);
  reservation.name = row.Value(first + 2);
  reservation.sign = row.Value(first + 3);
  reservation.event = row.Value(first + 4);
  reservation.notes = row.Value(first + 5);
  reservation.queue_nr = row.Value(first + 6);
  reservation.recurr_ref_id = row.Value(first + 7);
  const vb::Variant qtimer = row.Value(first + 8);
  // A QTimer that is Null or no number counts as 0.
  reservation.qtimer = qtimer.IsNumber() ? vb::CDbl(qtimer) : 0;
  // This has to follow the assignments above, since both SameRow and WorkOutTexts read the
  // finished fields. Reused texts are shared through the pointer, not copied, which is sound
  // because they are const.
  if (before != nullptr && before->texts && SameRow(reservation, *before)) {
    reservation.texts = before->texts;
  } else {
    reservation.texts = std::make_shared<const ReservationTexts>(WorkOutTexts(reservation));
  }
  return true;
}

ReservationTexts WorkOutTexts(const Reservation& reservation) {
  const auto key = [](const vb::Variant& value) { return value.IsNull() ? std::string() : vb::LCase(value.ToText()); };
  // The values are matched to the members of ReservationTexts by position. Most of them are plain
  // strings, so a changed order here or in the struct would compile and silently swap texts.
  return {ReservationDetailLines(reservation),
          TypedText(reservation.notes),
          SeriesId(reservation.recurr_ref_id),
          ShortTime(reservation.start),
          ShortTime(reservation.end),
          key(reservation.name),
          key(reservation.sign),
          key(reservation.event)};
}

bool BookedBefore(const BookingOrder& a, const BookingOrder& b) {
  using db::OrderCollation;
  // The first pair that differs decides, and later ones are not looked at. With equal QTimer and
  // start, signs "a" and "B" are compared without regard to case, so "a" comes first.
  for (const auto& [x, y, collation] :
       {std::tuple(&a.qtimer, &b.qtimer, OrderCollation::kBinary),
        std::tuple(&a.start, &b.start, OrderCollation::kBinary), std::tuple(&a.sign, &b.sign, OrderCollation::kNoCase),
        std::tuple(&a.name, &b.name, OrderCollation::kNoCase)}) {
    if (const int order = db::OrderCompare(*x, *y, collation); order != 0) return order < 0;
  }
  // The ID settles full ties, so two different rows never count as equal and the order does not
  // depend on how they were read.
  return a.id < b.id;
}

const RowGroups& KeptPeriod::GroupsBy(std::string_view kind) const {
  // The lock is held while the groups are worked out, so requests asking for the same kind at once
  // build them only once. The returned reference outlives the lock because entries are never
  // removed or replaced; it stays valid as long as a KeptPeriod holds the shared rows.
  std::lock_guard<std::mutex> guard(shared_->mutex);
  auto found = shared_->groups.find(kind);
  if (found == shared_->groups.end()) {
    found = shared_->groups.emplace(std::string(kind), GroupRows(shared_->rows, kind)).first;
  }
  return *found->second;
}

// Even an empty list holds a period, because the accessors dereference kept_ without a test. A
// handle given to the other constructor must therefore not be null.
ReservationList::ReservationList() : kept_(std::make_shared<const KeptPeriod>(std::vector<Reservation>())) {}

ReservationList::ReservationList(Kept<KeptPeriod> kept) : kept_(std::move(kept)) {}

std::vector<Comment> ReadComments(db::Connection& connection, const Period& period) {
  std::vector<vb::Variant> parameters;
  BindOverlap(parameters, period);
  std::vector<Comment> result;
  connection.ForEachRow("SELECT ID, Login_Id, Notes, RecurrRefId, Date_Start, Date_End FROM Comments WHERE " +
                            std::string(kOverlapSql) + " ORDER BY Date_Start, Update_Date",
                        parameters, [&](const db::RowView& row) {
                          Comment comment;
                          // Columns 4 and 5 are the dates; a comment lacking either is left out of
                          // the result.
                          if (!ReadPeriod(row, 4, comment)) return;
                          comment.id = static_cast<long long>(vb::CDbl(row.Value(0)));
                          comment.login_id = row.Value(1);
                          comment.notes = row.Value(2);
                          comment.recurr_ref_id = row.Value(3);
                          result.push_back(std::move(comment));
                        });
  return result;
}

namespace {

// The events' rows behind their counter (counted_read.h), by ID; the LEFT JOIN's row without an
// event when the counter is current or there is none.
constexpr std::string_view kEventRowsSql =
    "SELECT c.Counter, e.ID, e.Event, e.Color, e.Login_Id FROM Event_Changes c LEFT JOIN Events e ON e.ID > "
    "CASE WHEN c.Counter = ?1 THEN 9223372036854775807 ELSE -9223372036854775807 END ORDER BY c.rowid, e.ID";

// The kept event rows of a database file.
struct KeptEventRows {
  // Guards slot, which is shared by the connections to the same file; both are handed to ReadKept
  // together.
  std::mutex mutex;
  Counted<EventColours::Rows> slot;
};

// Collects the rows of one run of kEventRowsSql: Add takes each row, then Finish hands the list
// over.
class EventRowsReader {
 public:
  void Add(const db::RowView& row) {
    // A Null ID marks the row that the LEFT JOIN yields when no event matches, which is not an
    // event.
    if (row.IsNull(1)) return;
    const vb::Variant colour = row.Value(3);
    // A Null colour stays Null instead of being made a colour, because MapColour skips such rows
    // and LookupColour answers black for them.
    rows_->push_back({row.Value(2), colour.IsNull() ? colour : vb::Variant(LegibleInk(ValidColour(colour.ToText()))),
                      row.Value(4)});
  }
  // Moves the list out, so it may be called once, after the last Add.
  std::shared_ptr<const EventColours::Rows> Finish() { return std::move(rows_); }

 private:
  std::shared_ptr<EventColours::Rows> rows_ = std::make_shared<EventColours::Rows>();
};

}  // namespace

void EventColours::Read(db::Connection& connection, const CounterSnapshot* counters) {
  KeptEventRows& kept = db::SharedWithFile<KeptEventRows>(connection);
  // Each reader starts a new vector, so rows that another object still holds are not altered by a
  // later read.
  rows_ = ReadKept(kept.mutex, kept.slot, connection, kEventRowsSql, {}, [] { return EventRowsReader(); },
                   {counters, "Events"});
}

const EventColours::Rows& EventColours::All() const& {
  // A static empty list, so that the reference returned before Read stays valid.
  static const Rows kNone;
  return rows_ ? *rows_ : kNone;
}

std::string EventColours::MapColour(const vb::Variant& event) const {
  std::string colour = "#000000";
  if (event.IsNull()) return colour;
  const std::string name = event.ToText();
  for (const Row& row : All()) {
    if (row.event.IsNull() || row.colour.IsNull()) continue;
    // No early exit: a later match replaces an earlier one, and rows with a Null colour were
    // skipped above. If the first match has a colour and the second has Null, the first one's
    // colour stands.
    if (vb::StrComp(row.event.ToText(), name, vb::CompareMode::kText) == 0) colour = vb::Trim(row.colour.ToText());
  }
  return colour;
}

std::string EventColours::LookupColour(const vb::Variant& event) const {
  // Only the name looked for is trimmed; the row's own name is compared as stored.
  const std::string name = vb::Trim(event.ToText());
  for (const Row& row : All()) {
    if (row.event.IsNull() || vb::StrComp(row.event.ToText(), name, vb::CompareMode::kText) != 0) continue;
    // The first match ends the search even when its colour is Null, unlike in MapColour, where a
    // later row could still supply one.
    return row.colour.IsNull() ? std::string("#000000") : vb::Trim(row.colour.ToText());
  }
  return "#000000";
}

const std::string& PaletteColour(long long id) {
  static const std::array<std::string, 32> kPalette = MakePalette();
  // The remainder of a negative id is negative, so 32 is added and the remainder taken again: -1
  // gives 31, and 33 gives 1. The palette is built on the first call.
  return kPalette[static_cast<std::size_t>(((id % 32) + 32) % 32)];
}

}  // namespace pelko::calendar

namespace pelko::calendar {

// Each case leaves its IN subquery open at WHERE; the overlap clauses and the closing bracket are
// added below for all of them. A new Part needs its own case, as select would otherwise stay
// empty.
std::string ReadVisibilityList(db::Connection& connection, Part part, const SqlCondition& filter, const Period& month) {
  std::string select;
  switch (part) {
    case Part::kName:
      // ifnull is needed because joining a Null part would make the whole name Null. The trim
      // removes the blank left by a missing middle name, and the same expression is repeated in
      // the comparison so that the listed value is the one matched.
      select =
          "SELECT DISTINCT trim(ifnull(Lastname, '') || ', ' || ifnull(Firstname, '') || ' ' || "
          "ifnull(Middlename, '')) AS Value FROM Users WHERE " +
          filter.text +
          " AND trim(ifnull(Lastname, '') || ', ' || ifnull(Firstname, '') || ' ' || ifnull(Middlename, '')) "
          "COLLATE NOCASE IN (SELECT Reservation_Name FROM Reservations WHERE ";
      break;
    case Part::kItem:
      select = "SELECT DISTINCT Sign AS Value FROM Aircrafts WHERE " + filter.text +
               " AND Sign IN (SELECT Sign FROM Reservations WHERE ";
      break;
    case Part::kEvent:
      select = "SELECT DISTINCT Event AS Value FROM Events WHERE " + filter.text +
               " AND Event IN (SELECT Event FROM Reservations WHERE ";
      break;
  }
  // The filter's values come first, as its text stands before the overlap clauses in every case.
  std::vector<vb::Variant> parameters = filter.parameters;
  BindOverlap(parameters, month);
  db::Recordset rows = connection.ExecuteWith(select + std::string(kOverlapSql) + ")", parameters);
  std::string list = ",";
  // Each value ends up between two commas, as in ",A,B,", so a whole value can be told from a part
  // of a longer one. Without rows the list is just ",".
  for (; !rows.Eof(); rows.MoveNext()) list += vb::Trim(rows.Field(0).ToText()) + ",";
  return list;
}

}  // namespace pelko::calendar
