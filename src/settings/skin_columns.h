// src/settings/skin_columns.h: the layout columns of a skin, as the skin editor and store use them.
//
// The seventeen columns of a Program_Settings row that make a skin's look, in the order in which
// the store saves them; the editor shows them in its rows under the same field names.
// Layer: settings subsystem (Pelko).
#pragma once

#include <array>
#include <string_view>

namespace pelko::settings {

inline constexpr std::array<std::string_view, 17> kSkinColumns = {"Program_Title",
                                                                  "Title_Color",
                                                                  "Login_Image",
                                                                  "Background_Image",
                                                                  "URL_Prefix",
                                                                  "URL_Postfix",
                                                                  "Menuframe_Color",
                                                                  "Menu_Color",
                                                                  "Bright_Cell_Color",
                                                                  "Dark_Cell_Color",
                                                                  "Font",
                                                                  "Font_Size",
                                                                  "Font_Color",
                                                                  "Link_Color",
                                                                  "Hover_Link_Color",
                                                                  "Visited_Link_Color",
                                                                  "Active_Link_Color"};

}  // namespace pelko::settings
