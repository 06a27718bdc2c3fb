// src/reservations/reservation_edit.h: reservation_edit.asp, the form that edits one reservation or calendar comment.
//
// Page class `creservation_edit` (ProgID Pelko.creservation_edit): opens the Reservations row
// (type 1 or empty) or the Comments row (type 0) named by ID, refuses a missing row or a
// reservation the user may not see, and writes the form with the stored values selected: name,
// period selects, event, item with the details of every offered item, notes. A user who may not
// change the record gets the same form without its submit control. Writes nothing to the
// database. Layer: reservations (Pelko).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "frame/page.h"
#include "reservations/reservation_form_rows.h"

namespace db {
class Recordset;
}

namespace pelko {

class creservation_edit : public Page {
 public:
  creservation_edit();
  ~creservation_edit() override;
  void Execcreservation_edit();

 private:
  void ScriptTexts();
  int RecordKind();
  void OpenEditedRow(std::string_view sql, std::string_view not_found);
  void ReservationForm();
  void CommentForm();
  void FormHeader(bool change_right);
  void HiddenFields();
  void NameRow();
  void SelectRowCells(std::string_view cell_colour, int label_text);
  void EventRow();
  void ItemRow();
  void DetailRows(std::vector<DetailRow>& rows, const db::Recordset& items, const std::vector<std::string>& labels);
  void NotesRow();
  void SubmitControl(bool change_right);

  Frame frame_;
  std::string editor_group_;
  std::unique_ptr<db::Recordset> edited_row_;
};

}  // namespace pelko
