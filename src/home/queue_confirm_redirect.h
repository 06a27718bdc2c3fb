// src/home/queue_confirm_redirect.h: `QueueConfirmRedirect`, where the home page hands a member over to confirm.
//
// A reservation promoted from the booking queue carries a confirmation deadline
// (Reservations.Confirm_Until, any moment from 1 January 1900 01:00 on); one that carries a moment
// of the first hour of 1 January 1900 holds the off mark. While a member owns either kind, every
// home request is sent on to the check page's confirmation view instead. Layer: home pages (Pelko).
#pragma once

#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace pelko {

// The check page address for the member's open offers and off-marked reservations:
// "reservation_check_date.asp?res_id=(12,15)&off_res_id=(20)&add_or_change=confirm"; nothing
// when the member has neither. A reservation is the member's when its Reservation_Name equals
// `user_name` or its Login_Id equals `login_id` (the database's comparison, ignoring case); an
// empty name or id matches no reservation.
std::optional<std::string> ConfirmationTarget(db::Connection& connection, const std::string& login_id,
                                              const std::string& user_name);

}  // namespace pelko
