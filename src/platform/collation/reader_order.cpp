// src/platform/collation/reader_order.cpp: ICU's root collator behind the reader's order and letter test.
#include "platform/collation/reader_order.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <unicode/utrans.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/value/ascii.h"

namespace platform {
namespace {

struct CollatorClose {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};
struct ElementsClose {
  void operator()(UCollationElements* elements) const { ucol_closeElements(elements); }
};

// The root collator at secondary strength (accents count, letter case does not), opened on first
// use and never changed: ICU compares on it from any number of threads at once.
const UCollator& Collator() {
  static const std::unique_ptr<UCollator, CollatorClose> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorClose> opened(ucol_open("", &status));
    if (U_FAILURE(status) || !opened) throw std::runtime_error("ICU's root collator cannot be opened");
    ucol_setStrength(opened.get(), UCOL_SECONDARY);
    return opened;
  }();
  return *collator;
}

// A continuation element carries the rest of the weights of the element before it.
bool IsContinuation(int32_t element) { return (element & 0xC0) == 0xC0; }

// The primary weights of the first element of `text` that has one (with its continuations), and
// whether another primary weight follows: the first letter as the collator files it (Ä as A, Œ as
// O followed by E). Reads the first few characters only.
struct FirstLetter {
  std::vector<int32_t> weights;
  bool more = false;
};
FirstLetter FirstPrimary(std::string_view text) {
  constexpr int32_t kCharacters = 8;  // a letter with its marks fits; the weights of one are wanted
  int32_t end = 0;
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t read = 0; read < kCharacters && end < length; ++read) {
    UChar32 ignored;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), end, length, ignored);
  }
  UChar wide[2 * kCharacters + 2];
  int32_t wide_length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide, static_cast<int32_t>(std::size(wide)), &wide_length, text.data(), end, 0xFFFD, nullptr,
                       &status);
  FirstLetter first;
  if (U_FAILURE(status)) return first;
  std::unique_ptr<UCollationElements, ElementsClose> elements(ucol_openElements(&Collator(), wide, wide_length,
                                                                                &status));
  if (U_FAILURE(status)) return first;
  for (int32_t element = ucol_next(elements.get(), &status); U_SUCCESS(status) && element != UCOL_NULLORDER;
       element = ucol_next(elements.get(), &status)) {
    const bool continues = IsContinuation(element);
    const int32_t primary = ucol_primaryOrder(element);
    if (first.weights.empty()) {
      if (primary != 0 && !continues) first.weights.push_back(primary);
      continue;
    }
    if (continues) {
      first.weights.push_back(primary);
    } else if (primary != 0) {
      first.more = true;
      break;
    }
  }
  return first;
}

struct TransliteratorClose {
  void operator()(UTransliterator* transliterator) const { utrans_close(transliterator); }
};

// Whether `weights` are those of a letter A to Z (as the collator files "a" ... "z").
bool IsBaseLetter(const std::vector<int32_t>& weights) {
  static const std::vector<std::vector<int32_t>> letters = [] {
    std::vector<std::vector<int32_t>> all;
    for (char c = 'a'; c <= 'z'; ++c) all.push_back(FirstPrimary(std::string_view(&c, 1)).weights);
    return all;
  }();
  return std::find(letters.begin(), letters.end(), weights) != letters.end();
}

// The first letter A to Z of the text's first characters written in Latin letters (ICU's
// "Any-Latin; Latin-ASCII": Þ as TH, Æ as AE, Σ as S, Ж as Z), lower case; 0 when there is none.
// One transliterator per thread: ICU's are not to be shared between threads.
char LatinInitial(std::string_view text) {
  thread_local const std::unique_ptr<UTransliterator, TransliteratorClose> latin = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UTransliterator, TransliteratorClose> opened(utrans_openU(u"Any-Latin; Latin-ASCII", -1,
                                                                              UTRANS_FORWARD, nullptr, 0, nullptr,
                                                                              &status));
    if (U_FAILURE(status)) opened.reset();
    return opened;
  }();
  if (!latin) return 0;
  constexpr int32_t kCharacters = 4;
  int32_t end = 0;
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t read = 0; read < kCharacters && end < length; ++read) {
    UChar32 ignored;
    U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), end, length, ignored);
  }
  UChar wide[64];
  int32_t wide_length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide, 16, &wide_length, text.data(), end, 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return 0;
  int32_t limit = wide_length;
  utrans_transUChars(latin.get(), wide, &wide_length, static_cast<int32_t>(std::size(wide)), 0, &limit, &status);
  if (U_FAILURE(status)) return 0;
  for (int32_t i = 0; i < wide_length; ++i) {
    const UChar c = wide[i];
    if (c >= u'a' && c <= u'z') return static_cast<char>(c);
    if (c >= u'A' && c <= u'Z') return platform::AsciiLower(static_cast<char>(c));
  }
  return 0;
}

}  // namespace

int CompareAsReader(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult result = ucol_strcollUTF8(&Collator(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                   static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return a < b ? -1 : (b < a ? 1 : 0);
  return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

int OrderAsReader(std::string_view a, std::string_view b) {
  const int reader = CompareAsReader(a, b);
  if (reader != 0) return reader;
  const int bytes = a.compare(b);
  return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

std::string ReaderSortKey(std::string_view text) {
  std::u16string wide(text.size() + 1, u'\0');
  int32_t wide_length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &wide_length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) wide_length = 0;
  std::string key(static_cast<std::size_t>(wide_length) * 4 + 16, '\0');
  for (;;) {
    const int32_t needed = ucol_getSortKey(&Collator(), wide.data(), wide_length,
                                           reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
    if (needed <= static_cast<int32_t>(key.size())) {
      key.resize(static_cast<std::size_t>(needed));  // ends with the key's terminating zero
      break;
    }
    key.assign(static_cast<std::size_t>(needed), '\0');
  }
  key.append(text);
  return key;
}

bool BeginsWithLetter(std::string_view text, std::string_view letter) {
  // The common case without the collator: an ASCII letter or digit, and a text that begins with a
  // printable ASCII character (none of which the root order ignores, expands or joins with the
  // next): the same character in either case.
  const auto ascii_alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (letter.size() == 1 && ascii_alnum(letter[0]) && !text.empty() && text[0] >= 0x20 && text[0] < 0x7F) {
    return platform::AsciiLower(text[0]) == platform::AsciiLower(letter[0]);
  }
  const FirstLetter wanted = FirstPrimary(letter);
  if (wanted.weights.empty() || wanted.more) return false;
  const FirstLetter first = FirstPrimary(text);
  if (first.weights == wanted.weights) return true;
  // A first letter of no base letter A to Z (Þ, Æ, a Greek or Cyrillic letter) is filed under the
  // letter it is written with in Latin letters, so that every name stands under some letter.
  if (letter.size() != 1 || !ascii_alnum(letter[0]) || first.weights.empty() || IsBaseLetter(first.weights))
    return false;
  return LatinInitial(text) == platform::AsciiLower(letter[0]);
}

std::string ReaderOrderVersion() {
  UVersionInfo version;
  ucol_getVersion(&Collator(), version);
  char text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, text);
  return text;
}

}  // namespace platform
