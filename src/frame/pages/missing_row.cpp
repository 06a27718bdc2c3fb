// src/frame/pages/missing_row.cpp: the execute method of missing_row.asp opened by its address.
#include "frame/pages/missing_row.h"

#include "frame/missing_row.h"

namespace pelko {

void cmissing_row::Execcmissing_row() {
  Response().SetStatus(404);
  WriteMissingRowPage(frame_, "");
}

}  // namespace pelko
