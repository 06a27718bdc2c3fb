// src/texts/item_field_of_text.h: the item column that a text row of the item entry form labels.
//
// Text n of the page column "item_add" labels one column of Aircrafts (2 Immatriculation ...
// 18 Notes). The text editor marks the item limit a row carries by it; the text store turns a
// chosen limit back into the column name. Layer: texts subsystem (Pelko).
#pragma once

#include <string>
#include <string_view>

namespace pelko::texts {

// The Aircrafts column of text row `number` when `page` is exactly "item_add"; "" for any other
// page name or a number outside 2..18.
std::string ItemFieldOfText(std::string_view page, long long number);

}  // namespace pelko::texts
