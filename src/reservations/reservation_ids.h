// src/reservations/reservation_ids.h: the reservation id lists that pages hand to each other.
//
// The booking pages and the home page send the check page lists such as "(12,13)": ids separated
// by ",", parentheses anywhere. Layer: reservations subsystem (Pelko).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace pelko::reservations {

// The ids of a list: the value trimmed, every "(" and ")" removed, split at ","; each element
// trimmed. An empty element is left out; an element that is no whole number gives nothing in
// its place (a reservation that cannot exist). "" and "()" give no ids.
std::vector<std::optional<long long>> ReadIdList(std::string_view value);

}  // namespace pelko::reservations
