// src/settings/dropdownboxes_add_or_edit_reply.cpp: the execute method of dropdownboxes_add_or_edit_reply.asp.
#include "settings/dropdownboxes_add_or_edit_reply.h"

#include "frame/administrator.h"
#include "frame/group_lists.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "frame/yes_no.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"
#include "settings/value_lists.h"

namespace pelko {
namespace {

// The old value searched without its spaces and without regard to case.
bool HoldsMarkup(const std::string& value, std::string_view what) {
  return vb::InStr(vb::WithoutSpaces(value), what, vb::CompareMode::kText) > 0;
}

// The Administrator group however a post spells it: a name that reads "Administrator" (letter
// case and characters that show nothing aside, vb::SameName).
bool NamesAdministratorGroup(std::string_view value) { return vb::SameName(value, kAdministrator); }

// A group other than `except` whose name reads as `name` (vb::SameName).
bool GroupNamed(db::Connection& connection, std::string_view name, std::string_view except) {
  return !connection
              .Execute("SELECT UserGroup FROM Group_Rights WHERE NameKey(UserGroup) = ? AND UserGroup <> ?",
                       vb::NameKey(name), std::string(except))
              .Eof();
}

}  // namespace

void cdropdownboxes_add_or_edit_reply::Execcdropdownboxes_add_or_edit_reply() {
  frame_.OpeningBeforeGuard();
  ReadPost();
  frame_.RefererGuard("dropdownboxes_add_or_edit.asp_x", "view_denied.asp", ActionAllowed());
  frame_.Blocks.Next();
  frame_.ExitRedirectWhen(DeletesStandardGroup(), "delete_denied.asp");
  Store();
  frame_.HeadAndMenu();
  Result();
  frame_.Closing();
}

// The request values in their stored forms, and the action they ask for.
void cdropdownboxes_add_or_edit_reply::ReadPost() {
  posted_column_ = TrimBlanks(Frame::RequestValue("Column").ToText());
  column_ = settings::ValueColumn(posted_column_);
  box_name_ = settings::StoredBoxText(Frame::RequestValue("DropDownBoxName"));
  if (settings::IsColumn(posted_column_, "UserGroup")) {
    old_value_ = settings::StoredGroupName(Frame::RequestValue("DropDownBoxNameValues"));
    // A new name is stored as it reads (vb::VisibleName: composed, nothing invisible).
    new_value_ = vb::VisibleName(Frame::RequestValue("DropDownBoxAdd_or_Update").ToText());
  } else {
    old_value_ = settings::StoredValue(Frame::RequestValue("DropDownBoxNameValues"));
    new_value_ =
        settings::OptionToFont(settings::StoredValue(Frame::RequestValue("DropDownBoxAdd_or_Update")), posted_column_);
  }
  notes_ = settings::StoredBoxText(Frame::RequestValue("DropDownBoxNotes"));
  // A new value that shows nothing is none.
  if (vb::IsBlank(new_value_)) new_value_.clear();
  if (old_value_.empty()) {
    outcome_ = new_value_.empty() ? Outcome::kNotesOnly : Outcome::kAdded;
  } else {
    outcome_ = new_value_.empty() ? Outcome::kDeleted : Outcome::kChanged;
  }
}

// The letter of the action on menu item 11: I, U or D; one of them to store the notes alone.
bool cdropdownboxes_add_or_edit_reply::ActionAllowed() const {
  switch (outcome_) {
    case Outcome::kAdded: return frame_.RightHolds(menu_items::kDropDownBoxes, "I");
    case Outcome::kChanged: return frame_.RightHolds(menu_items::kDropDownBoxes, "U");
    case Outcome::kDeleted: return frame_.RightHolds(menu_items::kDropDownBoxes, "D");
    default: return frame_.RightString(menu_items::kDropDownBoxes).find_first_of("IUD") != std::string::npos;
  }
}

// The standard group is never deleted from the user group box.
bool cdropdownboxes_add_or_edit_reply::DeletesStandardGroup() {
  if (outcome_ != Outcome::kDeleted || !settings::IsColumn(posted_column_, "UserGroup")) return false;
  return !frame_.Connection()
              .Execute("SELECT UserGroup FROM Group_Rights WHERE UserGroup = ? AND StandardGroup <> 0", old_value_)
              .Eof();
}

// One transaction: the value, the notes, the cascade and the standard-group fallback, or nothing
// when the column is no value column, the new group has a rights row already or no row held the
// old value.
void cdropdownboxes_add_or_edit_reply::Store() {
  db::Connection& connection = frame_.Connection();
  db::Transaction transaction = connection.BeginTransaction();
  const bool value_stored = column_.has_value() && StoreValue();
  frame_.Blocks.Next();
  if (value_stored) {
    connection.Execute("UPDATE DropDownValues SET DropDownBoxNotes = ? WHERE DropDownBoxName" + frame_.Language() +
                           " = ?",
                       notes_, box_name_);
  }
  frame_.Blocks.Next();
  std::string table_list;
  if (value_stored) {
    db::Recordset rows = connection.Execute("SELECT DropDownBoxName" + frame_.Language() +
                                            ", DropDownBoxTable FROM DropDownValues ORDER BY ID");
    for (; !rows.Eof(); rows.MoveNext()) {
      if (rows.Field(0).ToText() == box_name_) table_list = rows.Field(1).ToText();
    }
  }
  frame_.Blocks.Next();
  Cascade(value_stored ? table_list : std::string());
  frame_.Blocks.JumpTo("after cascade");
  if (value_stored) StandardGroupFallback();
  frame_.Blocks.Next();
  if (value_stored) transaction.Commit();
}

// The value added, or rewritten in every row that holds it (also enclosed in quotes). False when
// nothing may be stored: the group of an added user group has its rights row, or no row held the
// old value.
bool cdropdownboxes_add_or_edit_reply::StoreValue() {
  db::Connection& connection = frame_.Connection();
  const std::string& column = *column_;  // from the data model's list
  if (AdministratorGroupRefused()) return false;
  switch (outcome_) {
    case Outcome::kAdded:
      if (settings::IsColumn(posted_column_, "UserGroup")) {
        if (GroupNamed(connection, new_value_, "")) {
          outcome_ = Outcome::kGroupExists;
          return false;
        }
        connection.Execute("INSERT INTO Group_Rights (UserGroup) VALUES (?)", new_value_);
      }
      connection.Execute("INSERT INTO DropDownValues (" + column + ", Update_Date) VALUES (?, ?)", new_value_,
                         vb::Variant(vb::Now()));
      return true;
    case Outcome::kChanged:
    case Outcome::kDeleted:
      if (GroupChangeRefused()) return false;
      connection.Execute("UPDATE DropDownValues SET " + column + " = ?, Update_Date = ? WHERE " + column + " = ? OR " +
                             column + " = ? OR " + column + " = ?",
                         new_value_, vb::Variant(vb::Now()), old_value_, "\"" + old_value_ + "\"",
                         "'" + old_value_ + "'");
      if (connection.RowsAffected() == 0) {
        outcome_ = Outcome::kNothingMatched;
        return false;
      }
      return true;
    default: return true;
  }
}

// The Administrator group keeps its name in the user group box, by one rule on every path: a
// rename or deletion of it is refused as a group the system needs, an add of its name or a
// rename to it as a group that exists.
bool cdropdownboxes_add_or_edit_reply::AdministratorGroupRefused() {
  if (!settings::IsColumn(posted_column_, "UserGroup")) return false;
  if (NamesAdministratorGroup(old_value_)) {
    outcome_ = Outcome::kGroupKept;
    return true;
  }
  if (!NamesAdministratorGroup(new_value_)) return false;
  outcome_ = Outcome::kGroupExists;
  return true;
}

// A change in the user group box that would give a group the name of another group with a rights
// row, or one that reads the same (merging their members, or two groups shown alike): refused.
bool cdropdownboxes_add_or_edit_reply::GroupChangeRefused() {
  if (!settings::IsColumn(posted_column_, "UserGroup") || outcome_ != Outcome::kChanged) return false;
  const bool taken = GroupNamed(frame_.Connection(), new_value_, old_value_);
  if (taken) outcome_ = Outcome::kGroupExists;
  return taken;
}

// With referential integrity on, the changed value carried into the tables the box row names:
// the plain value, the colour of option markup, the visible text of font markup; a group's name
// also into the Disabled lists of items and events.
void cdropdownboxes_add_or_edit_reply::Cascade(const std::string& table_list) {
  const bool integrity = IsYes(frame_.SettingValue("Referential_Integrity"));
  if (!integrity) return;
  db::Connection& connection = frame_.Connection();
  const std::vector<settings::CascadeTarget> targets = old_value_.empty() || !column_
                                                           ? std::vector<settings::CascadeTarget>{}
                                                           : settings::CascadeTargets(table_list, *column_);
  const vb::Variant now(vb::Now());
  const auto carry = [&](const std::string& from, const std::string& to) {
    for (const settings::CascadeTarget& target : targets) {
      // Table and column names come from the data model (settings::CascadeTargets).
      const std::string stamp = target.has_update_date ? ", Update_Date = ?" : "";
      if (target.has_update_date) {
        connection.Execute("UPDATE " + target.table + " SET " + target.column + " = ?" + stamp + " WHERE " +
                               target.column + " = ?",
                           to, now, from);
      } else {
        connection.Execute("UPDATE " + target.table + " SET " + target.column + " = ? WHERE " + target.column + " = ?",
                           to, from);
      }
    }
  };
  const bool option_markup = HoldsMarkup(old_value_, "STYLE=color:");
  if (!option_markup) carry(old_value_, new_value_);
  // A renamed group keeps the items and events it is not offered to; a deleted one leaves them.
  if (!targets.empty() && settings::IsColumn(posted_column_, "UserGroup")) {
    RenameInGroupLists(connection, old_value_, new_value_);
  }
  frame_.Blocks.Next();
  if (option_markup) {
    const std::string new_colour = settings::ValueColour(new_value_);
    if (new_value_.empty() || !new_colour.empty()) carry(settings::ValueColour(old_value_), new_colour);
  }
  if (HoldsMarkup(old_value_, "fontcolor=")) {
    carry(settings::DropDownValueText(old_value_), settings::DropDownValueText(new_value_));
  }
}

// Users whose group is the empty text join the standard group.
void cdropdownboxes_add_or_edit_reply::StandardGroupFallback() {
  db::Connection& connection = frame_.Connection();
  const std::string standard = StandardGroupName(connection);
  if (standard.empty()) return;  // while none is marked they stay without a group (no rights)
  connection.Execute("UPDATE Users SET UserGroup = ? WHERE UserGroup = ''", standard);
}

// Texts 3 to 6 by the old and new value; 8 nothing matched, 9 the group exists, 10 no value column,
// 11 a group the system needs.
int cdropdownboxes_add_or_edit_reply::OutcomeText() const {
  if (!column_) return 10;
  switch (outcome_) {
    case Outcome::kAdded: return 3;
    case Outcome::kChanged: return 4;
    case Outcome::kDeleted: return 5;
    case Outcome::kNotesOnly: return 6;
    case Outcome::kNothingMatched: return 8;
    case Outcome::kGroupExists: return 9;
    case Outcome::kGroupKept: return 11;
  }
  return 6;
}

// Whether the post stored what it asked for (a value, the notes); else nothing was saved.
bool cdropdownboxes_add_or_edit_reply::Saved() const {
  return column_.has_value() && outcome_ != Outcome::kNothingMatched && outcome_ != Outcome::kGroupExists &&
         outcome_ != Outcome::kGroupKept;
}

// Text 1, the outcome (after text 2 when the list was saved, alone when nothing was), and the
// link back to the form for the same box.
void cdropdownboxes_add_or_edit_reply::Result() {
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(1));
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(Saved() ? frame_.Text(2) : StoredMarkup("")),
                           AsMarkup(frame_.Text(OutcomeText()))});
  frame_.Out.Url(settings::BoxNamePlaceholders(box_name_));
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size"))});
  frame_.Out.Markup(frame_.Text(7));
}

}  // namespace pelko
