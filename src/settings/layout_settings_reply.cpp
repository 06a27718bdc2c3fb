// src/settings/layout_settings_reply.cpp: the execute method of layout_settings_reply.asp.
#include "settings/layout_settings_reply.h"

#include <vector>

#include "frame/data_model/schema.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/dates.h"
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
  frame_.RefererGuard("layout_settings.asp_x", menu_items::kSettings, "V", "view_denied.asp",
                      !saves || frame_.RightHolds(menu_items::kSettings, "U"));
  frame_.Blocks.Next(10);
  skin_name_ = Posted("Skin_Name");
  if (!saves) Select();
  frame_.Blocks.Skip();
  new_name_ = Posted("New_Skin_Name");
  db::Connection& connection = frame_.Connection();
  db::Transaction transaction = connection.BeginTransaction();
  frame_.Blocks.Next(12);
  frame_.Blocks.Next(13);
  if (new_name_.empty()) {
    frame_.Blocks.Next(14);
    const bool deleted = DeleteSkin();
    transaction.Commit();
    frame_.ExitRedirectWhen(!deleted, "layout_settings.asp");
    ResultPage(3);
    return;
  }
  const std::optional<long long> source = SourceSkin();
  if (!source) {
    transaction.Rollback();
    frame_.Blocks.Next(14);
    frame_.Blocks.Skip();
    ResultPage(4);
    return;
  }
  const long long target = new_name_ != skin_name_ ? CopySkin(*source) : *source;
  frame_.Blocks.Next(14);
  SaveSkin(target);
  transaction.Commit();
  frame_.Blocks.Skip();
  ResultPage(3);
}

// The chosen skin becomes the only marked one; a name no skin carries changes nothing. Back to
// the editor either way.
void clayout_settings_reply::Select() {
  db::Connection& connection = frame_.Connection();
  db::Transaction transaction = connection.BeginTransaction();
  const std::optional<long long> chosen = SourceSkin();
  if (chosen) MarkOnly(*chosen);
  transaction.Commit();
  frame_.ExitRedirect("layout_settings.asp");
}

std::optional<long long> clayout_settings_reply::SourceSkin() {
  db::Recordset row =
      frame_.Connection().Execute("SELECT ID FROM Program_Settings WHERE Skin_Name = ? ORDER BY ID LIMIT 1",
                                  skin_name_);
  if (row.Eof()) return std::nullopt;
  return static_cast<long long>(vb::CDbl(row.Field(0)));
}

void clayout_settings_reply::MarkOnly(long long id) {
  db::Connection& connection = frame_.Connection();
  connection.Execute("UPDATE Program_Settings SET Skin_Selected = 0 WHERE ID <> ? AND Skin_Selected <> 0", id);
  connection.Execute("UPDATE Program_Settings SET Skin_Selected = 1 WHERE ID = ?", id);
}

// A copy of the source row under the new name and the next ID, in one statement (no transient
// table); returns its ID.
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

// The posted layout values into the target, which becomes the only marked skin.
void clayout_settings_reply::SaveSkin(long long target) {
  std::string sql = "UPDATE Program_Settings SET ";
  std::vector<vb::Variant> values;
  for (std::string_view column : settings::kSkinColumns) {
    sql += std::string(column) + " = ?, ";
    values.emplace_back(Posted(column));
  }
  sql += "Update_Date = ? WHERE ID = ?";
  values.emplace_back(vb::Now());
  values.emplace_back(target);
  frame_.Connection().ExecuteWith(sql, values);
  MarkOnly(target);
}

// Deletes the skin while another named skin remains; either way the lowest ID becomes the only
// marked skin. False when the last named skin was kept.
bool clayout_settings_reply::DeleteSkin() {
  db::Connection& connection = frame_.Connection();
  const double named =
      vb::CDbl(connection.Execute("SELECT count(*) FROM Program_Settings WHERE Skin_Name <> ''").Field(0));
  const bool deletes = named > 1;
  if (deletes) connection.Execute("DELETE FROM Program_Settings WHERE Skin_Name = ?", skin_name_);
  db::Recordset first = connection.Execute("SELECT ID FROM Program_Settings ORDER BY ID LIMIT 1");
  if (!first.Eof()) MarkOnly(static_cast<long long>(vb::CDbl(first.Field(0))));
  return deletes;
}

// Texts 1 and 2, and the outcome: text 3, or text 4 when no skin carries the posted name.
void clayout_settings_reply::ResultPage(int outcome_text) {
  frame_.HeadAndMenu();
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Menu_Color")), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size")), AsMarkup(frame_.Text(1)),
                           AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(frame_.Text(2)), AsMarkup(frame_.Setting("Font")),
                           AsMarkup(frame_.Setting("Font_Size"))});
  frame_.Out.Markup(frame_.Text(outcome_text));
  frame_.Closing();
}

}  // namespace pelko
