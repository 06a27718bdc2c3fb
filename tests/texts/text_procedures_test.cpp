// tests/texts/text_procedures_test.cpp: the text procedures the two pages share: the item column
// of an item_add text row, and the text forms of box labels.
#include <gtest/gtest.h>

#include "texts/item_field_of_text.h"
#include "texts/text_codec.h"

namespace {

using pelko::texts::ItemFieldOfText;

TEST(ItemFieldOfText, OnlyItemAddRowsTwoToEighteen) {
  struct Row {
    const char* page;
    long long number;
    const char* column;
  } const rows[] = {{"item_add", 2, "Immatriculation"},
                    {"item_add", 3, "Sign"},
                    {"item_add", 12, "Disabled"},
                    {"item_add", 13, "Misc_1"},
                    {"item_add", 18, "Notes"},
                    {"item_add", 1, ""},
                    {"item_add", 19, ""},
                    {"item_add", -3, ""},
                    {"item_edit", 3, ""},
                    {"Item_add", 3, ""},
                    {"item_add ", 3, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.page) + " " + std::to_string(row.number));
    EXPECT_EQ(ItemFieldOfText(row.page, row.number), row.column);
  }
}

TEST(TextForms, LabelNamesLoseTagsAndLineBreaks) {
  struct Row {
    const char* text;
    const char* stripped;
    const char* one_line;
  } const rows[] = {
      {"<b>Sign</b>", "Sign", "Sign"},
      {"a > b < c", "a > b < c", "a > b < c"},  // a "<" without a ">" after it is no tag
      {"x <i>y</i>> z", "x y z", "x y z"},      // a tag runs to the last ">" before the next "<"
      {"two\r\nlines\rone\n", "two\r\nlines\rone\n", "two lines\rone\n"},
      {"", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(pelko::texts::StripTagsIfAny(row.text), row.stripped);
    EXPECT_EQ(pelko::texts::NewlinesToSpace(row.stripped), row.one_line);
  }
}

}  // namespace
