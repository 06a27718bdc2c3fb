// bench/random_bookings.h: the reservations the booking, edit and bulk benchmarks store before they
// measure: random bookings over two years, and a weekly series with a reservation waiting behind
// each occurrence.
//
// Header-only so that each benchmark program stays one file. Measures nothing itself.
#pragma once

#include <random>
#include <span>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "reservations/booking_queue.h"
#include "support/page_runner.h"

namespace bench {

// Who books and where the random bookings stand.
struct RandomBookings {
  std::string name = "Roe, Rick";
  std::string login_id = "other";
  int items = 12;          // on items D-E0 .. D-E<items - 1>
  double first = 0;        // the first day (a date serial); starts fall within 730 days after it
  double stamp = 1e9;      // the queue timestamp (QTimer) before the first booking's
  vb::Variant recurr_ref;  // RecurrRefId of every booking (Null: none stored)
};

// Stores `count` bookings of `how` through `connection`, in the caller's transaction: each starts
// at a random hour, lasts 1 to 6 hours, on a random item, event Flight, with a rising queue
// timestamp (the same random sequence on every run). Their queue places are the caller's to compute.
inline void AddRandomBookings(db::Connection& connection, long long count, const RandomBookings& how) {
  std::mt19937 random(42);
  double stamp = how.stamp;
  for (long long i = 0; i < count; ++i) {
    const double start = how.first + static_cast<double>(random() % (730 * 24)) / 24.0;
    const double hours = 1 + random() % 6;
    stamp += 1 + random() % 100;
    const std::string sign = "D-E" + std::to_string(random() % static_cast<unsigned>(how.items));
    connection.Execute(
        "INSERT INTO Reservations (Reservation_Name, Event, Date_Start, Date_End, Sign, Login_Id, QTimer, "
        "QueueNr, QueueRefId, RecurrRefId) VALUES (?, 'Flight', ?, ?, ?, ?, ?, 0, 0, ?)",
        how.name, vb::DateTime{start}, vb::DateTime{start + hours / 24.0}, sign, how.login_id, stamp, how.recurr_ref);
  }
}

// Stores a weekly series of 52 occurrences of the member on item D-E1 from 4 January 2027, 08:00,
// each with another member's reservation waiting behind it, with their queue places; gives the
// series key.
inline long long AddWeeklySeries(testing_support::FixtureSite& site) {
  db::Connection connection = site.Connect();
  db::Transaction transaction = connection.BeginTransaction();
  const double first = vb::DateSerial(2027, 1, 4).serial + 8.0 / 24.0;
  long long key = 0;
  for (int week = 0; week < 52; ++week) {
    const double start = first + 7.0 * week;
    connection.Execute(
        "INSERT INTO Reservations (Reservation_Name, Event, Date_Start, Date_End, Sign, Login_Id, QTimer, QueueNr, "
        "QueueRefId, RecurrRefId) VALUES ('Doe, Jane', 'Flight', ?, ?, 'D-E1', 'member', 1, 0, 0, ?), "
        "('Roe, Rick', 'Waiting', ?, ?, 'D-E1', 'other', 2, 0, 0, 0)",
        vb::DateTime{start}, vb::DateTime{start + 2.0 / 24.0}, key, vb::DateTime{start + 1.0 / 24.0},
        vb::DateTime{start + 3.0 / 24.0});
    if (key == 0) {
      db::Recordset last = connection.Execute("SELECT max(ID) - 1 AS Key FROM Reservations");
      key = std::stoll(last.Field("Key").ToText());
      last.Close();
      connection.Execute("UPDATE Reservations SET RecurrRefId = ? WHERE ID = ?", key, key);
    }
  }
  const std::string item = "D-E1";
  pelko::reservations::QueueRecompute(connection, std::span<const std::string>(&item, 1));
  transaction.Commit();
  return key;
}

}  // namespace bench
