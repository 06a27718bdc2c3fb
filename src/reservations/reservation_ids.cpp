// src/reservations/reservation_ids.cpp: reading a reservation id list.
#include "reservations/reservation_ids.h"

#include <charconv>
#include <string>

#include "frame/stored_text.h"

namespace pelko::reservations {
namespace {

// The whole text must be used up: "12a" gives nothing, as does a number too large for a long long.
// A leading minus is accepted, a plus is not.
std::optional<long long> WholeNumber(std::string_view text) {
  long long number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

std::vector<std::optional<long long>> ReadIdList(std::string_view value) {
  std::string list = TrimBlanks(value);
  std::erase(list, '(');
  std::erase(list, ')');
  std::vector<std::optional<long long>> ids;
  std::size_t start = 0;
  // With `<=` the end of the list counts as a last, possibly empty element. "(12,,x)" becomes
  // "12,,x" and gives 12 and one empty entry.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string element = TrimBlanks(std::string_view(list).substr(start, comma - start));
    if (!element.empty()) ids.push_back(WholeNumber(element));
    start = comma + 1;
  }
  return ids;
}

}  // namespace pelko::reservations
