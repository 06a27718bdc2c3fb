// src/settings/dropdownboxes_add_or_edit_reply.h: dropdownboxes_add_or_edit_reply.asp, the value-list store.
//
// Page class `cdropdownboxes_add_or_edit_reply` (ProgID Pelko.cdropdownboxes_add_or_edit_reply):
// stores what the value-list form posts for one box (token "dropdownboxes_add_or_edit.asp_x",
// "V" on menu item 11 and the letter of the action: "I" add, "U" change, "D" delete, one of them
// for the notes alone): a value added, changed or deleted, the box's notes, the user groups' rights
// rows (the Administrator group is never changed or deleted, no group renamed into another),
// the cascade of a changed value into the tables the box names (with referential integrity
// on) and the standard group of users left without one; all of one post in one transaction. Shows
// the outcome with a link back to the form for the same box. Layer: settings subsystem (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cdropdownboxes_add_or_edit_reply : public Page {
 public:
  void Execcdropdownboxes_add_or_edit_reply();

 private:
  // What the post did, which names the outcome's page text.
  enum class Outcome { kAdded, kChanged, kDeleted, kNotesOnly, kNothingMatched, kGroupExists, kGroupKept };

  void ReadPost();
  bool ActionAllowed() const;
  bool DeletesStandardGroup();
  void Store();
  bool StoreValue();
  bool AdministratorGroupRefused();
  bool GroupChangeRefused();
  void Cascade(const std::string& table_list);
  void StandardGroupFallback();
  void Result();
  bool Saved() const;
  int OutcomeText() const;

  Frame frame_;
  std::string posted_column_;          // Column as posted, trimmed
  std::optional<std::string> column_;  // the data model's value column it names
  std::string box_name_;
  std::string old_value_;
  std::string new_value_;
  std::string notes_;
  Outcome outcome_ = Outcome::kNotesOnly;
};

}  // namespace pelko
