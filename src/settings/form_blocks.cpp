// src/settings/form_blocks.cpp: the choice list entries and the browser block of the settings forms.
#include "settings/form_blocks.h"

#include <string>

#include "platform/vb/strings.h"

namespace pelko::settings {

void ChoiceEntry(Frame& frame, bool chosen, const FormedValue& value, const FormedValue& caption) {
  BlockCursor pass = frame.Blocks.Pass();
  // Both runs need the same shape, because the steps below fill either one: value, block, caption,
  // block.
  pass.JumpTo(chosen ? "chosen entry" : "entry");
  frame.Out.Write(value);
  pass.Next();
  frame.Out.Write(caption);
  pass.Next();
}

void CheckedBlock(Frame& frame, bool checked) {
  if (checked) frame.Blocks.Next();
  // Unchecked, this jump passes over the tick block, so both cases end at the same place.
  frame.Blocks.JumpTo("after tick");
}

void BrowserBlock(Frame& frame) {
  const std::string agent = Frame::ServerVariable("HTTP_User-Agent").ToText();
  // Opera's agent string can also contain "MSIE", so that word alone does not decide.
  const bool old_explorer =
      vb::InStr(agent, "MSIE", vb::CompareMode::kText) > 0 && vb::InStr(agent, "Opera", vb::CompareMode::kText) == 0;
  frame.Blocks.JumpTo(old_explorer ? "msie" : "other browser");
  // Leaves "after browser" unwritten; the caller's following Blocks.Next() writes it.
  frame.Blocks.SkipTo("after browser");
}

}  // namespace pelko::settings
