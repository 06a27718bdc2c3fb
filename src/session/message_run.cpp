// src/session/message_run.cpp: the three-text message (see message_run.h).
#include "session/message_run.h"

namespace pelko {

void WriteThreeTextMessage(Frame& frame) {
  for (int text = 1; text <= 3; ++text) {
    frame.Blocks.Next();
    frame.ValuesThenBlocks({AsMarkup(frame.Setting("Font")), AsMarkup(frame.Setting("Font_Size"))});
    frame.Out.Markup(frame.Text(text));
  }
  frame.Blocks.Next();
}

}  // namespace pelko
