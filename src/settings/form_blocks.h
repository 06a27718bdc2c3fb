// src/settings/form_blocks.h: runs of template blocks that the settings forms share.
//
// A choice list's template holds the blocks of the chosen entry, then those of another entry,
// named "chosen entry", "entry" and "after entries"; a check box "after tick"; a label cell that tells the browser holds
// "msie", "other browser" and "after browser". These steps write such runs by those names, so
// that each form writes them alike wherever they stand. Layer: settings subsystem (Pelko).
#pragma once

#include "frame/frame.h"

namespace pelko::settings {

// One entry of a choice list, on a cursor of its own: the chosen entry's blocks or another
// entry's, with the entry's value and caption. After the last entry the page writes its block
// "after entries" (JumpTo).
void ChoiceEntry(Frame& frame, bool chosen, const FormedValue& value, const FormedValue& caption);

// A check box's " checked" block when `checked`, then the block "after tick" that closes its tag.
void CheckedBlock(Frame& frame, bool checked);

// The label's browser block: "msie" for Internet Explorer (not Opera), else "other browser";
// the cursor then stands at "after browser".
void BrowserBlock(Frame& frame);

}  // namespace pelko::settings
