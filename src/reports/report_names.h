// src/reports/report_names.h: the longest report name, and file stems.
//
// A report's names and notes are typed text, stored as typed and escaped where a page writes them
// (frame/typed_text.h): a name is looked up, compared and linked as it was typed. An earlier build
// wrote the names with markers; serve makes them plain once (server/stored_value_repairs.h), and
// since the stems followed the name as its editor showed it, a report's files stay where they lie.
// Layer: reports subsystem (Pelko).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelko::reports {

// The longest name a report takes, in characters (a text column's width).
inline constexpr int kLongestName = 255;

// The longest file stem, in bytes: with a file's suffix and the temporary name it is written
// under, a file name stays well within the file system's 255 bytes.
inline constexpr std::size_t kLongestStem = 150;

// The file stem of a report's name, which depends on that name alone, so
// that it never moves while the name stays and no other name takes it: every character other
// than a letter a-z or A-Z, a digit, "^" or "-" becomes "_" (a character of several bytes one
// "_"). A name whose other characters are all blanks is read back from that stem, and it is the
// name's own ("Club hours": "Club_hours"); any other name ("Hours (member)", "ÄÖÜ"), a stem
// longer than kLongestStem, and one that ends as a hashed stem does, keeps the stem's beginning
// within kLongestStem and ends in "-" and 16 hexadecimal digits of a hash of the whole name, so
// that names that differ only in signs, accents or late characters part.
std::string FileStem(std::string_view name);

}  // namespace pelko::reports
