// src/items/item_list.h: the item list of item_view.asp and the list state its links carry.
//
// The list state (sort key, page, search column, search text) travels in every link of the list
// and through the deletion page back to it. The list writes its title, the search form, the column
// headers with their sort links, the rows of the shown page with their open and delete links as
// the rights and ownership allow, the links to the previous and next page, or the message of an
// empty list. Layer: items subsystem (Pelko).
#pragma once

#include <string>

namespace pelko {
class Frame;
}

namespace pelko::items {

// The list state as a request gives it.
struct ItemListState {
  std::string orderby;       // one of the eight sort keys ("Sign_Down" for any other value)
  std::string page;          // the page as the query string gave it ("1" when absent or empty)
  std::string search_where;  // "All", "Sign", "Type", "Class", "In_Duty" (trimmed)
  std::string search_for;    // the search text (trimmed); empty means no search

  // orderby and page from the query string, the search values by the general lookup.
  static ItemListState FromRequest();
};

// Writes the list (its blocks from the title to the end of the list).
void WriteItemList(Frame& frame, const ItemListState& state);

}  // namespace pelko::items
