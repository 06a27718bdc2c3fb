// src/help/help_topics.h: the help topics: each key with the help text and template block it shows.
//
// A help request names its topic by a fixed key (the names of the forms' fields and sections).
// Topic k of 1..104 shows help text k, some of them followed by a template block of their own;
// "Ask_For_Language" shows a block alone. Keys compare exactly (letter case and blanks count).
// A request that names no topic gets their index: the topics in table order, in groups (the
// reservations' fields, the events', ...), each group under a heading of the help texts.
// Layer: pages (Pelko), help.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace pelko::help {

struct HelpTopic {
  std::string_view key;
  int text = 0;            // the help text it shows (0: none)
  std::string_view block;  // the name of the template block it shows after the text ("": none)
};

// A run of topics of the table that the index shows under one heading.
struct HelpGroup {
  int heading = 0;  // the help text of its heading
  std::span<const HelpTopic> topics;
};

// The help text of the index's heading.
inline constexpr int kIndexHeading = 118;

// The topic whose key equals `key` exactly; nothing for any other value.
std::optional<HelpTopic> FindTopic(std::string_view key);

// The index's groups, in table order; together they hold every topic once.
std::span<const HelpGroup> TopicGroups();

}  // namespace pelko::help
