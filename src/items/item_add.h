// src/items/item_add.h: item_add.asp, the empty item form for a new item.
//
// Page class `citem_add`: for a group holding "V" on menu item 8, issues the token of
// item_add_reply.asp and writes the shared item form empty (or with the values of a refused post,
// with its message); the submit part only for a group holding "I". Layer: items subsystem (Pelko).
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class citem_add : public Page {
 public:
  void Execcitem_add();

 private:
  void ScriptTexts();
  void Heading();
  void Form();
  Frame frame_;
};

}  // namespace pelko
