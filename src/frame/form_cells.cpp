// src/frame/form_cells.cpp: row colours of the form pages.
#include "frame/form_cells.h"

#include "frame/frame.h"

namespace pelko {

RowColours::RowColours(const Frame& frame)
    : dark_(frame.Setting("Dark_Cell_Color")), bright_(frame.Setting("Bright_Cell_Color")) {}

}  // namespace pelko
