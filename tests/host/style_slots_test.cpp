// tests/host/style_slots_test.cpp: a style declaration whose value slot stays empty is left out whole.
//
// Templates made of blocks, written through the response as a page writes them: each slot either
// gets its value or nothing. A declaration of a style attribute or of a style element's rule
// whose value is empty leaves neither its property nor its ";" (nor a unit after the slot); a
// value written keeps it; a slot outside declarations (an address, text, an attribute of another
// name) is never touched, nor output before a place a caller marked.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/response.h"
#include "host/style_slots.h"
#include "host/template.h"

namespace {

// The output of `blocks` written in order with `values[n]` (none: nothing) after block n.
std::string Written(const std::vector<std::string>& blocks, const std::vector<std::optional<std::string>>& values,
                    int mark_after = -1) {
  const platform::Kept<host::Template> page_template(
      std::make_shared<const host::Template>(host::Template::FromBlocks(blocks)));
  host::Response response(page_template);
  for (std::size_t n = 0; n < blocks.size(); ++n) {
    response.WriteBlock(static_cast<int>(n));
    if (static_cast<int>(n) == mark_after) response.Mark();
    if (n < values.size() && values[n]) response.Write(*values[n]);
  }
  return response.Body();
}

TEST(StyleSlots, EmptyDeclarationsAreLeftOutWhole) {
  const std::optional<std::string> none;
  struct Row {
    const char* name;
    std::vector<std::string> blocks;
    std::vector<std::optional<std::string>> values;
    const char* expected;
  };
  const Row rows[] = {
      {"both empty", {"<p style=\"color: ", "; font-family: ", ";\">x</p>"}, {none, none}, "<p style=\"\">x</p>"},
      {"first written",
       {"<p style=\"color: ", "; font-family: ", ";\">x</p>"},
       {"red", none},
       "<p style=\"color: red; \">x</p>"},
      {"last written",
       {"<p style=\"color: ", "; font-family: ", ";\">x</p>"},
       {none, "Arial"},
       "<p style=\"font-family: Arial;\">x</p>"},
      {"both written",
       {"<p style=\"color: ", "; font-family: ", ";\">x</p>"},
       {"red", "Arial"},
       "<p style=\"color: red; font-family: Arial;\">x</p>"},
      {"a unit after the slot", {"<col style=\"width: ", "px\"><col>"}, {none}, "<col style=\"\"><col>"},
      {"a unit and more", {"<td style=\"height: ", "px; color: #000\">"}, {none}, "<td style=\"color: #000\">"},
      {"no blanks", {"<a style=\"font-family:", ";--fs:", "\">"}, {none, "2"}, "<a style=\"--fs:2\">"},
      {"a custom property before the quote",
       {"<div class=\"ce\" style=\"--ce: ", "\" data-d=\"1\">"},
       {none},
       "<div class=\"ce\" style=\"\" data-d=\"1\">"},
      {"single quotes", {"<p style='color: ", ";'>"}, {none}, "<p style=''>"},
      {"a style element's rule",
       {"<style>.ce-l {font-family: ", "; --fs: ", ";}\n:root {--res: ", ";}</style>"},
       {none, "2", none},
       "<style>.ce-l {--fs: 2;}\n:root {}</style>"},
      {"a value in two slots, both empty", {"<t style=\"--bw: ", "", "px;\">"}, {none, none}, "<t style=\"\">"},
      {"a value in two slots, the second written",
       {"<t style=\"--bw: ", "", "px;\">"},
       {none, "3"},
       "<t style=\"--bw: 3px;\">"},
      {"a value in two slots, the first written",
       {"<t style=\"--bw: ", "", "px;\">"},
       {"3", none},
       "<t style=\"--bw: 3px;\">"},
      {"an address", {"<a href=\"mailto:", "\">x</a>"}, {none}, "<a href=\"mailto:\">x</a>"},
      {"text", {"<td>Name: ", ";</td>"}, {none}, "<td>Name: ;</td>"},
      {"an attribute of another name", {"<p data-style=\"color: ", ";\">"}, {none}, "<p data-style=\"color: ;\">"},
      {"a text attribute after a style",
       {"<p style=\"color: red\" title=\"Time: ", ";\">"},
       {none},
       "<p style=\"color: red\" title=\"Time: ;\">"},
      {"text after a style element",
       {"<style>a {}</style><p>Note: ", ";</p>"},
       {none},
       "<style>a {}</style><p>Note: ;</p>"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Written(row.blocks, row.values), row.expected) << row.name;
  }
}

// Output before a mark stays as written (a part kept or copied from there on is what it wrote).
TEST(StyleSlots, NothingBeforeAMarkIsLeftOut) {
  EXPECT_EQ(Written({"<p style=\"color: ", ";\">"}, {std::nullopt}, 0), "<p style=\"color: ;\">");
  EXPECT_EQ(Written({"<p style=\"color: ", ";\">"}, {std::nullopt}), "<p style=\"\">");
}

// The slots a template's blocks hold, as the parse finds them once.
TEST(StyleSlots, FoundOnceFromTheBlocks) {
  const std::vector<host::StyleSlot> slots = host::FindStyleSlots({"<b style=\"color: ", "; --w: ", "", "px;\">", "x"});
  ASSERT_EQ(slots.size(), 5u);
  EXPECT_EQ(slots[0].head, 7u);  // "color: "
  EXPECT_EQ(slots[0].next, host::StyleSlot::Next::kCloses);
  EXPECT_EQ(slots[0].tail, 2u);  // "; "
  EXPECT_EQ(slots[1].head, 5u);  // "--w: "
  EXPECT_EQ(slots[1].next, host::StyleSlot::Next::kContinues);
  EXPECT_EQ(slots[2].head, 0u);
  EXPECT_EQ(slots[2].next, host::StyleSlot::Next::kCloses);
  EXPECT_EQ(slots[2].tail, 3u);  // "px;"
  EXPECT_EQ(slots[3].next, host::StyleSlot::Next::kNone);
}

}  // namespace
