// src/items/change_list.h: the change list of an update page (session value Change).
//
// An update page keeps the stored values of its columns before it writes, reads them again after
// the row is stored and lists each changed column as one line "<kept> -> <stored>" ended by a
// line feed, the values as stored and without the column's name. Shared by the pages that store a
// changed row of a fixed column list (items, events). Layer: items subsystem (Pelko).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko::items {

// The stored values of `columns` of the row of `table` whose ID is `id`, in column order; no row
// raises. Table and column names come from the caller's fixed lists.
std::vector<vb::Variant> ReadStoredRow(db::Connection& connection, std::string_view table,
                                       std::span<const std::string_view> columns, long long id);

// One line per position whose value changed (mail::ChangedValue: texts exactly, a field filled in
// where it held no value, or emptied).
std::string ChangeLines(std::span<const vb::Variant> kept, std::span<const vb::Variant> stored);

}  // namespace pelko::items
