// tests/platform/fs/file_watch_test.cpp: the process's file watch: every kind of change to a
// watched file moves its count at the next read (and nothing beside it does), files it cannot see
// have no count, a lost queue moves every count, one read a pass, and readers on threads that
// keep what they looked at never keep it past a change made before their request.
#include "platform/fs/file_watch.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Sight = FileWatch::Sight;

class FileWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("file_watch_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "site" / "db");
  }
  void TearDown() override { fs::remove_all(root_); }
  void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  std::uint64_t Changes(const WatchedFile& file) { return file.Changes(watch_.CatchUp()); }
  // The file's text; none when it is missing.
  static std::optional<std::string> Look(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
  FileWatch watch_;
};

// However the file at a watched path changes, its count moves at the next read, and a change that
// the owner does not keep (another name beside it; the content of a file watched by name) moves
// nothing. After each change the file is watched again, so a second change is seen as well.
TEST_F(FileWatchTest, EveryChangeAtThePathMovesItsCountAndNothingElseDoes) {
  struct Case {
    const char* name;
    Sight sight;
    std::function<void(const fs::path& file)> change;
    bool moves;
  } const cases[] = {
      {"written in place", Sight::kNameAndContent, [&](const fs::path& file) { Write(file, "two"); }, true},
      {"its times set", Sight::kNameAndContent,
       [](const fs::path& file) { fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5)); },
       true},
      {"replaced by a rename", Sight::kNameAndContent,
       [&](const fs::path& file) {
         Write(file.parent_path() / "new", "two");
         fs::rename(file.parent_path() / "new", file);
       },
       true},
      {"removed", Sight::kName, [](const fs::path& file) { fs::remove(file); }, true},
      {"renamed away", Sight::kName, [](const fs::path& file) { fs::rename(file, file.parent_path() / "away"); }, true},
      {"put in place by a rename", Sight::kName,
       [&](const fs::path& file) {
         Write(file.parent_path() / "new", "two");
         fs::rename(file.parent_path() / "new", file);
       },
       true},
      {"its folder renamed away and another put in its place", Sight::kName,
       [&](const fs::path& file) {
         const fs::path folder = file.parent_path();
         fs::rename(folder, root_ / "old");
         fs::create_directories(folder);
         Write(file, "two");
       },
       true},
      {"a folder above it renamed away and another put in its place", Sight::kNameAndContent,
       [&](const fs::path& file) {
         fs::rename(root_ / "site", root_ / "old");
         fs::create_directories(file.parent_path());
         Write(file, "two");
       },
       true},
      {"its folder removed and made again", Sight::kNameAndContent,
       [&](const fs::path& file) {
         fs::remove_all(file.parent_path());
         fs::create_directories(file.parent_path());
         Write(file, "two");
       },
       true},
      {"another file written and made beside it", Sight::kNameAndContent,
       [&](const fs::path& file) {
         Write(file.parent_path() / "beside", "log line");
         fs::remove(file.parent_path() / "beside");
       },
       false},
      {"written in place, watched by its name", Sight::kName, [&](const fs::path& file) { Write(file, "two"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_ / "site");
    fs::remove_all(root_ / "old");
    fs::create_directories(root_ / "site" / "db");
    const fs::path file = root_ / "site" / "db" / "file";
    Write(file, "one");
    const WatchedFile& watched = watch_.Watch(file, c.sight);
    const std::uint64_t before = Changes(watched);
    ASSERT_NE(before, WatchedFile::kUnwatched);
    EXPECT_EQ(Changes(watched), before);
    c.change(file);
    const std::uint64_t after = Changes(watched);
    EXPECT_EQ(after != before, c.moves);
    if (!c.moves) continue;
    // Watched anew where the path leads now: the next change is seen too.
    ASSERT_NE(after, WatchedFile::kUnwatched);
    if (fs::exists(file)) {
      fs::remove(file);
    } else {
      Write(file, "three");
    }
    EXPECT_NE(Changes(watched), after);
  }
}

// A file that the watch cannot see has no count (its owner looks at it each time), and gets one
// as soon as it can be seen.
TEST_F(FileWatchTest, WhatCannotBeSeenHasNoCount) {
  const fs::path site = root_ / "site";
  Write(site / "real.asp", "page");
  fs::create_symlink(site / "real.asp", site / "linked.asp");
  fs::create_directory_symlink(site, root_ / "linked_site");
  Write(site / "twice.inc", "part");
  fs::create_hard_link(site / "twice.inc", site / "db" / "twice.inc");
  struct Case {
    const char* name;
    fs::path file;
    Sight sight;
  } const cases[] = {
      {"a symbolic link", site / "linked.asp", Sight::kNameAndContent},
      {"a file below a linked folder", root_ / "linked_site" / "real.asp", Sight::kName},
      {"a path through ..", site / "db" / ".." / "real.asp", Sight::kName},
      {"a file with a second link", site / "twice.inc", Sight::kNameAndContent},
      {"a file in no folder yet", site / "missing" / "file", Sight::kName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Changes(watch_.Watch(c.file, c.sight)), WatchedFile::kUnwatched);
  }
  // The folder made: the file in it is seen from then on.
  const WatchedFile& waiting = watch_.Watch(site / "missing" / "file", Sight::kName);
  fs::create_directories(site / "missing");
  const std::uint64_t seen = Changes(waiting);
  ASSERT_NE(seen, WatchedFile::kUnwatched);
  Write(site / "missing" / "file", "made");
  EXPECT_NE(Changes(waiting), seen);
}

