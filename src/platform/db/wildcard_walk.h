// src/platform/db/wildcard_walk.h: the one walk of a wildcard pattern over a text, shared by LIKE
// and GLOB (this folder only).
//
// A pattern is a list of items: kAnyRun (any characters, none included), kAnyOne (one character)
// or an item that the caller's test judges against one character. The walk is greedy and goes
// back only to the latest run, whose end it moves one character on when an item after it fails:
// the leftmost place of each piece between runs, which is a match whenever there is one. Going
// back repeats work (a text times a piece at worst), so the walk counts it on the run's deadline
// when one is given. Layer: platform (Tessel), database layer.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/db/internal.h"

namespace db::internal {

constexpr long kAnyRun = -1;
constexpr long kAnyOne = -2;

// Whether `items` match the `count` characters of a text; accepts(item, i) tells whether the
// item (neither kAnyRun nor kAnyOne) takes the text's character i.
template <typename Accepts>
bool WalkWildcards(const std::vector<long>& items, std::size_t count, Accepts accepts, CallDeadline* deadline) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t ti = 0;
  std::size_t pi = 0;
  std::size_t star_p = kNone;
  std::size_t star_t = 0;
  while (ti < count) {
    if (pi < items.size() && items[pi] != kAnyRun && (items[pi] == kAnyOne || accepts(items[pi], ti))) {
      ++ti;
      ++pi;
    } else if (pi < items.size() && items[pi] == kAnyRun) {
      star_p = pi++;
      star_t = ti;
    } else if (star_p != kNone) {
      if (deadline != nullptr) deadline->Spend(pi - star_p);
      pi = star_p + 1;
      ti = ++star_t;
    } else {
      return false;
    }
  }
  while (pi < items.size() && items[pi] == kAnyRun) ++pi;
  return pi == items.size();
}

}  // namespace db::internal
