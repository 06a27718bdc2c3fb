// tests/frame/session_log_test.cpp: the session log written through a kept descriptor still
// follows the file at its path: a log removed or renamed away (rotated) is made anew, a log put in
// its place is the one written, and every page view adds exactly its entry. The entry itself:
// the time of its own second in the regional settings of the moment (also on threads writing
// at once), and its values without control characters, cut short and escaped (invisible
// characters as the event log writes them).
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "frame/frame_fixture.h"
#include "frame/session_log_entry.h"
#include "frame/session_log_file.h"
#include "platform/vb/dates.h"
#include "platform/vb/encoding.h"
#include "platform/vb/regional.h"
#include "platform/vb/utc_offset.h"

namespace frame_test {
namespace {

namespace fs = std::filesystem;
using pelko::SessionLogEntry;

class SessionLogFile : public FrameSite {
 protected:
  fs::path Log() const { return site_.Root() / "Session.html"; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static long Entries(const std::string& text) {
    long count = 0;
    for (std::size_t at = text.find("entered page"); at != std::string::npos; at = text.find("entered page", at + 1))
      ++count;
    return count;
  }
  void View() { ASSERT_FALSE(RunPage(site_, Member("view_denied")).failed()); }
};

TEST_F(SessionLogFile, FollowsTheFileAtItsPath) {
  View();
  View();
  EXPECT_EQ(Entries(Read(Log())), 2);

  fs::remove(Log());  // removed: the next view starts a new file
  View();
  EXPECT_EQ(Entries(Read(Log())), 1);

  const fs::path rotated = site_.Root() / "Session.old.html";  // renamed away: the old file keeps its entries
  fs::rename(Log(), rotated);
  View();
  EXPECT_EQ(Entries(Read(rotated)), 1);
  EXPECT_EQ(Entries(Read(Log())), 1);

  const fs::path replacement = site_.Root() / "Session.new.html";  // another file put in its place
  std::ofstream(replacement, std::ios::binary) << "kept";
  fs::rename(replacement, Log());
  View();
  EXPECT_TRUE(Read(Log()).starts_with("kept<br>\r\nSession: ")) << Read(Log());
  EXPECT_EQ(Entries(Read(rotated)), 1);

  std::ofstream(Log(), std::ios::binary | std::ios::trunc) << "emptied";  // cut short in place
  View();
  EXPECT_TRUE(Read(Log()).starts_with("emptied<br>\r\nSession: ")) << Read(Log());
  EXPECT_EQ(Entries(Read(Log())), 1);
}

// The bound: the log is started anew once what it holds has passed it, and only then, also after
// it was cut short in place.
TEST_F(SessionLogFile, IsStartedAnewOncePastItsBoundAndOnlyThen) {
  const fs::path log = site_.Root() / "Bounded.html";
  const std::string entry(30, 'e');
  const auto append = [&](int times) {
    for (int n = 0; n < times; ++n) pelko::AppendToSessionLog(log.string(), entry, 100);
  };
  append(3);  // 90 bytes
  EXPECT_EQ(fs::file_size(log), 90u);
  std::ofstream(log, std::ios::binary | std::ios::trunc) << "cut";  // cut short in place: kept
  append(2);
  EXPECT_EQ(Read(log), "cut" + entry + entry);
  append(2);  // 123 bytes: past the bound
  EXPECT_EQ(fs::file_size(log), 123u);
  append(1);  // started anew
  EXPECT_EQ(Read(log), entry);
  append(1);
  EXPECT_EQ(Read(log), entry + entry);
}

// Page views on threads while the log is rotated again and again: every entry is in the log or
// in one of the files it was renamed to, whole, and once the rotation stops the next entry goes
// to the file at the path.
TEST_F(SessionLogFile, EntriesOfThreadsAllLandWhileTheLogIsRotated) {
  const fs::path log = site_.Root() / "Rotated.html";
  const std::string entry = "<br>\r\nSession: 1 entered page x\r\n";
  constexpr int kThreads = 4;
  constexpr int kEntries = 300;
  std::atomic<int> writing{kThreads};
  std::thread rotator([&] {
    for (int n = 0; writing.load() > 0; ++n) {
      std::error_code ignored;
      fs::rename(log, site_.Root() / ("Rotated." + std::to_string(n) + ".html"), ignored);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&] {
      for (int n = 0; n < kEntries; ++n) pelko::AppendToSessionLog(log.string(), entry, 1u << 30);
      writing.fetch_sub(1);
    });
  }
  for (auto& writer : writers) writer.join();
  rotator.join();
  std::size_t bytes = 0;
  for (const auto& file : fs::directory_iterator(site_.Root())) {
    if (!file.path().filename().string().starts_with("Rotated")) continue;
    const std::string text = Read(file.path());
    EXPECT_EQ(text.size() % entry.size(), 0u) << file.path();
    bytes += text.size();
  }
  EXPECT_EQ(bytes, entry.size() * kThreads * kEntries);
  std::error_code gone;  // the rotation may have taken the log last
  fs::rename(log, site_.Root() / "Rotated.last.html", gone);
  pelko::AppendToSessionLog(log.string(), entry, 1u << 30);
  EXPECT_EQ(Read(log), entry);
}

// The entry as its parts are written one by one.
std::string ExpectedEntry(long long session, vb::DateTime when, std::string_view user, std::string_view page) {
  return "<br>\r\nSession: " + std::to_string(session) + " used at " + vb::FormatGeneralDate(when) + " " +
         vb::UtcOffsetText(when) + " -> User " + std::string(user) + " entered page " + std::string(page) + "\r\n";
}

vb::DateTime At(const vb::DateFields& fields, double milliseconds = 0) {
  return vb::DateTime{vb::FromFields(fields).serial + milliseconds / 86400000.0};
}

// Page views within one second write its time once per thread: an entry still names its own
// second, in the regional settings in force as it is written.
TEST(SessionLogEntry, NamesItsOwnSecondInTheSettingsOfTheMoment) {
  vb::Regional month_first;
  month_first.date_order = vb::DateOrder::kMonthDayYear;
  month_first.date_separator = "-";
  month_first.hours_24 = false;
  vb::Regional dotted = month_first;
  dotted.date_separator = ".";
  struct Row {
    const char* what;
    vb::DateTime when;
    std::optional<vb::Regional> regional;
  } const rows[] = {
      {"a second", At({2026, 3, 29, 13, 5, 7}), std::nullopt},
      {"later in the same second", At({2026, 3, 29, 13, 5, 7}, 900), std::nullopt},
      {"the next second", At({2026, 3, 29, 13, 5, 8}), std::nullopt},
      {"the next minute", At({2026, 3, 29, 13, 6, 8}), std::nullopt},
      {"the same time another day", At({2026, 1, 29, 13, 6, 8}), std::nullopt},
      {"other settings within the second", At({2026, 1, 29, 13, 6, 8}, 10), month_first},
      {"another separator only", At({2026, 1, 29, 13, 6, 8}, 20), dotted},
      {"the settings back", At({2026, 1, 29, 13, 6, 8}, 30), std::nullopt},
      {"midnight", At({2026, 1, 30, 0, 0, 0}), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::optional<vb::ScopedRegionalOverride> settings;
    if (row.regional) settings.emplace(*row.regional);
    EXPECT_EQ(SessionLogEntry(12, row.when, "member", "view_denied"),
              ExpectedEntry(12, row.when, "member", "view_denied"));
  }
}

// Threads writing entries at once each write the times of their own views.
TEST(SessionLogEntry, ThreadsWritingAtOnceEachWriteTheirOwnTimes) {
  constexpr int kThreads = 6;
  constexpr int kEntries = 400;
  std::vector<std::vector<std::string>> expected(kThreads);
  std::vector<std::vector<vb::DateTime>> times(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    for (int n = 0; n < kEntries; ++n) {
      // Each thread goes back and forth between seconds no other thread writes.
      const vb::DateTime when = At({2026, 6, 1 + t, 10, 0, n % 3}, (n * 7) % 1000);
      times[t].push_back(when);
      expected[t].push_back(ExpectedEntry(t, when, "member", "home"));
    }
  }
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int n = 0; n < kEntries; ++n)
        if (SessionLogEntry(t, times[t][n], "member", "home") != expected[t][n]) ++wrong[t];
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// No value starts a line of its own or grows the log past its bound: control characters go, a
// value is cut to 200 characters (never inside one), and it is written escaped: HTML, and every
// invisible character by the event log's rule.
TEST(SessionLogEntry, ValuesLoseControlCharactersAreCutShortAndEscaped) {
  const auto repeated = [](std::string_view part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
  };
  struct Row {
    std::string value;
    std::string written;
  } const rows[] = {
      {"member", "member"},
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(201, 'a'), std::string(200, 'a')},
      {repeated("\xC3\xA4", 100), repeated("\xC3\xA4", 100)},  // 200 bytes
      {repeated("\xC3\xA4", 101), repeated("\xC3\xA4", 101)},  // 202 bytes, 101 characters
      {repeated("\xC3\xA4", 201), repeated("\xC3\xA4", 200)},
      {"a\tb\r\nc\x7F\x01"
       "d",
       "abcd"},
      {"\r\n" + std::string(199, 'b') + "\n", std::string(199, 'b')},  // 202 bytes, 199 kept
      {"\r\n" + std::string(200, 'b') + "cut", std::string(200, 'b')},
      {"<b>x&y\"'", vb::HTMLEncode("<b>x&y\"'")},
      {std::string(198, 'a') + "<>", std::string(198, 'a') + "&lt;&gt;"},  // cut before it is escaped
      // Characters that show nothing or move or break text, as the event log writes them.
      {"vic\xE2\x80\x8Btim\xE2\x80\xAE\xE2\x80\xA8\xEF\xBB\xBF", "vic\\u{200B}tim\\u{202E}\\u{2028}\\u{FEFF}"},
      {"\xD8\x80\xD8\x85\xF0\x9B\xB2\xA0\xF0\x9B\xB2\xA3<", "\\u{600}\\u{605}\\u{1BCA0}\\u{1BCA3}&lt;"},
      {"\xC2\x85\xC2\xA0\xE2\x81\xA6x", "\\u{85}\\u{A0}\\u{2066}x"},
      {repeated("\xE2\x80\x8B", 201), repeated("\\u{200B}", 200)},  // cut, then escaped
  };
  const vb::DateTime when = At({2026, 2, 3, 4, 5, 6});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(SessionLogEntry(1, when, row.value, "page"), ExpectedEntry(1, when, row.written, "page"));
    EXPECT_EQ(SessionLogEntry(1, when, "member", row.value), ExpectedEntry(1, when, "member", row.written));
  }
}

}  // namespace
}  // namespace frame_test
