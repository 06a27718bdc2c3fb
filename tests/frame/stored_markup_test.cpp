// tests/frame/stored_markup_test.cpp: the raw write takes only stored markup.
#include "frame/stored_markup.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "frame/frame.h"
#include "frame/page_writer.h"

namespace {

using pelko::PageWriter;
using pelko::StoredMarkup;

// A computed string, a view of one, or a value cannot become stored markup, nor be written raw.
static_assert(!std::is_constructible_v<StoredMarkup, std::string>);
static_assert(!std::is_constructible_v<StoredMarkup, std::string_view>);
static_assert(!std::is_constructible_v<StoredMarkup, vb::Variant>);
static_assert(!std::is_convertible_v<std::string, StoredMarkup>);
template <class T>
concept WritableRaw = requires(const PageWriter& out, T value) {
  out.Markup(value);
};
template <class T>
concept FormedAsMarkup = requires(T value) {
  pelko::AsMarkup(value);
};
static_assert(WritableRaw<StoredMarkup> && FormedAsMarkup<StoredMarkup>);
static_assert(!WritableRaw<std::string> && !WritableRaw<std::string_view> && !WritableRaw<vb::Variant>);
static_assert(!FormedAsMarkup<std::string> && !FormedAsMarkup<vb::Variant>);
// A stored value read as data is a string again, which the raw write refuses as well.
static_assert(std::is_same_v<decltype(std::declval<StoredMarkup>().ToText()), std::string>);

TEST(StoredMarkup, ReadsItsValueAsData) {
  const StoredMarkup literal = "<b>Name:</b> ";
  EXPECT_EQ(literal.ToText(), "<b>Name:</b> ");
  EXPECT_FALSE(literal.empty());
  EXPECT_TRUE(StoredMarkup("").empty());
  EXPECT_EQ(literal.Trimmed().ToText(), "<b>Name:</b>");
  EXPECT_EQ(literal.WithoutColons().ToText(), "<b>Name</b> ");
  EXPECT_EQ(StoredMarkup("Field %field is empty").Replaced("%field", "<i>Sign</i>").ToText(),
            "Field <i>Sign</i> is empty");
  EXPECT_EQ(StoredMarkup("a\r\nb").NewlinesEscaped().ToText(), "a\\r\\nb");
}

// Null and numbers keep their form; a value read without markup needs no parse (and no connection).
TEST(StoredMarkup, ReadValuesKeepTheirForm) {
  pelko::Frame frame;
  EXPECT_TRUE(pelko::ReadStoredMarkup(frame, "test", vb::Variant::Null()).empty());
  EXPECT_TRUE(pelko::ReadStoredMarkup(frame, "test", vb::Variant::Null()).IsNull());
  EXPECT_EQ(pelko::ReadStoredMarkup(frame, "test", vb::Variant(2)).ToText(), "2");
  EXPECT_EQ(pelko::ReadStoredMarkup(frame, "test", vb::Variant("Plain, d'accord")).ToText(), "Plain, d'accord");
}

}  // namespace
