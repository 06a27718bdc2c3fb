// src/settings/layout_settings.h: layout_settings.asp, the skin editor.
//
// Page class `clayout_settings` (ProgID Pelko.clayout_settings): under its heading (page text 1)
// the selected skin's seventeen layout values for editing (guard "V" on menu item 12), a chooser of
// every named skin and the pictures of the site's images/login and images/background folders; with
// "U" the save control and the name field (the same name saves, another copies, an empty one
// deletes). Issues the token "layout_settings.asp_x". Layer: settings subsystem (Pelko).
#pragma once

#include <initializer_list>
#include <string_view>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class clayout_settings : public Page {
 public:
  void Execclayout_settings();

 private:
  void Heading();
  void SkinFormRows();
  void ValueRow(std::string_view colour, std::initializer_list<int> texts, std::string_view column);
  void SkinChooser();
  void PictureList(std::string_view folder, std::string_view column);
  void SaveControls();

  Frame frame_;
};

}  // namespace pelko
