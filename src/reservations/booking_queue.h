// src/reservations/booking_queue.h: the booking queue: booking stamps, queue positions, overlap.
//
// Overlapping reservations of one item are all stored and queued in booking order. Every
// reservation carries its booking stamp `QTimer` and, after QueueRecompute, its queue position
// `QueueNr` (1 holds the slot, more waits) and `QueueRefId` (the earliest-booked reservation it
// waits behind, or itself). The pages that create, change and delete reservations call
// QueueRecompute after their writes (through QueueUpkeep where reservations may be promoted);
// the check page, the calendar and the lists use OverlapCondition. Layer: reservations subsystem
// (Pelko); database access through platform/db.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::reservations {

// The booking stamp of a moment (QueueTimestamp): year x 31622400 + day of year x 86400 +
// seconds since midnight with the fraction. Every year takes the room of 366 days, so stamps grow
// across a year's end.
double QueueTimestamp(vb::DateTime now);

// Hands out booking stamps for new or re-queued reservations. Each stamp is the stamp of the
// current moment, or a millisecond above the last stamp of the table (and of this object) when
// the clock gives no later one, so stamps never repeat within a request and never go backwards
// across midnight or a clock change. Take stamps inside the write transaction that stores them.
class BookingStamps {
 public:
  explicit BookingStamps(db::Connection& connection) : connection_(connection) {}
  double Next();

 private:
  db::Connection& connection_;
  std::optional<double> last_;
};

// OverlapCondition: the rows of Reservations whose period meets the closed period [start, end]:
// Date_Start or Date_End lies within it (bounds included) or the row encloses it. Back-to-back
// reservations overlap. The bounds travel as bound date values.
SqlCondition OverlapCondition(vb::DateTime start, vb::DateTime end);

// The ids of the reservations of `item` (Sign, compared as the database compares text) whose QueueNr
// is at most `queue_nr` and whose period meets [start, end] as OverlapCondition tests it. Reads the
// rows near the period only (those that start at most the item's longest period before it), and the
// few whose stored dates the window cannot compare as text, so its cost follows the bookings around
// the period, not the item's rows.
std::set<long long> ItemOverlapIds(db::Connection& connection, const std::string& item, vb::DateTime start,
                                   vb::DateTime end, const vb::Variant& queue_nr);

// One reservation as the queue sees it. Rows of equal `item` queue against each other; an item,
// period or stamp that is missing (Null) keeps a row out of every queue.
struct QueueRow {
  long long id = 0;
  std::optional<long long> item;   // the same number for rows whose Sign compares equal
  std::optional<long long> start;  // Date_Start in seconds
  std::optional<long long> end;    // Date_End in seconds
  std::optional<double> stamp;     // QTimer
};

struct QueuePlace {
  long long queue_nr = 1;
  long long queue_ref_id = 0;
  friend bool operator==(const QueuePlace&, const QueuePlace&) = default;
};

// The queue place of every row, in the order of `rows`: QueueNr = 1 + the number of other rows of
// the same item that overlap the row (OverlapCondition with the row's period) and have a strictly
// smaller stamp; QueueRefId = the id of the first of them in (stamp, id) order, or the row's own
// id when there is none. O(n log n) for rows whose start is not after their end; a row whose
// start lies after its end is compared with its item's rows one by one.
std::vector<QueuePlace> ComputeQueue(std::span<const QueueRow> rows);

// QueueRecompute: gives the rows of Reservations the QueueNr and QueueRefId of ComputeQueue and
// writes only the rows whose values change. It places the queues of the items that the record of
// changed queues names (data_model::kQueueChangesTable: every item whose rows any program inserted,
// deleted or changed in item, period, stamp or place since the last recomputation) and the rows
// without an item, then empties the record; on a database without the record, every row. Where
// the record keeps the span of an item's changed periods (data_model::kQueueChangePeriodsTable),
// only the rows meeting that span can have a new place: they are placed from the rows that can
// meet them, and the item's other rows are not read. So its cost follows what changed, not the
// size of the table nor of the item's queue. Runs inside the caller's write transaction
// when there is one, else in its own. Returns the number of rows written.
long long QueueRecompute(db::Connection& connection);
// The same, with the items named (Sign, compared as the database compares text) placed as well.
long long QueueRecompute(db::Connection& connection, std::span<const std::string> items);

// What a recomputation wrote: the number of rows, and the ids of those of them that now hold
// their slot after another place (ascending).
struct QueueRecomputation {
  long long written = 0;
  std::vector<long long> now_holding;
};
QueueRecomputation RecomputeQueues(db::Connection& connection, std::span<const std::string> items);

}  // namespace pelko::reservations
