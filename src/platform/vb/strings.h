// src/platform/vb/strings.h: the string functions of the page run time.
//
// Texts are UTF-8; positions and lengths count characters (code points), not bytes, and are
// 1-based as in the page code. CompareMode::kText compares case-insensitively (ASCII and Latin-1
// accented letters, Latin Extended-A pairs). Invalid UTF-8 bytes count as one character each.
// Arguments out of range (a start below 1, a negative length) raise vb::RuntimeError 5.
// Layer: platform (Tessel).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/variant.h"

namespace vb {

// Position of find in text from start (1-based), 0 when absent; an empty find gives start
// (0 when start is past the end).
// The byte place of `find` in `text` at or after byte `from` (npos when absent), in a time linear
// in both lengths (memmem's two-way search; std::string_view::find compares at every place).
std::size_t FindBytes(std::string_view text, std::string_view find, std::size_t from = 0);
int InStr(std::string_view text, std::string_view find, CompareMode mode = CompareMode::kBinary);
int InStr(int start, std::string_view text, std::string_view find, CompareMode mode = CompareMode::kBinary);
// Last position of find ending at or before start (-1: from the end), 0 when absent.
int InStrRev(std::string_view text, std::string_view find, int start = -1, CompareMode mode = CompareMode::kBinary);

int Len(std::string_view text);
std::string Mid(std::string_view text, int start);
std::string Mid(std::string_view text, int start, int length);
std::string Left(std::string_view text, int length);
std::string Right(std::string_view text, int length);

// Remove the space character (U+0020) only; tabs and line breaks stay.
std::string Trim(std::string_view text);
std::string LTrim(std::string_view text);
std::string RTrim(std::string_view text);

// Whether the text holds nothing but characters that show nothing: the Unicode general categories
// Zs (the space, the no-break space, U+3000 ...), Zl and Zp (U+2028, U+2029), Cc (tab, CR, LF, the
// other controls) and Cf (zero-width space, soft hyphen, direction marks, U+FEFF ...), the other
// default-ignorable characters (the combining grapheme joiner U+034F, the Hangul fillers U+115F,
// U+1160, U+3164, U+FFA0, variation selectors, tags) and the Braille blank U+2800. True for "".
// The one reading of a typed value that must not be empty: such a value shows nothing. A byte that
// starts no valid UTF-8 sequence is no blank.
bool IsBlank(std::string_view text);

// A name as it reads, and the form every store keeps it in: the characters that show nothing
// (IsBlank's) left out, where white space or the Braille blank stood between two visible
// characters one space, none at either end, and the rest composed (Unicode's Normalization Form
// C: "Mu", U+0308, "ller" is stored "Müller"; "Admin", a soft hyphen, "istrator", a zero-width
// space reads "Administrator"; "Flug", a no-break space, a tab and "Schüler" reads "Flug Schüler").
// Empty exactly when IsBlank.
std::string VisibleName(std::string_view text);
// The identity of a name: its VisibleName case-folded fully (platform/collation/name_form.h:
// "MÜLLER", "müller" and "Mu" U+0308 "ller" have one key; "STRASSE" and "Straße" too). Two names
// are the same exactly when their keys are equal. The database's NameKey(text) is this function.
std::string NameKey(std::string_view text);
// Whether two names are the same: NameKey(a) == NameKey(b). The one "exists already" test of
// login ids, member names, group names, item signs and event names, and the sign-in's and its
// throttle's identity of a login id.
bool SameName(std::string_view a, std::string_view b);
// A name or a list of names without any blank: every character that shows nothing left out (the
// form of the group names in the lists stored without blanks).
std::string WithoutBlanks(std::string_view text);
// The text without its space characters (U+0020) alone: the normal form of values whose stored
// hashes were made from it (secret answers), where every other character must stay.
std::string WithoutSpaces(std::string_view text);

std::string UCase(std::string_view text);
std::string LCase(std::string_view text);

// Replaces find by with from start (the result begins at start, as in the page run time),
// at most count times (-1: all). An empty find gives the text from start unchanged.
std::string Replace(std::string_view text, std::string_view find, std::string_view with, int start = 1, int count = -1,
                    CompareMode mode = CompareMode::kBinary);

// Split at delimiter, at most count parts (-1: all); an empty text gives no parts; an empty
// delimiter gives the whole text as one part.
std::vector<std::string> Split(std::string_view text, std::string_view delimiter = " ", int count = -1,
                               CompareMode mode = CompareMode::kBinary);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter = " ");

std::string Space(int count);
// count copies of the first character of character.
std::string String(int count, std::string_view character);

// -1, 0 or 1.
int StrComp(std::string_view a, std::string_view b, CompareMode mode = CompareMode::kBinary);

// The character with a code point (ChrW) and the code point of a text's first character (AscW;
// an empty text raises).
std::string ChrW(int code_point);
int AscW(std::string_view text);

}  // namespace vb
