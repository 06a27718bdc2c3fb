// src/reports/report_store.cpp: the five operations on Reports and their notifications.
#include "reports/report_store.h"

#include <optional>
#include <vector>

#include "frame/data_model/schema.h"
#include "frame/menu_items.h"
#include "frame/session_names.h"
#include "platform/db/connection.h"
#include "platform/vb/strings.h"
#include "reports/report_names.h"

namespace pelko::reports {
namespace {

// These numbers reach the page as StoreOutcome::message, where 0 stands for no message. The first
// five are set after a write, while kNameTakenText is a refusal that PlanStore finds beforehand.
constexpr int kStoredText = 7;
constexpr int kRenamedText = 8;
constexpr int kQueryChangedText = 9;
constexpr int kNotesChangedText = 10;
constexpr int kDeletedText = 11;
constexpr int kNameTakenText = 12;

struct StoredReport {
  long long id = 0;
  std::string query;
  std::string notes;
};

// The language suffix becomes part of the column names, which a bound value cannot do, so it has
// to be one that Reports has columns for. If several reports bear the name, the one with the
// lowest ID is taken, and the plan then works on that row.
std::optional<StoredReport> FindByName(db::Connection& connection, const std::string& language,
                                       const std::string& name) {
  // An editor post without an old name has no stored report, even if some row holds an empty name.
  // PlanStore relies on this: a report that was found has a name that is not empty.
  if (name.empty()) return std::nullopt;
  db::Recordset row = connection.Execute("SELECT ID, SQL, ReportNotes" + language +
                                             " AS Notes FROM Reports WHERE ReportName" + language + " = ? ORDER BY ID",
                                         vb::Variant(name));
  if (row.Eof()) return std::nullopt;
  return StoredReport{static_cast<long long>(vb::CDbl(row.Field("ID"))), row.Field("SQL").ToText(),
                      row.Field("Notes").ToText()};
}

// The page text that refuses `name` as the new name of the report `own` (none: a new report):
// another report bears it in the post's language (kNameTakenText) or in another language
// (kNameElsewhereText), compared as each name column compares names; 0 when none does. Every
// name's files follow from the name alone (FileStem), so no two reports share one in any column.
int NameTakenText(db::Connection& connection, const std::string& language, const std::string& name,
                  std::optional<long long> own) {
  std::string any_column;
  // The order follows the question marks of the statement below: the name for Here, the report's
  // own ID, then the name once more for each language column added in the loop.
  std::vector<vb::Variant> values{vb::Variant(name), own ? vb::Variant(*own) : vb::Variant::Null()};
  for (const std::string_view suffix : data_model::kLanguageSuffixes) {
    any_column += any_column.empty() ? "" : " OR ";
    any_column += "ReportName" + std::string(suffix) + " = ?";
    values.emplace_back(name);
  }
  // IS NOT also compares with Null: for a new report the bound ID is Null and every row with an ID
  // counts, where "<>" would give Null and match no row. The coalesce turns a missing name in the
  // post's language into 0. Sorting by Here puts a clash in that language first, so the one row
  // read decides between the two texts.
  db::Recordset row = connection.ExecuteWith("SELECT coalesce(ReportName" + language +
                                                 " = ?, 0) AS Here FROM Reports WHERE ID IS NOT ? AND (" + any_column +
                                                 ") ORDER BY Here DESC LIMIT 1",
                                             values);
  if (row.Eof()) return 0;
  return vb::CBool(row.Field("Here")) ? kNameTakenText : kNameElsewhereText;
}

// The update notification ("U", "$3") with an empty change list.
void UpdateNotification(Frame& frame, mail::Notifier& notifier) {
  const mail::MailRule rule = notifier.Lookup();
  // Without a trigger for "U" nothing is sent and the session's change value stays as it was; the
  // store itself has already been done by then.
  if (!mail::MailTriggerCheck(rule, frame.SettingValue("MailComponent"), 'U')) {
    frame.Blocks.SkipTo("after operation");
    return;
  }
  Frame::SetSessionValue(session_names::kChange, vb::Variant(""));
  mail::SetHandOver(mail::kChanged);
  frame.Blocks.Next();
  notifier.Sender().MailNotifySend();
}

}  // namespace

// Only reads, so a caller can learn of a refusal before anything is written. The conditions below
// exclude each other, so their order does not decide. For a stored "Club hours", the name "Club
// hours 2" with the query untouched is a rename, and with another query an insert that leaves the
// old report alone. A post that fits no condition, or whose right is missing, leaves the plan
// without an operation.
StorePlan PlanStore(Frame& frame, const StoreValues& v) {
  db::Connection& connection = frame.Connection();
  const std::optional<StoredReport> old_row = FindByName(connection, v.language, v.old_name);
  // Without a stored report both texts count as empty, so any query that is not empty differs from
  // the stored one and can be inserted.
  const std::string stored_query = old_row ? old_row->query : std::string();
  const std::string stored_notes = old_row ? old_row->notes : std::string();
  const bool new_name = !v.new_name.empty() && v.new_name != v.old_name;
  const bool same_name = v.new_name == v.old_name;
  const auto holds = [&](std::string_view letter) { return frame.RightHolds(menu_items::kReports, letter); };
  StorePlan plan;
  if (old_row) plan.report = old_row->id;
  if (holds("I") && new_name && !v.query.empty() && v.query != stored_query) {
    plan.operation = StoreOperation::kInsert;
  } else if (holds("U") && old_row && new_name && v.query == stored_query) {
    plan.operation = StoreOperation::kRename;
  } else if (holds("U") && old_row && same_name && !v.query.empty() && v.query != stored_query) {
    plan.operation = StoreOperation::kQueryChange;
  } else if (holds("U") && old_row && same_name && v.query == stored_query && v.notes != stored_notes) {
    plan.operation = StoreOperation::kNotesChange;
  } else if (holds("D") && old_row && v.new_name.empty()) {
    plan.operation = StoreOperation::kDeletion;
  }
  if (plan.operation == StoreOperation::kInsert || plan.operation == StoreOperation::kRename) {
    // A new report is a row of its own: every stored report's names count against it.
    const bool rename = plan.operation == StoreOperation::kRename;
    // A rename leaves its own row out of the search, so the report's names in other languages do
    // not block it. An insert leaves none out, not even the report it was edited from.
    plan.refusal = NameTakenText(connection, v.language, v.new_name, rename ? plan.report : std::nullopt);
    // The length is checked only when no other report bears the name, so that refusal wins over
    // this one. A name of 255 characters passes, one of 256 is refused.
    if (plan.refusal == 0 && vb::Len(v.new_name) > kLongestName) plan.refusal = kNameTooLongText;
  }
  return plan;
}

// Carries out `plan` without comparing the post again, so `v` must be the values the plan was made
// from. The sections run in a fixed order and at most one matches the plan; the others only move
// frame.Blocks on. `*plan.report` is read without a check because PlanStore picks a rename, a
// change or a deletion only when it found the stored report.
StoreOutcome ReportStore(Frame& frame, mail::Notifier& notifier, const StoreValues& v, const StorePlan& plan) {
  db::Connection& connection = frame.Connection();
  const auto planned = [&](StoreOperation operation) { return plan.operation == operation; };
  frame.Blocks.Next();
  frame.Blocks.Next();
  // Starts as the outcome of a post that changes nothing: no message, the old name kept, and no
  // name left behind. A refused insert or rename alters only the message.
  StoreOutcome outcome{0, v.old_name, ""};

  // New report: a new name and a new query.
  if (planned(StoreOperation::kInsert)) {
    if (plan.refusal != 0) {
      outcome.message = plan.refusal;
      frame.Blocks.SkipTo("after operation");
    } else {
      // Only the post's language gets a name and notes; the name columns of the other languages
      // are not filled.
      connection.Execute("INSERT INTO Reports (ReportName" + v.language + ", SQL, ReportNotes" + v.language +
                             ") VALUES (?, ?, ?)",
                         vb::Variant(v.new_name), vb::Variant(v.query), vb::Variant(v.notes));
      notifier.InsertPoint("");
      outcome.message = kStoredText;
      outcome.name = v.new_name;
    }
  } else {
    frame.Blocks.SkipTo("after operation");
  }
  frame.Blocks.Next();

  // Rename: a new name with the stored query.
  if (planned(StoreOperation::kRename)) {
    if (plan.refusal != 0) {
      outcome.message = plan.refusal;
      frame.Blocks.SkipTo("after operation");
    } else {
      // The notes are written along with the name, because PlanStore picks one operation and a
      // post that changes both counts as a rename.
      connection.Execute("UPDATE Reports SET ReportName" + v.language + " = ?, ReportNotes" + v.language +
                             " = ? WHERE ID = ?",
                         vb::Variant(v.new_name), vb::Variant(v.notes), vb::Variant(*plan.report));
      UpdateNotification(frame, notifier);
      outcome.message = kRenamedText;
      outcome.name = v.new_name;
      // Hands on the name this report no longer bears. Another report may still lead to the same
      // file stem, which StemInUse can tell.
      outcome.left = v.old_name;
    }
  } else {
    frame.Blocks.SkipTo("after operation");
  }
  frame.Blocks.Next();

  // Query change: the same name with a new query.
  if (planned(StoreOperation::kQueryChange)) {
    // The query is one column for all languages, while the notes change only in the post's
    // language.
    connection.Execute("UPDATE Reports SET SQL = ?, ReportNotes" + v.language + " = ? WHERE ID = ?",
                       vb::Variant(v.query), vb::Variant(v.notes), vb::Variant(*plan.report));
    UpdateNotification(frame, notifier);
    outcome.message = kQueryChangedText;
  } else {
    frame.Blocks.SkipTo("after operation");
  }
  frame.Blocks.Next();

  // Notes change: the same name and query with new notes.
  if (planned(StoreOperation::kNotesChange)) {
    connection.Execute("UPDATE Reports SET ReportNotes" + v.language + " = ? WHERE ID = ?", vb::Variant(v.notes),
                       vb::Variant(*plan.report));
    UpdateNotification(frame, notifier);
    outcome.message = kNotesChangedText;
  } else {
    frame.Blocks.SkipTo("after operation");
  }
  frame.Blocks.Next();

  // Deletion: an emptied name deletes every report of the old name, after its notification.
  if (planned(StoreOperation::kDeletion)) {
    // The notification gets the ID of the plan's report alone, even if the statement below removes
    // several rows of that name.
    notifier.DeletePoint("", std::to_string(*plan.report));
    // Whole rows go, and with them the names and notes these reports had in other languages.
    connection.Execute("DELETE FROM Reports WHERE ReportName" + v.language + " = ?", vb::Variant(v.old_name));
    outcome.message = kDeletedText;
    outcome.name.clear();
    outcome.left = v.old_name;
  } else {
    frame.Blocks.SkipTo("after store");
  }
  return outcome;
}

// Looks at the table as it stands, so it must be asked after a rename or deletion is stored;
// before that, the report's old name would still count. The stems are not stored, so each name is
// turned into its stem here until one matches.
bool StemInUse(db::Connection& connection, const std::string& stem) {
  std::string names;
  for (const std::string_view suffix : data_model::kLanguageSuffixes) {
    names += names.empty() ? "" : ", ";
    names += "ReportName" + std::string(suffix);
  }
  for (db::Recordset rs = connection.Execute("SELECT " + names + " FROM Reports"); !rs.Eof(); rs.MoveNext()) {
    // The columns were selected in the order of kLanguageSuffixes, so an index up to its size
    // reaches each language's name once.
    for (int column = 0; column < static_cast<int>(std::size(data_model::kLanguageSuffixes)); ++column) {
      const vb::Variant name = rs.Field(column);
      if (!name.IsNull() && FileStem(name.ToText()) == stem) return true;
    }
  }
  return false;
}

}  // namespace pelko::reports
