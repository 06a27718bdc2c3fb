// src/session/message_run.h: the three-text message of the signed-out pages.
//
// logout.asp and loggedout.asp show page texts 1 to 3, each after the skin's font and font size:
// block, Font, block, Font_Size, block, text, three times, then the block after the message.
// Layer: session pages (Pelko).
#pragma once

#include "frame/frame.h"

namespace pelko {

void WriteThreeTextMessage(Frame& frame);

}  // namespace pelko
