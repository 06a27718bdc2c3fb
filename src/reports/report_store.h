// src/reports/report_store.h: the store step of the report runner: new report, rename, query
// change, notes change or deletion, each with its right letter and its change notification.
//
// Names compare as the database compares them when a row is looked up (without regard to case),
// exactly when the posted values are compared with the stored ones. A name is taken only by
// another report: a rename that changes only letter case is a rename. A new name longer than the
// name column takes (255 characters of its stored form) is refused as a taken one is. An old name that names no
// row counts as a stored report with empty query and notes (so the first report can be created),
// and then nothing is renamed, changed or deleted. The runner asks before its run what the store
// will do to the name (PlanName), so that a refused name writes and links no file, and which
// file stem the run's name has (ReportFileStem: one of its own for every stored report).
// Layer: reports subsystem (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "mail/notification_point.h"
#include "platform/db/connection.h"

namespace pelko::reports {

struct StoreValues {
  std::string old_name;  // ReportName as posted (stored form)
  std::string new_name;  // NewReportName in stored form
  std::string query;     // ReportSQL
  std::string notes;     // ReportNotes in stored form
  std::string language;  // one of the five suffixes
};

// The page text of the message that a new name passes the width of the name column
// (kLongestName): nothing is stored.
inline constexpr int kNameTooLongText = 22;

struct StoreOutcome {
  int message = 0;   // the page text of the store message, 0 when no operation applied
  std::string name;  // the stored form of the name the edited report bears now, "" once deleted
};

// What the store step will do to the name, known before the report runs: the page text that
// refuses the new name of a new report or a rename (0: not refused, or no such operation), and the
// report that a rename gives the new name.
struct NamePlan {
  int refusal = 0;
  std::optional<long long> renamed;
};
NamePlan PlanName(Frame& frame, const StoreValues& values);

// The file stem of the run of report `name` (stored form) in `language`: FileStem of the name as
// the user reads it, unless another stored report that comes first (a smaller ID) bears a name in
// any language with that stem; then DistinctFileStem. A name that no report bears yet is the
// name of the report `renamed` when a rename gives it that name, else of a report to come.
std::string ReportFileStem(db::Connection& connection, const std::string& language, const std::string& name,
                           std::optional<long long> renamed);

// Runs the store step; writes its template blocks (two, then for each of the five operations its
// notification's blocks, each of the first four followed by a block named "after operation", the
// last by "after store", which it leaves next).
StoreOutcome ReportStore(Frame& frame, mail::Notifier& notifier, const StoreValues& values);

}  // namespace pelko::reports
