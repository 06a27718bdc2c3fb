// src/reservations/loop_blocks.h: writing a loop's template blocks by their own numbers.
//
// The rows of the lists repeat their blocks once per pass; the cursor stays at the loop's first
// block while they are written, and the page moves it past the loop afterwards. Naming each
// block by its number keeps the code readable against the template. Layer: reservations
// subsystem (Pelko).
#pragma once

#include "frame/frame.h"

namespace pelko::reservations {

// Writes block `number` of a loop's body; the cursor stays at or before the loop's first block.
inline void WriteLoopBlock(const BlockCursor& blocks, int number) { blocks.WriteAhead(number - blocks.Position()); }

}  // namespace pelko::reservations
