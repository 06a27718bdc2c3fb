// src/platform/db/search_functions.h: replace, trim with a set and glob of every handle
// (this folder only; see search_functions.cpp). Each is an SQL function body whose user data is
// the handle; the functions table (functions.cpp) registers them. Layer: platform (Tessel),
// database layer.
#pragma once

#include "platform/db/internal.h"

namespace db::internal {

// The deadline of the handle that runs the function's statement.
CallDeadline* DeadlineOf(sqlite3_context* context);

void FnReplace(sqlite3_context* context, int argc, sqlite3_value** argv);
void FnTrimSet(sqlite3_context* context, int argc, sqlite3_value** argv);
void FnLTrimSet(sqlite3_context* context, int argc, sqlite3_value** argv);
void FnRTrimSet(sqlite3_context* context, int argc, sqlite3_value** argv);
void FnGlob(sqlite3_context* context, int argc, sqlite3_value** argv);

}  // namespace db::internal
