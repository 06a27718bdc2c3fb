// src/frame/pages/delete_denied.cpp: the execute method of delete_denied.asp.
#include "frame/pages/delete_denied.h"

#include "frame/pages/message_box.h"

namespace pelko {

void cdelete_denied::Execcdelete_denied() { RunMessagePage(frame_); }

}  // namespace pelko
