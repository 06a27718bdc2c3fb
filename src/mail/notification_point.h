// src/mail/notification_point.h: the notification points that pages run, and `MailTriggerCheck`.
//
// A page that notifies owns one Notifier beside its Frame and calls one point per notification
// point: rule lookup, trigger check, hand-over values, sender and ending, with every template
// block in its place (see README.md for the blocks of each point). Pages whose point differs (the
// report runner) compose the same steps from mail_settings_select, MailTriggerCheck,
// SetHandOver and Sender().MailNotifySend(). Layer: mail subsystem (Pelko).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "mail/mail_rule.h"
#include "mail/notify_sender.h"

namespace pelko {
class Frame;
}

namespace pelko::mail {

// Categories of changed data (session InformOthersAbout).
inline constexpr std::string_view kAboutReservations = "2";
inline constexpr std::string_view kAboutEvents = "4";
inline constexpr std::string_view kAboutUsers = "6";
inline constexpr std::string_view kAboutItems = "9";
inline constexpr std::string_view kAboutNobody = "nobody";

// The change kinds (session TypeOfChange).
inline constexpr std::string_view kViewed = "$1";
inline constexpr std::string_view kAdded = "$2";
inline constexpr std::string_view kChanged = "$3";
inline constexpr std::string_view kDeleted = "$4";
inline constexpr std::string_view kSeriesDeleted = "$5";

// Blocks of each point: the lookup's 3, the block before the sender, the sender's 22; a view
// point writes one more before its lookup.
inline constexpr int kLookupBlocks = 3;
inline constexpr int kPointBlocks = kLookupBlocks + 1 + kSenderBlocks;
inline constexpr int kViewPointBlocks = 1 + kPointBlocks;

// The most of a change list that a page keeps in the session (whose values share one bound): a
// longer list is cut at the last line end within the bound (inside its first line where that line
// alone is longer, between two characters) and ends with the line kChangeListCutMark.
inline constexpr std::size_t kChangeListBytes = 16 * 1024;
inline constexpr std::string_view kChangeListCutMark = "[\xE2\x80\xA6]\n";
std::string BoundedChangeList(std::string list);

// Whether a field's stored value changed, for the change lists of every update page (users,
// items, events, settings, reservations): a Null, an empty text and a "no" are all no value (a box
// that was never ticked reads as no), and a field that goes from no value to a value, or from a
// value to none, changed; two values differ as texts exactly (letter case counts), numbers by
// value.
bool ChangedValue(const vb::Variant& before, const vb::Variant& after);

// The notification condition: `letter` occurs in MailTrigger (case-sensitive) and the settings
// row's MailComponent is not empty. A Null in either makes it false.
bool MailTriggerCheck(const MailRule& rule, const vb::Variant& mail_component, char letter);

// Writes the hand-over values of a point; an empty view leaves a value untouched.
void SetHandOver(std::string_view type_of_change, std::string_view inform_others_about = {},
                 std::string_view delete_record = {});

// Where a point that sets a category writes InformOthersAbout = "nobody" again.
enum class Ending {
  kInsideCondition,  // right after the sender (most pages)
  kAfterCondition,   // also when nothing was sent (reservation_add_reply)
  kByPage,           // the page does it itself later (user_add_reply)
};

class Notifier {
 public:
  // A page that notifies needs the mail trigger row and the menu items (among which it finds its
  // own) before it stores anything: the notifier states them to the frame, which checks them as
  // the connection opens (the missing-row page, nothing stored).
  explicit Notifier(Frame& frame);

  // Insert point ("I", "$2"), run after the new row is stored. `category` "" sets none (the
  // report runner); otherwise InformOthersAbout is cleared to "nobody" first. A booking's page
  // names the first row it stored (`reservation_id`, the template's %reservation_id).
  void InsertPoint(std::string_view category, Ending ending = Ending::kInsideCondition,
                   std::string_view reservation_id = {});
  // Before a deletion changes anything (its page has written nothing, its session unchanged):
  // when a mail template may run query sections, the deletion's notice runs them inside the
  // page's transaction, which takes the club's turn at once; while the club's gate has no free
  // turn the page is parked, holding no thread, and runs again once one is freed
  // (platform::AwaitClubTurn). Run in-process it returns at once.
  void BeforeDeletion();
  // Delete point ("D", "$4", or "$5" for a series), run before the row is deleted.
  // `deleted_id`: the record id (the series' RecurrRefId for "$5"), trimmed here; of a booking, also
  // its %reservation_id. With `held`,
  // the mails are composed now and handed over when the page sends them after its commit.
  void DeletePoint(std::string_view category, std::string_view deleted_id, bool series = false,
                   PendingMails* held = nullptr);
  // Update point ("U", "$3"): `change_list` builds the Change lines (each ended by "\n"), kept
  // within kChangeListBytes; the sender runs only when they are not empty. Category "" sets none (the settings pages).
  // A booking's page names the row it changed (`reservation_id`, the template's %reservation_id).
  void UpdatePoint(std::string_view category, const std::function<std::string()>& change_list,
                   std::string_view reservation_id = {});
  // View point ("S", "$1"), at most once per page and session (session "<page>_s" = "mailsent").
  void PageViewMailOnce();

  // The single steps, for points of another shape.
  MailRule Lookup() { return mail_settings_select(frame_); }
  MailSender& Sender() { return sender_; }

 private:
  bool Condition(const MailRule& rule, char letter) const;

  Frame& frame_;
  MailSender sender_;
};

}  // namespace pelko::mail
