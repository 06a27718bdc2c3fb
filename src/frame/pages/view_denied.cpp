// src/frame/pages/view_denied.cpp: the execute method of view_denied.asp.
#include "frame/pages/view_denied.h"

#include "frame/pages/message_box.h"

namespace pelko {

void cview_denied::Execcview_denied() { RunMessagePage(frame_); }

}  // namespace pelko
