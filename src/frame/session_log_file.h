// src/frame/session_log_file.h: appends the session log's entries through a descriptor kept open
// between page views.
//
// One write per entry, and a look at the log's path (its size and which file it is) only when the
// process's file watch saw its name change or cannot see it, or the entries may have taken it to
// its bound: the file is opened again only when it is new, was removed, renamed away (rotated) or
// put in place of the one held, or grew past the bound and is started anew (deleted first, as the
// log always was). Each
// entry is one write in append mode, so the entries of concurrent page views never interleave. The
// descriptors live for the process, one per log path (docs/architecture.md, "State that lives in
// the process"). Layer: frame (Pelko).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelko {

// Appends `entry` to the log at the path `file` (made when missing), after deleting a log larger
// than `limit_bytes`. Raises vb::RuntimeError when the entry cannot be written.
void AppendToSessionLog(const std::string& file, std::string_view entry, std::uintmax_t limit_bytes);

}  // namespace pelko
