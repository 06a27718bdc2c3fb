// src/pages/page_table.h: the page library's table of all its pages (page_table.cpp).
// Layer: pages (Pelko), above every page folder; included by the server and the tests.
#pragma once

#include "frame/page_rows.h"

namespace pelko {

// The page library's registry of all its pages.
const PageRegistry& Pages();

}  // namespace pelko
