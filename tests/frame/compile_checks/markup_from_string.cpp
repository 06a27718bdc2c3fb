// tests/frame/compile_checks/markup_from_string.cpp: a raw write of text computed at run time.
//
// Compiled (syntax only) by the test StoredMarkup.ComputedTextIsRefused, which expects the
// compiler to refuse each marked case: built with RAW_STRING, RAW_VARIANT or RAW_POINTER one
// at a time, and with none of them as the control that must compile.
#include <string>

#include "frame/page_writer.h"

void Write(const pelko::PageWriter& out, const std::string& computed, const char* pointer) {
  out.Markup("<br>");  // text fixed at compile time
#if defined(RAW_STRING)
  out.Markup(computed);
#elif defined(RAW_VARIANT)
  out.Markup(vb::Variant(computed));
#elif defined(RAW_POINTER)
  out.Markup(pointer);
#else
  (void)computed;
  (void)pointer;
#endif
}
