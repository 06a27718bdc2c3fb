// src/reports/report_store.h: the store step of the report runner: new report, rename, query
// change, notes change or deletion, each with its right letter and its change notification.
//
// Names compare as the database compares them when a row is looked up (without regard to case),
// exactly when the posted values are compared with the stored ones. A name is taken only by
// another report, in the post's language or in any other (a report's files follow from its name
// alone): a rename that changes only letter case is a rename. A new name longer than the
// name column takes (255 characters) is refused as a taken one is. An old name that names no
// row counts as a stored report with empty query and notes (so the first report can be created),
// and then nothing is renamed, changed or deleted. The runner plans the store once, before its
// run (PlanStore), so that a refused name writes and links no file, and stores by that plan; the
// files of a name that a rename or deletion leaves go with it (NameLeft, StemInUse).
// Layer: reports subsystem (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "mail/notification_point.h"
#include "platform/db/connection.h"

namespace pelko::reports {

struct StoreValues {
  std::string old_name;  // ReportName as posted
  std::string new_name;  // NewReportName as typed
  std::string query;     // ReportSQL
  std::string notes;     // ReportNotes as typed
  std::string language;  // one of the five suffixes
};

// The page text of the message that a new name passes the width of the name column
// (kLongestName): nothing is stored.
inline constexpr int kNameTooLongText = 22;
// The page text of the message that another report bears the new name in another language:
// nothing is stored.
inline constexpr int kNameElsewhereText = 24;

struct StoreOutcome {
  int message = 0;   // the page text of the store message, 0 when no operation applied
  std::string name;  // the name the edited report bears now, "" once deleted
  std::string left;  // the name a rename or deletion took away, else ""
};

// The store's five operations; at most one applies to a post.
enum class StoreOperation {
  kNone,
  kInsert,       // a new name and a new query: a new report
  kRename,       // a new name with the stored query
  kQueryChange,  // the same name with a new query
  kNotesChange,  // the same name and query with new notes
  kDeletion,     // an emptied name: every report of the old name goes
};

// What the store step will do with a post, known before the report runs: the operation (one the
// rights allow), the page text that refuses the new name of a new report or a rename (0: not
// refused), and the stored report the post edits.
struct StorePlan {
  StoreOperation operation = StoreOperation::kNone;
  int refusal = 0;
  std::optional<long long> report;  // the ID of the report of the old name, when one is stored
};
StorePlan PlanStore(Frame& frame, const StoreValues& values);

// Whether a stored report bears, in any language, a name whose FileStem is `stem`.
bool StemInUse(db::Connection& connection, const std::string& stem);

// Runs the store step by `plan` (PlanStore of the same values); writes its template blocks (two,
// then for each of the five operations its notification's blocks, each of the first four followed
// by a block named "after operation", the last by "after store", which it leaves next).
StoreOutcome ReportStore(Frame& frame, mail::Notifier& notifier, const StoreValues& values, const StorePlan& plan);

}  // namespace pelko::reports
