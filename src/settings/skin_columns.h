// src/settings/skin_columns.h: the layout columns of a skin, as the skin editor and store use them.
//
// The seventeen columns of a Program_Settings row that make a skin's look, in the order in which
// the store saves them; the editor shows them in its rows under the same field names.
// Layer: settings subsystem (Pelko).
#pragma once

#include <array>
#include <string_view>

namespace pelko::settings {

// A skin column with the skin editor's text that labels its row (the store names a refused
// field by it).
struct SkinColumn {
  std::string_view name;
  int label;
};

inline constexpr std::array<SkinColumn, 17> kSkinColumns = {{{"Program_Title", 4},
                                                             {"Title_Color", 5},
                                                             {"Login_Image", 6},
                                                             {"Background_Image", 8},
                                                             {"URL_Prefix", 10},
                                                             {"URL_Postfix", 11},
                                                             {"Menuframe_Color", 12},
                                                             {"Menu_Color", 14},
                                                             {"Bright_Cell_Color", 16},
                                                             {"Dark_Cell_Color", 17},
                                                             {"Font", 18},
                                                             {"Font_Size", 19},
                                                             {"Font_Color", 20},
                                                             {"Link_Color", 21},
                                                             {"Hover_Link_Color", 22},
                                                             {"Visited_Link_Color", 23},
                                                             {"Active_Link_Color", 24}}};

// The column without which the pages have no title: a skin is never saved with it empty.
inline constexpr std::string_view kSkinTitleColumn = "Program_Title";

}  // namespace pelko::settings
