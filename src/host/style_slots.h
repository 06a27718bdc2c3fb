// src/host/style_slots.h: the value slots of a template that stand as a style declaration's value.
//
// A page writes a settings value (a colour, a font, a size) between two blocks, where the
// template holds the rest of the declaration: `style="color: <%%>; font-family: <%%>px;"`, or
// `{font-family: <%%>;}` in a style element. A value that is empty would leave `color: ;`, a
// declaration without a value. FindStyleSlots reads a template's blocks once, as they follow one
// another, and names for each slot (the place between block n and block n + 1) that is a
// declaration's value the head before it (`color: `, at the end of block n) and the tail after it
// (`; ` or `px;` at the start of block n + 1, nothing before the attribute's closing quote or the
// rule's brace); the response (host/response.h) writes neither when nothing was written in the
// slot. Layer: host (Tessel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The slot after block n: `head` the bytes of block n's end that open a declaration whose value
// it is (0: none opens there); `next` what block n + 1 does to a declaration still without a
// value: closes it (its first `tail` bytes close it), or, empty itself, leaves it open for the
// slot after it (a value written in two slots: "--cal-bw: <%%><%%>px;").
struct StyleSlot {
  enum class Next : std::uint8_t { kNone, kCloses, kContinues };
  std::uint32_t head = 0;
  std::uint32_t tail = 0;
  Next next = Next::kNone;
};

// One entry per block (the slot after it); a slot whose declaration begins in an earlier block
// than its first slot, or that no block closes, is none.
std::vector<StyleSlot> FindStyleSlots(const std::vector<std::string>& blocks);

}  // namespace host
