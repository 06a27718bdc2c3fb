// src/items/item_input.h: the posted item fields, the rules that turn them into stored values, and
// the input checks of the item stores (the stores themselves: item_store.h).
//
// Both item stores read the same request names and store each column in one form: the text as
// typed, trimmed (the sign is a key that bookings carry, and the pages show these values as plain
// text), the notes alike and the group list in its list form. Creation writes every column
// (an absent field as the empty text); an update changes only the columns whose fields were
// posted, so a row that the form hides keeps its stored value. Before either store writes, the
// input is checked (sign present and free, limit columns numeric, texts no wider than their
// column); a refused input goes back to its form with the entered values (`KeepForRetry`,
// `TakeRetry`). Layer: items subsystem (Pelko).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "items/item_fields.h"
#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::items {

enum class StoreKind { kCreation, kUpdate };

// Messages of the item forms for a refused input (their page texts, the same on both forms).
inline constexpr int kSignMissingText = 24;  // the sign is empty
inline constexpr int kSignTakenText = 25;    // another item carries the sign
inline constexpr int kNotANumberText = 26;   // a limit column holds no number ("%field")
inline constexpr int kTooLongText = 27;      // a text is wider than its column ("%field")

// The posted item fields, one per stored column (kStoredColumns order).
struct PostedItem {
  std::array<vb::Variant, kStoredColumns.size()> values;  // Empty when not posted
  bool groups_shown = false;                              // the form showed the group list

  // Reads the request (query string, then posted form).
  static PostedItem FromRequest();
  // Whether column i came with the post (the group list also when it was shown with no choice).
  bool Posted(std::size_t i) const;
  // The posted text of column i ("" when absent).
  std::string Text(std::size_t i) const { return values[i].ToText(); }
};

// The value that column i takes from `posted`, the same on creation and update.
std::string StoredValue(std::size_t i, const vb::Variant& posted);

// Why an input is refused: the form's message text and the column it names ("" when none).
struct InputFault {
  int text = 0;
  std::string column;
  explicit operator bool() const { return text != 0; }
};

// Whether another item than `item_id` (any item when unset) bears a sign that reads as `sign`
// (vb::SameName: letter case and the characters that show nothing aside).
bool SignTaken(db::Connection& connection, const std::string& sign, std::optional<long long> item_id);

// Checks a post before it is stored. `item_id` is the changed row's ID on an update (its own sign
// is no clash), unset on creation. Columns that an update does not change are not checked.
InputFault CheckItemInput(db::Connection& connection, const PostedItem& posted, StoreKind kind,
                          std::optional<long long> item_id);

// The values a refused post showed, handed back to its form page through the session.
struct RetryInput {
  InputFault fault;
  PostedItem entered;
};
// Keeps `posted` and `fault` for the next view of `form_page` ("item_add", "item_edit" with the
// item's ID).
void KeepForRetry(std::string_view form_page, std::string_view item_id, const PostedItem& posted,
                  const InputFault& fault);
// Takes the kept input when it belongs to `form_page` and `item_id`; the session forgets it either way.
std::optional<RetryInput> TakeRetry(std::string_view form_page, std::string_view item_id);

}  // namespace pelko::items
