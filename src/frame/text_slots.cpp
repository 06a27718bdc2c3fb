// src/frame/text_slots.cpp: text lists shared with the kept lists (see text_slots.h).
// Layer: frame (Pelko).
#include "frame/text_slots.h"

namespace pelko {
namespace {

// The all-empty list a page starts with, made once per size in use and never changed.
std::shared_ptr<const std::vector<std::string>> EmptySlots(std::size_t size) {
  static const auto kPage = std::make_shared<const std::vector<std::string>>(kPageTextSlots);
  static const auto kMonths = std::make_shared<const std::vector<std::string>>(kMonthNameSlots);
  static const auto kWeekdays = std::make_shared<const std::vector<std::string>>(kWeekdayNameSlots);
  for (const auto& empty : {kPage, kMonths, kWeekdays}) {
    if (empty->size() == size) return empty;
  }
  return std::make_shared<const std::vector<std::string>>(size);
}

// `slots` with slots 1..count taken from `loaded`: the slots past `count` keep what they held.
std::shared_ptr<const std::vector<std::string>> Merged(const std::vector<std::string>& slots,
                                                       const std::vector<std::string>& loaded, std::size_t count) {
  auto merged = std::make_shared<std::vector<std::string>>(slots);
  for (std::size_t n = 1; n <= count && n < loaded.size() && n < merged->size(); ++n) (*merged)[n] = loaded[n];
  return merged;
}

}  // namespace

TextSlots::TextSlots(std::size_t size) : slots_(EmptySlots(size)), markup_(slots_) {}

void TextSlots::Load(const std::shared_ptr<const void>& owner, const std::vector<std::string>& loaded,
                     const std::vector<std::string>& loaded_markup, std::size_t count) {
  if (pristine_ && loaded.size() == slots_->size() && loaded_markup.size() == slots_->size()) {
    slots_ = std::shared_ptr<const std::vector<std::string>>(owner, &loaded);
    markup_ = std::shared_ptr<const std::vector<std::string>>(owner, &loaded_markup);
  } else {
    // A second load, or a list of another length.
    slots_ = Merged(*slots_, loaded, count);
    markup_ = Merged(*markup_, loaded_markup, count);
  }
  pristine_ = false;
}

}  // namespace pelko
