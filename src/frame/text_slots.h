// src/frame/text_slots.h: a page's list of texts by slot number, shared with the kept list it
// was loaded from.
//
// TextLoad hands a page its page texts, menu texts, month and weekday names. The lists are kept
// between requests (frame_cache.h) and never change once made, so a page shares the kept list
// instead of copying its strings: a list before its load reads "" in every slot, and a load takes
// the kept list as it stands. Read-only for pages: operator[], size() and, for code that takes
// the slots as a vector, a const vector reference; Markup(n) for the raw write: the slot's text
// as it passed the allow list of stored markup (markup_allow_list.h), kept beside the list.
// Layer: frame (Pelko).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "frame/stored_markup.h"

namespace pelko {

// Array sizes of the page texts (slots 0..500), month names (0..25), weekday names (0..15).
inline constexpr int kPageTextSlots = 501;
inline constexpr int kMonthNameSlots = 26;
inline constexpr int kWeekdayNameSlots = 16;

class TextSlots {
 public:
  // `size` slots, each "".
  explicit TextSlots(std::size_t size);

  const std::string& operator[](std::size_t n) const { return (*slots_)[n]; }
  // Slot n as the stored markup it is, allow-listed, for Out.Markup and AsMarkup.
  StoredMarkup Markup(std::size_t n) const { return StoredMarkup::Kept(std::string_view((*markup_)[n])); }
  std::size_t size() const { return slots_->size(); }
  const std::vector<std::string>& Slots() const { return *slots_; }
  operator const std::vector<std::string>&() const { return *slots_; }  // NOLINT: read as the vector it is

  // Slots 1..count become those of `loaded`, their markup that of `loaded_markup` (its
  // allow-listed form, slot by slot; the rest stay as they are). Both live as long as `owner` and
  // hold "" in slot 0 and past `count`, so that a first load shares them.
  void Load(const std::shared_ptr<const void>& owner, const std::vector<std::string>& loaded,
            const std::vector<std::string>& loaded_markup, std::size_t count);

 private:
  std::shared_ptr<const std::vector<std::string>> slots_;
  std::shared_ptr<const std::vector<std::string>> markup_;
  bool pristine_ = true;  // no load yet: every slot ""
};

}  // namespace pelko
