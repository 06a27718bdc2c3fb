// src/settings/dropdownboxes_add_or_edit.h: dropdownboxes_add_or_edit.asp, the value-list form.
//
// Page class `cdropdownboxes_add_or_edit` (ProgID Pelko.cdropdownboxes_add_or_edit): one value
// list of DropDownValues at a time (guard "V" on menu item 11): the chooser of every box by its
// name in the session language (a name no box carries opens the not-found page), the box's values, a field for a new or changed value, the box's
// notes and a submit control captioned by the letters I, U, D the group holds. Stores nothing;
// issues the token "dropdownboxes_add_or_edit.asp_x". Layer: settings subsystem (Pelko).
#pragma once

#include <string>
#include <vector>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class cdropdownboxes_add_or_edit : public Page {
 public:
  void Execcdropdownboxes_add_or_edit();

 private:
  void ChooseBox();
  void Chooser();
  void ReadBoxRow();
  void ValueList();
  void ValueEntry(const std::string& stored, const std::string& shown);
  void Notes();
  void SubmitPart();
  StoredMarkup Heading() const;
  std::vector<int> Caption() const;

  Frame frame_;
  std::string chosen_;      // the name of the box shown
  std::string column_;      // its value column ("" when no box carries the name)
  std::string box_number_;  // its DropDownBoxId as text
};

}  // namespace pelko
