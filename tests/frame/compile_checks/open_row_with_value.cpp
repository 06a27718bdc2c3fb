// tests/frame/compile_checks/open_row_with_value.cpp: page rows whose cross-site mark holds nothing.
//
// Compiled (syntax only) by the test PageRow.OpenMarkWithValueIsRefused, which expects the
// compiler to refuse each marked case: built with OPEN_WITH_VALUE or BARE_FLAG one at a time, and
// with none of them as the control that must compile.
#include "frame/page_rows.h"

inline constexpr pelko::PageRow kMarked = {.cross_site = {pelko::CrossSiteRule::kChangesOnGet, "choice"}};
#if defined(OPEN_WITH_VALUE)
inline constexpr pelko::PageRow kOpenWithValue = {.cross_site = {pelko::CrossSiteRule::kOpen, "choice"}};
#elif defined(BARE_FLAG)
inline constexpr pelko::PageRow kBareFlag = {.cross_site = true};
#endif
