// src/host/style_slots.cpp: finding the slots of a template that are style declarations' values.
#include "host/style_slots.h"

#include <string_view>

#include "platform/value/ascii.h"

namespace host {
namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Where a slot stands in the markup, read forward over the blocks as they follow one another
// (the values written in the slots hold no quote, tag or brace: they are escaped or checked).
class MarkupPlace {
 public:
  void Read(std::string_view text) {
    for (const char c : text) Step(c);
  }
  // Inside a style attribute's value (then its quote) or inside a rule of a style element.
  bool InDeclarations() const { return (quote_ != 0 && style_value_) || (style_element_ && !in_tag_ && braces_ > 0); }
  char Quote() const { return quote_; }

 private:
  void Step(char c) {
    if (quote_ != 0) {
      if (c == quote_) quote_ = 0, style_value_ = false;
      return;
    }
    if (in_tag_) return InTag(c);
    if (c == '<') {
      in_tag_ = true;
      tag_name_.clear();
      naming_ = true;
      recent_.clear();
      return;
    }
    if (!style_element_) return;
    if (c == '{') ++braces_;
    if (c == '}' && braces_ > 0) --braces_;
  }

  void InTag(char c) {
    if (naming_) {
      if (IsNameChar(c) || (c == '/' && tag_name_.empty())) {
        tag_name_ += platform::AsciiLower(c);
        return;
      }
      naming_ = false;
    }
    if (style_element_ && tag_name_ != "/style") {
      // Inside a style element only its end tag counts; a "<" there was no tag.
      in_tag_ = false;
      return;
    }
    if (c == '>') {
      in_tag_ = false;
      if (tag_name_ == "style") style_element_ = true, braces_ = 0;
      if (tag_name_ == "/style") style_element_ = false;
      return;
    }
    if (c == '"' || c == '\'') {
      quote_ = c;
      style_value_ = StyleAttributeBefore();
      recent_.clear();
      return;
    }
    recent_ += platform::AsciiLower(c);
    if (recent_.size() > 16) recent_.erase(0, recent_.size() - 16);
  }

  // Whether the tag text before a quote ends with " style=" (blanks around the sign allowed).
  bool StyleAttributeBefore() const {
    std::string_view text = recent_;
    while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
    if (text.empty() || text.back() != '=') return false;
    text.remove_suffix(1);
    while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
    if (!text.ends_with("style")) return false;
    text.remove_suffix(5);
    return !text.empty() && IsBlankChar(text.back());
  }

  bool in_tag_ = false;
  bool naming_ = false;
  std::string tag_name_;
  std::string recent_;  // the tag's last characters outside attribute values, lowered
  char quote_ = 0;
  bool style_value_ = false;
  bool style_element_ = false;
  int braces_ = 0;
};

// The length of a declaration's head at the end of `block` ("color: ", "--fs:"): a property
// name after a declaration's boundary (";", "{", the attribute's quote, or blanks after one),
// its colon and blanks; 0 when the block does not end so.
std::uint32_t HeadLength(std::string_view block) {
  std::size_t end = block.size();
  while (end > 0 && IsBlankChar(block[end - 1])) --end;
  if (end == 0 || block[end - 1] != ':') return 0;
  std::size_t name = end - 1;
  while (name > 0 && IsBlankChar(block[name - 1])) --name;
  const std::size_t name_end = name;
  while (name > 0 && IsNameChar(block[name - 1])) --name;
  if (name == name_end || name == 0) return 0;
  std::size_t before = name;
  while (before > 0 && IsBlankChar(block[before - 1])) --before;
  if (before == 0) return 0;
  const char boundary = block[before - 1];
  if (boundary != ';' && boundary != '{' && boundary != '"' && boundary != '\'') return 0;
  return static_cast<std::uint32_t>(block.size() - name);
}

// The length of a declaration's tail at the start of `block`: a unit ("px", "%"), then the ";"
// with the blanks after it, or nothing before the attribute's closing `quote` or the rule's
// brace. -1 when the block does not start so (another slot follows, or more of the value).
long TailLength(std::string_view block, char quote) {
  std::size_t at = 0;
  while (at < block.size() && ((block[at] >= 'a' && block[at] <= 'z') || block[at] == '%')) ++at;
  if (at < block.size() && block[at] == ';') {
    ++at;
    while (at < block.size() && IsBlankChar(block[at])) ++at;
    return static_cast<long>(at);
  }
  if (at < block.size() && (block[at] == '}' || (quote != 0 && block[at] == quote))) return static_cast<long>(at);
  return -1;
}

}  // namespace

std::vector<StyleSlot> FindStyleSlots(const std::vector<std::string>& blocks) {
  std::vector<StyleSlot> slots(blocks.size());
  MarkupPlace place;
  for (std::size_t n = 0; n < blocks.size(); ++n) {
    place.Read(blocks[n]);
    if (n + 1 == blocks.size() || !place.InDeclarations()) continue;
    const std::uint32_t head = HeadLength(blocks[n]);
    if (head == 0) continue;
    // The value's slots: this one and one after each empty block that follows.
    std::size_t last = n;
    while (last + 2 < blocks.size() && blocks[last + 1].empty()) ++last;
    const long tail = TailLength(blocks[last + 1], place.Quote());
    if (tail < 0) continue;
    slots[n].head = head;
    for (std::size_t slot = n; slot < last; ++slot) slots[slot].next = StyleSlot::Next::kContinues;
    slots[last].next = StyleSlot::Next::kCloses;
    slots[last].tail = static_cast<std::uint32_t>(tail);
  }
  return slots;
}

}  // namespace host
