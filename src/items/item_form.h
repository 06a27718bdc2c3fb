// src/items/item_form.h: the item form that the entry page and the edit page share.
//
// The form is built from data: a row is shown when its page text (its label) is not empty, and
// the field type that `Pages` holds for the row in the page's column says whether it is a text
// input ("T") or a drop-down of the same-named DropDownValues column ("D"); any other type shows
// the label alone. Then the list of user groups the item is not offered to (always shown), and the
// notes (a visible row when their label is set, else carried hidden). Shown rows alternate the
// skin's bright and dark cell colours. The two pages differ only in where the values come from
// (`ItemFormValues`) and in how an option's colour is found (`OptionColour`).
//
// Template blocks (item_form.inc): one before the first row, then the generic rows (rows 2-11,
// 13-17), each from the second on starting at a block named after its column ("Sign"), the
// "group row", the "notes row" with the "hidden notes" after it, and "rows end". Layer: items
// subsystem (Pelko).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <optional>

#include "frame/form_cells.h"
#include "frame/group_lists.h"
#include "items/item_fields.h"
#include "items/item_input.h"

namespace pelko {
class Frame;
}

namespace pelko::items {

inline constexpr int kFieldTypeSlots = 201;  // field types of text rows 0..200

// Removes every run of tags ("<" up to the next ">"); when fewer than two characters are left the
// text comes back unchanged, tags and all.
std::string StripTags(std::string_view text);
// The colour "#" + six characters that a value's own markup names last ("color=" or "color:",
// any letter case, on one line); "#000000" when the result is not seven characters long.
std::string ColourOfText(std::string_view text);

// The field types of the page column `page_column` ("item_edit" or "item_add"): slot n holds
// the trimmed one-letter type of text row n, "" where none. A mark outside 0..200 or not a whole
// number raises.
std::array<std::string, kFieldTypeSlots> ItemFieldTypes(Frame& frame, std::string_view page_column);

// How an option of a drop-down finds its colour.
enum class OptionColour {
  kByListLookup,  // DropDownColour of the option's text in its value-list column (edit form)
  kByOwnMarkup,   // ColourOfText of the configured value (entry form)
};

// What the form shows: per stored column (kStoredColumns order) the plain text of its field, and
// the notes either as plain text or as a page text (the entry form's preset notes are markup).
struct ItemFormValues {
  std::array<std::string, kStoredColumns.size()> fields;
  bool notes_are_page_text = false;
  StoredMarkup preset_notes = "";  // the page text the notes start with, when they are one
};

// Writes the rows of the form. `page_column` names the page's column of `Pages`.
void WriteItemForm(Frame& frame, std::string_view page_column, OptionColour colour, const ItemFormValues& values);

// The page heading above the form: the skin's font and page text 1 (4 blocks).
void FormHeading(Frame& frame);
// The texts of the form's script, data attributes of the page head: page texts 21, 22, 22, 22
// and 18 (5 blocks; the style sheet's block closes the element).
void FormScriptTexts(Frame& frame);

// The message of a refused post (2 blocks, skipped when there is none), with "%field" the label
// of the field it names; the post's values go into `values`. Returns whether there was one.
bool RetryMessage(Frame& frame, const std::optional<RetryInput>& retry, ItemFormValues& values);
// After the rows: page text 19, the submit part (page text 20) when `may_submit`, the form's end
// (5 blocks).
void FormEnd(Frame& frame, bool may_submit);

using ::pelko::GroupExcluded;

}  // namespace pelko::items
