// src/frame/typed_text.h: the one rule of every column that holds text a person typed.
//
// Notes (of an item, a booking, a comment, a member, a group, the mail and queue settings, a
// report), a report's names and the other typed texts are stored as typed and served as stored: a
// typed "#:#", "@;@", "'", "<" or ">" comes back the same, and the pages escape it where they
// write it, at output. The stored-text markers belong to stored markup alone (frame/stored_text.h).
// An earlier build wrote the notes and the report names with markers; EnsurePlainTypedText makes
// them plain once, as serve runs it (server/stored_value_repairs.h). Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>

#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko {

// A typed text as the pages serve it: as stored (Null gives "").
std::string TypedText(const vb::Variant& stored);

// A column an earlier build wrote with markers, and what its forms showed and saved for each:
// `apostrophe` ("#:#" in notes) an apostrophe, "@:@" `less`, "¬:¬" `greater`.
struct MarkedTypedColumn {
  std::string_view table;
  std::string_view column;  // with `per_language`, the stem of one column per language suffix
  bool per_language = false;
  std::string_view less = "&lt;";
  std::string_view greater = "&gt;";
  std::string_view apostrophe = "#:#";
  // Names that tell the table's rows (by their ID) apart, in any of the columns: a marked name
  // whose plain form another row bears already keeps its marked form (logged), so that no two rows
  // come to share a name that their forms told apart.
  bool distinct = false;
};

// The column's values that hold a marker become what the earlier build's form showed and saved
// (those of a `distinct` column row by row, in the order of their IDs). Gives how many values
// changed; a second run changes none.
int EnsurePlainTypedText(db::Connection& connection, const MarkedTypedColumn& marked);

}  // namespace pelko
