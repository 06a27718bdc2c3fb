// src/settings/layout_settings_reply.cpp: the execute method of layout_settings_reply.asp.
#include "settings/layout_settings_reply.h"

#include <vector>

#include "frame/data_model/schema.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"
#include "frame/setting_forms.h"
#include "settings/refused_field.h"
#include "settings/skin_columns.h"

namespace pelko {
namespace {

std::string Posted(std::string_view name) { return TrimBlanks(Frame::RequestValue(name).ToText()); }

// The columns of Program_Settings after its ID, from the data model.
std::string ColumnsAfterId() {
  std::string columns;
  for (const data_model::Table& table : data_model::Tables()) {
    if (table.name != "Program_Settings") continue;
    for (const data_model::Column& column : table.columns) {
      if (column.name == "ID") continue;
      columns += (columns.empty() ? "" : ", ") + column.name;
    }
  }
  return columns;
}

}  // namespace

void clayout_settings_reply::Execclayout_settings_reply() {
  frame_.OpeningBeforeGuard();
  const bool saves = !Posted("SaveAs").empty();
  frame_.RefererGuard("layout_settings.asp_x", "view_denied.asp",
                      !saves || frame_.RightHolds(menu_items::kSettings, "U"));
  frame_.Blocks.Next();
  skin_name_ = Posted("Skin_Name");
  if (!saves) Select();
  shown_ = ShownSkin();
  new_name_ = Posted("New_Skin_Name");
  db::Transaction transaction = frame_.Connection().BeginTransaction();
  frame_.Blocks.JumpTo("store");
  frame_.Blocks.Next();
  const Outcome outcome = vb::IsBlank(new_name_) ? DeleteSkin() : SaveSkin();
  frame_.Blocks.Next();
  transaction.Commit();  // a refused post has changed nothing
  // The page's head starts at its named block whatever the store's own blocks, so that the
  // result page is whole however many of them a path writes.
  frame_.Blocks.SkipTo("head");
  ResultPage(outcome);
}

// The chosen skin becomes the only marked one; a name no skin carries changes no mark. Back to
// the editor either way.
void clayout_settings_reply::Select() {
  db::Transaction transaction = frame_.Connection().BeginTransaction();
  const std::optional<long long> chosen = SkinNamed(skin_name_);
  if (chosen) {
    MarkOnly(*chosen);
  } else {
    KeepOneMark();
  }
  transaction.Commit();
  frame_.ExitRedirect("layout_settings.asp");
}

// Skin names are compared as the database compares them (letter case free), without the blanks
// around them; the lowest ID of a name counts (a name that two rows carry from an earlier
// version). An empty name is no skin's.
std::optional<long long> clayout_settings_reply::SkinNamed(const std::string& name) {
  if (vb::IsBlank(name)) return std::nullopt;
  db::Recordset row = frame_.Connection().Execute(
      "SELECT ID FROM Program_Settings WHERE trim(Skin_Name) = ? COLLATE NOCASE ORDER BY ID LIMIT 1", name);
  if (row.Eof()) return std::nullopt;
  return static_cast<long long>(vb::CDbl(row.Field(0)));
}

void clayout_settings_reply::MarkOnly(long long id) {
  db::Connection& connection = frame_.Connection();
  connection.Execute("UPDATE Program_Settings SET Skin_Selected = 0 WHERE ID <> ? AND Skin_Selected <> 0", id);
  connection.Execute("UPDATE Program_Settings SET Skin_Selected = 1 WHERE ID = ?", id);
}

// Exactly one marked row: the first marked one stays so; without one, the first named skin
// (else the first row) is marked.
void clayout_settings_reply::KeepOneMark() {
  db::Recordset row = frame_.Connection().Execute(
      "SELECT ID FROM Program_Settings ORDER BY coalesce(Skin_Selected, 0) = 0, trim(coalesce(Skin_Name, '')) = '', ID "
      "LIMIT 1");
  if (!row.Eof()) MarkOnly(static_cast<long long>(vb::CDbl(row.Field(0))));
}

// The row of the skin the editor showed, named by the form's own field (Shown_Skin: its ID); none
// when the post names no row that is there (left out, or the skin deleted meanwhile).
std::optional<long long> clayout_settings_reply::ShownSkin() {
  const std::string id = Posted("Shown_Skin");
  if (id.empty() || id.size() > 18 || !OnlyDigits(id)) return std::nullopt;
  db::Recordset row = frame_.Connection().Execute("SELECT ID FROM Program_Settings WHERE ID = ?", std::stoll(id));
  if (row.Eof()) return std::nullopt;
  return static_cast<long long>(vb::CDbl(row.Field(0)));
}

// A copy of the source row under the new name and the next ID: the next ID read, the row copied
// by one INSERT ... SELECT (no transient table), then named and dated; returns its ID.
long long clayout_settings_reply::CopySkin(long long source) {
  db::Connection& connection = frame_.Connection();
  const long long id = static_cast<long long>(
                           vb::CDbl(connection.Execute("SELECT coalesce(max(ID), 0) FROM Program_Settings").Field(0))) +
                       1;
  const std::string columns = ColumnsAfterId();  // fixed names of the data model
  connection.Execute("INSERT INTO Program_Settings (ID, " + columns + ") SELECT ?, " + columns +
                         " FROM Program_Settings WHERE ID = ?",
                     id, source);
  connection.Execute("UPDATE Program_Settings SET Skin_Name = ?, Insert_Date = ? WHERE ID = ?", new_name_,
                     vb::Variant(vb::Now()), id);
  return id;
}

// The posted values into the skin the editor showed, or into a copy of it under a new name that
// no other skin carries; the skin saved becomes the only marked one. A new name that differs from
// the shown skin's in letter case only names that skin: its values are saved in place.
clayout_settings_reply::Outcome clayout_settings_reply::SaveSkin() {
  const std::optional<long long> source = shown_;
  if (!source) return Outcome::kNoSuchSkin;
  if (const Outcome fit = ValuesFit(); fit != Outcome::kSaved) return fit;
  long long target = *source;
  const std::optional<long long> named = SkinNamed(new_name_);
  if (named != source) {
    if (named) return Outcome::kNameTaken;
    target = CopySkin(*source);
  }
  std::string sql = "UPDATE Program_Settings SET ";
  std::vector<vb::Variant> values;
  for (const settings::SkinColumn& column : settings::kSkinColumns) {
    sql += std::string(column.name) + " = ?, ";
    values.emplace_back(Posted(column.name));
  }
  sql += "Update_Date = ? WHERE ID = ?";
  values.emplace_back(vb::Now());
  values.emplace_back(target);
  frame_.Connection().ExecuteWith(sql, values);
  MarkOnly(target);
  return Outcome::kSaved;
}

// The first posted value that the pages cannot show in its column (frame/setting_forms.h: a
// colour, a number in the range the pages show, a font list, a file name), or an empty program
// title, named by its label (a number also by its range); kSaved when every one fits.
clayout_settings_reply::Outcome clayout_settings_reply::ValuesFit() {
  for (const settings::SkinColumn& column : settings::kSkinColumns) {
    const std::string value = Posted(column.name);
    refused_label_ = column.label;
    if (column.name == settings::kSkinTitleColumn && vb::IsBlank(value)) return Outcome::kEmptyTitle;
    if (FitsSetting(column.name, value)) continue;
    if (SettingKindOf(column.name) != SettingKind::kNumber) return Outcome::kNotOfItsKind;
    refused_range_ = settings::RangeText(SettingRangeOf(column.name));
    return Outcome::kNumberOutOfRange;
  }
  refused_label_ = 0;
  return Outcome::kSaved;
}

// Deletes the one row of the skin the editor showed, when it is a named skin, while another named
// skin remains; the last named skin is kept. Either way exactly one row stays marked: the marked
// skin when it remains, else the first named skin.
clayout_settings_reply::Outcome clayout_settings_reply::DeleteSkin() {
  db::Connection& connection = frame_.Connection();
  std::optional<long long> target = shown_;
  if (target &&
      vb::IsBlank(
          connection.Execute("SELECT Skin_Name FROM Program_Settings WHERE ID = ?", *target).Field(0).ToText())) {
    target.reset();
  }
  const double named = vb::CDbl(
      connection.Execute("SELECT count(*) FROM Program_Settings WHERE trim(coalesce(Skin_Name, '')) <> ''").Field(0));
  Outcome outcome = Outcome::kDeleted;
  if (!target) {
    outcome = Outcome::kNoSuchSkin;
  } else if (named <= 1) {
    outcome = Outcome::kLastSkinKept;
  } else {
    connection.Execute("DELETE FROM Program_Settings WHERE ID = ?", *target);
  }
  KeepOneMark();
  return outcome;
}

// Text 1, then what the post did: saved (texts 2 and 3), deleted (texts 5 and 3), no skin of
// the chosen name (text 4), the new name taken by another skin (text 6), the last skin kept
// (text 7), a value refused (text 8 not of its kind, 9 a number out of range, 10 an empty title,
// each followed by the field's label).
void clayout_settings_reply::ResultPage(Outcome outcome) {
  struct Lines {
    int first;
    int second;  // 0: none
  };
  const Lines lines = outcome == Outcome::kSaved              ? Lines{2, 3}
                      : outcome == Outcome::kDeleted          ? Lines{5, 3}
                      : outcome == Outcome::kNameTaken        ? Lines{6, 0}
                      : outcome == Outcome::kLastSkinKept     ? Lines{7, 0}
                      : outcome == Outcome::kNotOfItsKind     ? Lines{8, 0}
                      : outcome == Outcome::kNumberOutOfRange ? Lines{9, 0}
                      : outcome == Outcome::kEmptyTitle       ? Lines{10, 0}
                                                              : Lines{4, 0};
  frame_.HeadAndMenu();
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Menu_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Text(1)),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(lines.first)), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size"))});
  if (lines.second != 0) frame_.Out.Markup(frame_.Text(lines.second));
  if (refused_label_ != 0) frame_.Out.Markup(frame_.OtherPageText("layout_settings", refused_label_));
  frame_.Out.Text(refused_range_);
  frame_.Closing();
}

}  // namespace pelko
