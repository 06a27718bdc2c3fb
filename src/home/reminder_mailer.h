// src/home/reminder_mailer.h: `ReminderMailer`, the home page's run of the users' personal reminder mails.
//
// A user row can hold a reminder (ReminderDate, ReminderMessage). When a member reaches the home
// page from the sign-in, the run mails every user whose reminder has reached one of the due points
// 61, 31, 21, 14, 6, 5, 4, 3, 2 and 1 days before its date (a date reached at most 61 days ago
// counts as due point 1), one mail per due point, to the user's own addresses. The due point last
// served is kept in Users.remindersent, and only once the mail was handed to the mail component.
// Layer: home pages (Pelko).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace pelko {

class Frame;
class BlockCursor;

// The users whose reminder may be due: the reminder date lies from the first parameter (61 days
// before today, midnight) to before the second (62 days after today), read on the indexed
// ReminderDate, and Email_1 or Email_2 is longer than 3 characters.
inline constexpr std::string_view kDueReminderSelection =
    "SELECT ID, ReminderDate, ReminderMessage, remindersent, Email_1, Email_2 FROM Users "
    "WHERE ReminderDate >= ? AND ReminderDate < ? AND (len(Email_1) > 3 OR len(Email_2) > 3)";

// The due points in the order they are tried.
inline constexpr std::array<int, 10> kDuePoints = {1, 2, 3, 4, 5, 6, 14, 21, 31, 61};

// The due point a reminder `days_left` calendar days ahead (negative once passed) is served now,
// given `sent`, the due point last served (Null, Empty or 0 for none): the smallest due point not
// below the days left, when none was served or the one served is larger. Nothing otherwise.
std::optional<int> DuePoint(long long days_left, const vb::Variant& sent);

// The receivers of a reminder: Email_1 and Email_2 trimmed and joined by ",", one comma cut from
// the start and one from the end (so one address alone stands without comma).
std::string ReminderReceivers(const vb::Variant& email_1, const vb::Variant& email_2);

// The template blocks of one mailed user, written again for every mailed user with a pass cursor
// of its own: "reminders, per mailed user" after the session values, "reminder receivers" after
// the receiver list, "reminder mail row" after the mail row, "reminder after the relay way",
// "reminder in the queue service way" inside the "ChilkatSmtpQ" way, "reminder after the queue
// service way". The page's cursor passes them after the run, to "after the reminders".

class ReminderMailer {
 public:
  explicit ReminderMailer(Frame& frame) : frame_(frame) {}

  // Mails the due reminders of all users (the caller runs it only for a request from the sign-in);
  // the page's cursor stays at the run's first block.
  void Run();

 private:
  struct Reminder;
  // Hands one reminder to the configured mail component, writing the user's blocks from the mail
  // row on with `pass`; true when the component took it.
  bool Send(const Reminder& reminder, BlockCursor& pass);

  Frame& frame_;
};

}  // namespace pelko
