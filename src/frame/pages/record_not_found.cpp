// src/frame/pages/record_not_found.cpp: the execute method of record_not_found.asp.
#include "frame/pages/record_not_found.h"

#include "frame/pages/message_box.h"

namespace pelko {

void crecord_not_found::Execcrecord_not_found() { RunRecordNotFoundPage(frame_); }

}  // namespace pelko
