// tests/platform/collation/reader_order_test.cpp: names in five languages in the order a reader
// expects, and the letter each is filed under.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/collation/reader_order.h"

namespace {

// Surnames of German, French, English, Italian and Spanish members in a reader's order: accented
// letters with their base letter, ligatures as their letters, letter case deciding nothing.
const std::vector<std::string> kReaderOrder = {"adams",  "Ärger", "Baker", "Ecuyer", "Éluard",
                                               "Müller", "Muñoz", "Núñez", "Øberg",  "Œuvray",
                                               "Öztürk", "Rossi", "Ròsso", "Zeller", "Zúñiga"};

TEST(ReaderOrder, NamesOfFiveLanguagesStandWithTheirBaseLetters) {
  std::vector<std::string> sorted = kReaderOrder;
  std::reverse(sorted.begin(), sorted.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::string& a, const std::string& b) { return platform::CompareAsReader(a, b) < 0; });
  EXPECT_EQ(sorted, kReaderOrder);
}

TEST(ReaderOrder, CaseNeverDecidesAndAccentsDecideAfterLetters) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  };
  const Case cases[] = {
      {"Zeller", "zeller", 0},   {"ÄRGER", "ärger", 0},  {"Œuvray", "œuvray", 0}, {"arger", "Ärger", -1},
      {"Ärger", "Argus", -1},    {"zeller", "Zoe", -1},  {"Côte", "cote", 1},     {"Straße", "Strasso", -1},
      {"Strasse", "Straßf", -1}, {"Ärger", "Bauer", -1}, {"", "a", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(platform::CompareAsReader(c.a, c.b), c.expected);
    EXPECT_EQ(platform::CompareAsReader(c.b, c.a), -c.expected);
  }
}

TEST(ReaderOrder, ANameIsFiledUnderItsBaseLetter) {
  struct Case {
    const char* name;
    const char* letter;
    bool filed;
  };
  const Case cases[] = {
      {"Ärger", "A", true},  {"ärger", "A", true},   {"Àlvarez", "a", true}, {"Adams", "A", true},
      {"Œuvray", "O", true}, {"Øberg", "O", true},   {"Öztürk", "O", true},  {"Éluard", "E", true},
      {"Núñez", "N", true},  {"Łukasz", "L", true},  {"Çelik", "C", true},   {"Ärger", "B", false},
      {"Bauer", "A", false}, {"Œuvray", "E", false}, {"Zeller", "Z", true},  {"", "A", false},
      {"Ärger", "", false},  {"Ärger", "AE", false}, {"Ärger", "Ä", true},   {"42nd", "4", true},
      {"-Minus", "-", true}, {" Ärger", "A", false}, {"\xC3", "A", false},   {"A\xFF", "A", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " under " + c.letter);
    EXPECT_EQ(platform::BeginsWithLetter(c.name, c.letter), c.filed);
  }
}

// The shortcut for an ASCII letter and a text that begins with printable ASCII gives what the
// collator gives: the same letter with a combining accent (which the shortcut leaves to the
// collator) files every such text alike.
TEST(ReaderOrder, TheAsciiShortcutFilesAsTheCollatorDoes) {
  int differ = 0;
  for (char letter = '0'; letter <= 'z'; ++letter) {
    const bool alnum =
        (letter >= '0' && letter <= '9') || (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!alnum) continue;
    const std::string accented = std::string(1, letter) + "\xCC\x81";  // U+0301 after it
    for (char first = 0x20; first < 0x7F; ++first) {
      const std::string text = std::string(1, first) + "ber";
      if (platform::BeginsWithLetter(text, std::string(1, letter)) != platform::BeginsWithLetter(text, accented)) {
        if (++differ < 5) ADD_FAILURE() << text << " under " << letter;
      }
    }
  }
  EXPECT_EQ(differ, 0);
}

// The one collator serves every thread at once: threads that sort and file names side by side
// (any of them may be its first use) each get the reader's order.
TEST(ReaderOrder, ThreadsShareTheCollator) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&wrong] {
      for (int round = 0; round < 50; ++round) {
        std::vector<std::string> sorted(kReaderOrder.rbegin(), kReaderOrder.rend());
        std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
          return platform::CompareAsReader(a, b) < 0;
        });
        if (sorted != kReaderOrder || !platform::BeginsWithLetter("Œuvray", "O")) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(ReaderOrder, TheVersionNamesTheCollator) {
  const std::string version = platform::ReaderOrderVersion();
  EXPECT_FALSE(version.empty());
  EXPECT_EQ(version, platform::ReaderOrderVersion());
}

}  // namespace
