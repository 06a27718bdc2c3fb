// src/help/help_topics.h: the help topics: each key with the help text and template block it shows.
//
// A help request names its topic by a fixed key (the names of the forms' fields and sections).
// Topic k of 1..104 shows help text k, some of them followed by a template block of their own;
// "Ask_For_Language" shows a block alone. Keys compare exactly (letter case and blanks count).
// Layer: pages (Pelko), help.
#pragma once

#include <optional>
#include <string_view>

namespace pelko::help {

struct HelpTopic {
  std::string_view key;
  int text = 0;   // the help text it shows (0: none)
  int block = 0;  // the template block it shows after the text (0: none)
};

// The topic whose key equals `key` exactly; nothing for any other value.
std::optional<HelpTopic> FindTopic(std::string_view key);

}  // namespace pelko::help
