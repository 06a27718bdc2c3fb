// src/reports/report_names.h: the stored form of report names, and file stems.
//
// Names of stored reports keep markers in place of characters: "@;@" for an apostrophe, "@:@" for
// "<" and "¬:¬" for ">". The editor shows them as plain text (escaped at output) and the runner
// stores what comes back in the stored form again, so a name round-trips unchanged. A report's
// notes are typed text, stored as typed (frame/typed_text.h). Layer: reports subsystem (Pelko).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelko::reports {

// A posted name in stored form: "'" as "@;@", "<" (or "&lt;") as "@:@", ">" (or "&gt;") as "¬:¬".
std::string ReportNameEscaping(std::string_view name);
// A stored name as the user reads it: the markers as the characters they stand for.
std::string ReportNameShown(std::string_view stored);

// The longest name a report takes, in characters of its stored form (a text column's width).
inline constexpr int kLongestName = 255;

// The longest file stem, in bytes: with a file's suffix and the temporary name it is written
// under, a file name stays well within the file system's 255 bytes.
inline constexpr std::size_t kLongestStem = 150;

// The file stem of a report's name as the user reads it, which depends on that name alone, so
// that it never moves while the name stays and no other name takes it: every character other
// than a letter a-z or A-Z, a digit, "^" or "-" becomes "_" (a character of several bytes one
// "_"). A name whose other characters are all blanks is read back from that stem, and it is the
// name's own ("Club hours": "Club_hours"); any other name ("Hours (member)", "ÄÖÜ"), a stem
// longer than kLongestStem, and one that ends as a hashed stem does, keeps the stem's beginning
// within kLongestStem and ends in "-" and 16 hexadecimal digits of a hash of the whole name, so
// that names that differ only in signs, accents or late characters part.
std::string FileStem(std::string_view name);

}  // namespace pelko::reports
