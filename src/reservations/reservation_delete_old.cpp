// src/reservations/reservation_delete_old.cpp: the execute method of reservation_delete_old.asp.
#include "reservations/reservation_delete_old.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "reservations/queue_upkeep.h"

namespace pelko {

namespace reservations {

std::optional<long long> ReadAgeLimit(std::string_view days) {
  const std::string text = TrimBlanks(days);
  long long number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || stop != end || number < 0) return std::nullopt;
  return number;
}

}  // namespace reservations

void creservation_delete_old::Execcreservation_delete_old() {
  Response().SetBuffer(true);
  frame_.DocumentStart(kLanguages.front());  // the page's text is English
  frame_.Blocks.Next();
  frame_.DbConnect();
  if (!frame_.Actor().is_admin) {
    frame_.DbClose();
    Response().Clear();
    Response().Redirect("view_denied.asp");
  }
  const std::optional<long long> days = reservations::ReadAgeLimit(Frame::RequestValue("days").ToText());
  if (!days) {
    // Block 0 tells the administrator that nothing was deleted.
    frame_.DbClose();
    Response().End();
  }
  DeleteOlderThan(*days);
  frame_.DbClose();
  Response().Clear();
  Response().Redirect("home.asp");
}

// A row goes when its end falls on a day more than `days` days before today, whatever its time
// of day: when its end lies before midnight of that day. A Null end never matches.
void creservation_delete_old::DeleteOlderThan(long long days) {
  const double earliest_date = vb::DateSerial(100, 1, 1).serial;
  const double cutoff = std::floor(vb::Now().serial) - static_cast<double>(days);
  if (cutoff <= earliest_date) return;  // no stored date lies that far back
  const vb::DateTime before{cutoff};
  db::Connection& connection = frame_.Connection();
  db::Transaction transaction = connection.BeginTransaction();
  const std::vector<vb::Variant> ended = {vb::Variant(before)};
  const auto upkeep =
      reservations::QueueUpkeep::Before(connection,
                                        reservations::ItemsOfReservations(connection, "Date_End < ?", ended));
  connection.ExecuteWith("DELETE FROM Reservations WHERE Date_End < ?", ended);
  connection.Execute("DELETE FROM Comments WHERE Date_End < ?", before);
  // The purge opens no settings row and so sends no mail: the promoted get their deadline only.
  upkeep.Settle(connection, frame_.Actor().display_name);
  transaction.Commit();
}

}  // namespace pelko
