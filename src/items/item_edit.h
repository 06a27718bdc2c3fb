// src/items/item_edit.h: item_edit.asp, the form that opens one item for editing.
//
// Page class `citem_edit`: finds the item by its ID (record_not_found.asp?what=aircraft when the ID
// names no row), refuses users who may neither see other users' items nor own this one, issues
// the token of item_edit_reply.asp and writes the shared item form with the item's values (or the
// values of a refused post, with its message), and the submit part for users who may change the
// item. Layer: items subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "platform/db/recordset.h"

namespace pelko {

class citem_edit : public Page {
 public:
  void Execcitem_edit();

 private:
  void ScriptTexts();
  void Heading();
  void FindItem();
  void ViewRight();
  void HiddenValues();
  void Form();
  bool MayChange() const;

  db::Recordset item_;
  std::string id_;
  Frame frame_;
};

}  // namespace pelko
