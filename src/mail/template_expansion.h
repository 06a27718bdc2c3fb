// src/mail/template_expansion.h: `ExpandTemplate`, the mail template language.
//
// A template is mail text with placeholders ("%login_id", "%username", "%typeofchange(a,b,c,d)",
// "%reservation_id", "%date", "%time") and query sections "{ SQL }" whose rows are written in their place (output
// columns Result1, Result2, ...). For a deletion every section is narrowed to the deleted record.
// The SQL of a section runs as stored under the policy of a query that a user wrote
// (db::GuardedQuery, as the club's statement: a turn of the club's gate, never a member's): it only reads (a statement that would write fails as a faulty query does),
// secret columns read as Null, and it runs within the caller's request (ExpansionContext::bounds)
// and within kSectionRows rows and kSectionBytes bytes; the sections of one mail (its subject and
// its body) share one time for their queries (ExpandMail starts it for each mail), of which a
// section's wait for the club's turn, and its pauses while pages want the processors, take
// nothing, so a notice is kept for a fault of its own alone. A section that fails,
// would write or passes a bound raises SectionFault: the mail it belongs to is not sent (its
// sender keeps it in failed/ with the reason). The login id, the user name, the reservation id
// and the deleted record id reach it as bound parameters, never as query text. The subject form
// gives one text, the body form four body parts (the 800-character part rule). Layer: mail
// subsystem (Pelko).
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/guarded_query.h"
#include "platform/value/runtime_error.h"
#include "platform/value/variant.h"

namespace pelko::mail {

// The most rows and bytes of result one query section may give.
inline constexpr std::size_t kSectionRows = 10000;
inline constexpr std::size_t kSectionBytes = 1024 * 1024;

// The three users of the template language differ in a few steps.
enum class TemplateVariant {
  kNotification,  // the change-notification sender
  kPromotion,     // the queue promotion mail
  kTestMail,      // the mail server's test mail
};

// Where inside a query section the sender writes its template blocks.
enum class SectionPoint {
  kSectionCut,     // after the section's text is cut out and cleaned
  kNarrowed,       // deletions: after the deletion narrowing
  kDatediffPlace,  // deletions: after the place of the datediff removal (not in the promotion mail)
};

struct ExpansionContext {
  TemplateVariant variant = TemplateVariant::kNotification;
  std::string login_id;        // session User_ID when not empty, else Admin_ID
  std::string user_name;       // session UserName
  std::string type_of_change;  // session TypeOfChange: "$1".."$5"
  std::string deleted_record;  // session DeleteRecord
  // The booking the mail tells of (%reservation_id): the promoted reservation of a promotion mail,
  // the first row a booking's notice stored, changed or deletes (a series deleted: its
  // RecurrRefId); empty for a notice of another kind. A held notice keeps it, so that composed
  // after a restart it still reads its own booking.
  std::string reservation_id;
  // Called at the block points of each section; may be empty.
  std::function<void(SectionPoint)> on_block;
  // The time for the queries of one mail's sections and the test that its request still wants
  // them (a page passes Frame::UserQueryBounds()); rows and bytes are each section's own bounds
  // above.
  db::QueryBounds bounds;
  // The current mail's time for its sections: from its start, and as much later as its sections
  // waited for a turn or paused for pages (db::QueryOutcome::waited); set by ExpandMail for each
  // mail, none outside it (each section has its whole time then).
  struct MailTime {
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::duration waited{};
  };
  MailTime* mail_time = nullptr;
};

// A query section that failed, would have written, or was stopped by a bound (its mail's time,
// its rows, its bytes, its request). The message says which and why, for the log or the page.
class SectionFault : public vb::RuntimeError {
 public:
  explicit SectionFault(const std::string& message) : vb::RuntimeError(vb::kErrDatabase, message) {}
};

using BodyParts = std::array<std::string, 4>;

// The subject form: one text (the caller trims it). A Null template counts as one blank.
std::string ExpandSubject(db::Connection& connection, const vb::Variant& template_text,
                          const ExpansionContext& context);
// The body form: body parts 1 to 4 (the caller trims each and joins them in order).
BodyParts ExpandBody(db::Connection& connection, const vb::Variant& template_text, const ExpansionContext& context);

// The four parts, each trimmed of blanks, joined without separator.
std::string JoinBodyParts(const BodyParts& parts);

// One mail's expanded subject (untrimmed) and body parts, or the fault that stopped it.
struct ExpandedMail {
  std::string subject;
  BodyParts body;
  // Set when a section failed, would have written or was stopped (SectionFault's message); the
  // mail is then not sent, and subject and body are empty.
  std::optional<std::string> fault;
};

// The one way every sender expands a mail: starts the mail's time for its sections (its
// subject's and its body's sections share bounds.time from now on, their waits for a turn left out), expands the subject, runs
// `before_body` (the caller's template blocks between the two; may be empty), then the body. A
// SectionFault is caught here and given back as `fault`; any other error raises.
ExpandedMail ExpandMail(db::Connection& connection, const vb::Variant& subject_template,
                        const vb::Variant& body_template, ExpansionContext& context,
                        const std::function<void()>& before_body = {});

}  // namespace pelko::mail
