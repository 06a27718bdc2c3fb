// src/platform/collation/name_form.cpp: ICU's normalizer and case folding behind a name's identity.
#include "platform/collation/name_form.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <optional>
#include <stdexcept>

#include "platform/value/ascii.h"

namespace platform {
namespace {

using Wide = std::u16string;

bool IsAsciiText(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The text as UTF-16; none when it is no well-formed UTF-8 (with `substitute`, a replacement
// character for each ill-formed byte instead).
std::optional<Wide> ToWide(std::string_view text, bool substitute) {
  Wide wide(text.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(wide.data(), static_cast<int32_t>(wide.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), substitute ? 0xFFFD : U_SENTINEL, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  wide.resize(static_cast<std::size_t>(length));
  return wide;
}

std::string ToUtf8(const Wide& wide) {
  std::string text(wide.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &length, wide.data(),
                     static_cast<int32_t>(wide.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) throw std::runtime_error("A text cannot be written as UTF-8");
  text.resize(static_cast<std::size_t>(length));
  return text;
}

const UNormalizer2& Composer() {
  static const UNormalizer2* composer = [] {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* opened = unorm2_getNFCInstance(&status);  // owned by ICU, never closed
    if (U_FAILURE(status) || !opened) throw std::runtime_error("ICU's NFC normalizer cannot be opened");
    return opened;
  }();
  return *composer;
}

Wide Composed(const Wide& wide) {
  UErrorCode status = U_ZERO_ERROR;
  if (unorm2_isNormalized(&Composer(), wide.data(), static_cast<int32_t>(wide.size()), &status) && U_SUCCESS(status))
    return wide;
  status = U_ZERO_ERROR;
  Wide out(wide.size() * 3 + 4, u'\0');  // NFC of a text is at most three times its length
  const int32_t length = unorm2_normalize(&Composer(), wide.data(), static_cast<int32_t>(wide.size()), out.data(),
                                          static_cast<int32_t>(out.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error("A text cannot be composed");
  out.resize(static_cast<std::size_t>(length));
  return out;
}

Wide Folded(const Wide& wide) {
  Wide out(wide.size() * 3 + 4, u'\0');  // full folding writes at most three units for one
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), wide.data(),
                                       static_cast<int32_t>(wide.size()), U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) throw std::runtime_error("A text cannot be case-folded");
  out.resize(static_cast<std::size_t>(length));
  return out;
}

}  // namespace

std::string ComposedForm(std::string_view text) {
  if (IsAsciiText(text)) return std::string(text);
  const std::optional<Wide> wide = ToWide(text, false);
  if (!wide) return std::string(text);  // a stray byte stays as it was stored
  return ToUtf8(Composed(*wide));
}

std::string FoldedForm(std::string_view text) {
  if (IsAsciiText(text)) return AsciiLower(text);
  return ToUtf8(Composed(Folded(Composed(*ToWide(text, true)))));
}

}  // namespace platform
