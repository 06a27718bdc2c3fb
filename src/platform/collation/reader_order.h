// src/platform/collation/reader_order.h: texts in the order a reader of the club's languages expects.
//
// ICU's root collation, opened once: base letters decide first, then accents, and letter case
// never (Ärger before Bauer, Œuvray with the O, Zeller last). Texts are UTF-8; an ill-formed
// byte reads as a replacement character. Layer: platform (Tessel).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// -1, 0 or 1 as `a` stands before, with or after `b` for a reader: equal when the texts differ
// in letter case only (or in characters that do not count, such as control characters).
int CompareAsReader(std::string_view a, std::string_view b);

// The one order of names on every page and in every statement (the database's READER collation,
// db::ReaderOrder): CompareAsReader, and between texts it holds equal, their bytes (so
// "Strauss" stands before "Strauß" wherever both are listed). 0 only for the same bytes.
int OrderAsReader(std::string_view a, std::string_view b);

// Bytes whose order (memcmp, the shorter first where one begins the other) is OrderAsReader's:
// the collator's sort key at the same strength with its terminating zero, then the text's own
// bytes. What a sort key column holds, so that an index in SQLite's own BINARY order of blobs is
// in the reader's order.
std::string ReaderSortKey(std::string_view text);

// Whether the first letter of `text` is `letter` as a reader files it under letters: the base
// letters alone count ("Ärger", "ärger" and "Àrger" begin with "A"; "Œuvray" with "O"; "Øberg"
// with "O"). A text whose first letter has no base letter A to Z is filed under the letter A to Z
// it is written with in Latin letters ("Þórsdóttir" under "T", "Æbelø" under "A", "Σοφία" under
// "S"), so that every name stands under some letter. An empty letter or text begins with nothing;
// `letter` of more than one letter never matches.
bool BeginsWithLetter(std::string_view text, std::string_view letter);

// The collator's version ("153.120"): an index ordered by CompareAsReader holds as long as it stays.
std::string ReaderOrderVersion();

}  // namespace platform
