// src/session/message_run.cpp: the three-text message (see message_run.h).
#include "session/message_run.h"

namespace pelko {

void WriteThreeTextMessage(Frame& frame) {
  for (int text = 1; text <= 3; ++text) {
    frame.Blocks.Next();
    Frame::Write(frame.Setting("Font"));
    frame.Blocks.Next();
    Frame::Write(frame.Setting("Font_Size"));
    frame.Blocks.Next();
    Frame::Write(vb::Variant(frame.Text(text)));
  }
  frame.Blocks.Next();
}

}  // namespace pelko
