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

}  // namespace

TextSlots::TextSlots(std::size_t size) : slots_(EmptySlots(size)) {}

void TextSlots::Load(const std::shared_ptr<const void>& owner, const std::vector<std::string>& loaded,
                     std::size_t count) {
  if (pristine_ && loaded.size() == slots_->size()) {
    slots_ = std::shared_ptr<const std::vector<std::string>>(owner, &loaded);
  } else {
    // A second load, or a list of another length: slots past `count` keep what they held.
    auto merged = std::make_shared<std::vector<std::string>>(*slots_);
    for (std::size_t n = 1; n <= count && n < loaded.size() && n < merged->size(); ++n) (*merged)[n] = loaded[n];
    slots_ = std::move(merged);
  }
  pristine_ = false;
}

}  // namespace pelko
