// src/settings/settings_opening.h: the one opening of the settings form pages.
//
// The skin editor, the program settings, the calendar settings and the value-list form open
// alike: the frame's steps up to the texts, the access guard of the page's row, no caching, the
// title, two page texts for the page's script in the page head, the style sheet, the header, the
// menu and the settings pages' row of links. `SettingsOpening` runs them in that order; each page
// states only what differs (FormOpening). Layer: settings subsystem (Pelko).
#pragma once

#include <functional>

#include "frame/frame.h"

namespace pelko::settings {

struct FormOpening {
  int first_head_text = 0;  // page texts n and n + 1 for the page's script (HeadText)
  // A step right after DbConnect, before the settings row is read (the language switch).
  std::function<void()> after_connect = {};
  // The page's blocks before the access guard's (the value-list form writes one).
  std::function<void()> before_guard = {};
  bool head_texts_after_style = false;  // the head texts stand after the style sheet
  bool settings_nav = true;             // the settings pages' row of links follows the menu
};

void SettingsOpening(Frame& frame, const FormOpening& opening);

}  // namespace pelko::settings
