// src/session/common_passwords.cpp: the list of common passwords and the check against it.
#include "session/common_passwords.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "frame/data_model/seed_files.h"
#include "frame/stored_text.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

constexpr std::string_view kListPath = "passwords/common.txt";
constexpr std::string_view kCommentMark = "#!comment:";

// The listed passwords in upper case, the compared form of passwords.
const std::unordered_set<std::string>& CommonPasswords() {
  static const std::unordered_set<std::string> list = [] {
    std::unordered_set<std::string> passwords;
    for (const data_model::SeedFile& file : data_model::SeedFiles()) {
      if (file.path != kListPath) continue;
      std::string_view rest = file.content;
      while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.starts_with(kCommentMark)) continue;
        passwords.insert(vb::UCase(line));
      }
    }
    return passwords;
  }();
  return list;
}

}  // namespace

bool IsCommonPassword(std::string_view password) {
  const std::string folded = vb::UCase(TrimBlanks(password));
  if (folded.empty()) return false;
  if (folded.size() > 1 && folded.find_first_not_of(folded.front()) == std::string::npos) return true;
  const std::unordered_set<std::string>& list = CommonPasswords();
  // The whole password, or a listed one that only digits follow.
  for (std::size_t length = folded.size(); length > 0; --length) {
    if (!OnlyDigits(std::string_view(folded).substr(length))) break;
    if (list.contains(folded.substr(0, length))) return true;
  }
  return false;
}

}  // namespace pelko
