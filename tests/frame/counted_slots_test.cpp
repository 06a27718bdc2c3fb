// tests/frame/counted_slots_test.cpp: values kept per key behind a change counter (CountedSlots):
// one statement per read whether the value was kept or not, a write by another program seen by
// the next read, and the bound that starts the kept values anew.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "frame/counted_read.h"
#include "platform/db/connection.h"
#include "support/other_program.h"
#include "support/page_runner.h"

namespace frame_test {
namespace {

using Notes = std::vector<std::string>;

// The counter, then the notes of one item's reservations only when the counter differs from the
// kept one (?1; a Null on either side differs).
constexpr std::string_view kNotesSql =
    "SELECT v.Counter, r.Notes FROM Reservation_Changes v LEFT JOIN Reservations r "
    "ON v.Counter IS NOT ?1 AND r.Sign = ?2 ORDER BY r.ID";

class NotesReader {
 public:
  void Add(const db::RowView& row) {
    if (!row.IsNull(1)) notes_->emplace_back(row.Text(1));
  }
  std::shared_ptr<const Notes> Finish() { return std::move(notes_); }

 private:
  std::shared_ptr<Notes> notes_ = std::make_shared<Notes>();
};

class KeptSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* item : {"A", "B", "C"}) {
      site_.Execute(
          "INSERT INTO Reservations (Sign, Notes, Date_Start, Date_End) VALUES (?, ?, '2030-05-14 10:00:00', "
          "'2030-05-14 12:00:00')",
          std::string(item), std::string(item) + "1");
    }
    connection_ = site_.Connect();
  }

  // The notes of `item` through `slots`, with the statements the read started.
  pelko::Kept<Notes> Read(pelko::CountedSlots<Notes>& slots, const std::string& item, long long* statements = nullptr) {
    const vb::Variant parameters[] = {vb::Variant(item)};
    const long long before = db::StatementsStarted(site_.DatabaseFile());
    pelko::Kept<Notes> notes = slots.Read(item, connection_, kNotesSql, parameters, [] { return NotesReader(); });
    if (statements != nullptr) *statements = db::StatementsStarted(site_.DatabaseFile()) - before;
    return notes;
  }

  testing_support::FixtureSite site_;
  db::Connection connection_;
};

TEST_F(KeptSlots, OneStatementPerReadAndWritesOfAnotherProgramSeenNext) {
  pelko::CountedSlots<Notes> slots(8);
  const pelko::Kept<Notes> first = Read(slots, "A");
  EXPECT_EQ(*first, Notes{"A1"});

  long long statements = 0;
  EXPECT_EQ(Read(slots, "A", &statements), first);  // kept: the very value read before
  EXPECT_EQ(statements, 1);

  testing_support::OtherProgram other(site_.DatabaseFile());
  other.Run("UPDATE Reservations SET Notes = 'A2' WHERE Sign = 'A'");
  const pelko::Kept<Notes> changed = Read(slots, "A", &statements);
  EXPECT_EQ(*changed, Notes{"A2"});
  EXPECT_EQ(statements, 1);
  EXPECT_EQ(Read(slots, "A", &statements), changed);
  EXPECT_EQ(statements, 1);
}

// A new key when the slots are full starts them anew: the keys kept before are read again, the
// new one is kept.
TEST_F(KeptSlots, TheBoundStartsTheKeptValuesAnew) {
  pelko::CountedSlots<Notes> slots(2);
  const pelko::Kept<Notes> a = Read(slots, "A");
  const pelko::Kept<Notes> b = Read(slots, "B");
  EXPECT_EQ(Read(slots, "A"), a);  // both kept while they fit
  EXPECT_EQ(Read(slots, "B"), b);

  const pelko::Kept<Notes> c = Read(slots, "C");
  EXPECT_EQ(*c, Notes{"C1"});
  EXPECT_EQ(Read(slots, "C"), c);
  const pelko::Kept<Notes> a_again = Read(slots, "A");
  EXPECT_NE(a_again, a);  // read anew, with the same rows
  EXPECT_EQ(*a_again, *a);
  EXPECT_EQ(Read(slots, "A"), a_again);
}

}  // namespace
}  // namespace frame_test