// Events dropped because the queue overflowed count as a change to every file; the watches are
// then put in place again, so later changes are seen.
TEST_F(FileWatchTest, ALostQueueMovesEveryCount) {
  std::ifstream limit_file("/proc/sys/fs/inotify/max_queued_events");
  long limit = 0;
  if (!(limit_file >> limit) || limit > 200000) GTEST_SKIP() << "queue too long to overflow here: " << limit;
  const fs::path page = root_ / "site" / "page.asp";
  const fs::path busy = root_ / "site" / "db" / "busy";
  Write(page, "page");
  fs::create_directories(busy);
  const WatchedFile& watched = watch_.Watch(page, Sight::kNameAndContent);
  watch_.Watch(busy / "none", Sight::kName);  // events in `busy`, none of them about `page`
  const std::uint64_t before = Changes(watched);
  for (long n = 0; n <= limit / 2 + 1; ++n) {
    Write(busy / "f", "x");
    fs::remove(busy / "f");
  }
  const std::uint64_t after = Changes(watched);
  EXPECT_NE(after, before);
  Write(page, "changed");
  EXPECT_NE(Changes(watched), after);
}

// Within a pass the events are read once: a change after that read shows in the next pass.
TEST_F(FileWatchTest, APassReadsTheEventsOnce) {
  const fs::path file = root_ / "site" / "page.asp";
  Write(file, "one");
  const WatchedFile& watched = watch_.Watch(file, Sight::kNameAndContent);
  std::uint64_t before = 0;
  {
    const FileWatch::Pass pass;
    before = Changes(watched);
    Write(file, "two");
    const FileWatch::Pass inner;  // inside the first: still the same pass
    EXPECT_EQ(Changes(watched), before);
  }
  const FileWatch::Pass next;
  EXPECT_NE(Changes(watched), before);
}

// Readers on threads, each keeping what it looked at as the owners do (the look taken after the
// count), while another thread rewrites, replaces, removes and makes the file again. Whenever no
// change ran during a reader's whole pass, what it keeps is what is at the path: an event that
// another reader took from the queue reached it as well.
TEST_F(FileWatchTest, ReadersOnThreadsNeverKeepWhatAChangeBeforeTheirPassEnded) {
  const fs::path file = root_ / "site" / "db" / "file";
  Write(file, "0");
  const WatchedFile& named = watch_.Watch(file, Sight::kName);
  const WatchedFile& whole = watch_.Watch(file, Sight::kNameAndContent);
  std::atomic<int> started{0};
  std::atomic<int> done{0};
  std::atomic<bool> stop{false};
  constexpr int kChanges = 400;

  std::thread writer([&] {
    for (int k = 1; k <= kChanges; ++k) {
      started.store(k);
      const std::string text = std::to_string(k);
      switch (k % 4) {
        case 0: Write(file, text); break;  // in place
        case 1:
          Write(root_ / "site" / "db" / "new", text);
          fs::rename(root_ / "site" / "db" / "new", file);
          break;
        case 2: fs::remove(file); break;
        case 3: Write(file, text); break;  // made again
      }
      done.store(k);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    stop.store(true);
  });

  std::vector<int> quiet_passes(4, 0);
  std::vector<std::thread> readers;
  for (int r = 0; r < 4; ++r) {
    readers.emplace_back([&, r] {
      const WatchedFile& watched = r % 2 == 0 ? named : whole;
      std::uint64_t kept_at = WatchedFile::kUnwatched;
      std::optional<std::string> kept;  // what the reader last looked at: the file's text, none when missing
      while (!stop.load()) {
        const int before = done.load();
        const bool quiet = started.load() == before;
        std::optional<std::string> used;
        {
          const FileWatch::Pass pass;
          const std::uint64_t changes = watched.Changes(watch_.CatchUp());
          if (changes == WatchedFile::kUnwatched || changes != kept_at) {
            kept = Look(file);
            kept_at = changes;
          }
          used = kept;
        }
        const std::optional<std::string> now = Look(file);
        if (!quiet || started.load() != before) continue;
        ++quiet_passes[static_cast<std::size_t>(r)];
        // A file watched by its name alone keeps only whether it is there.
        if (r % 2 == 0) {
          EXPECT_EQ(used.has_value(), now.has_value()) << "after change " << before;
        } else {
          EXPECT_EQ(used, now) << "after change " << before;
        }
      }
    });
  }
  writer.join();
  for (auto& reader : readers) reader.join();
  for (const int passes : quiet_passes) EXPECT_GT(passes, 0);
}

}  // namespace
}  // namespace platform
