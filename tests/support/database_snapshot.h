// tests/support/database_snapshot.h: everything a database file holds, as one text to compare.
//
// For tests that a statement changed nothing: the schema (tables, views, indexes, triggers of the
// file and of the connection's temporary schema) and every row of every table, the full-text
// index's own tables included, in a fixed order.
#pragma once

#include <string>

#include "platform/db/connection.h"

namespace testing_support {

// The schema and every row of every table that `connection` sees.
std::string DatabaseSnapshot(db::Connection& connection);

}  // namespace testing_support
