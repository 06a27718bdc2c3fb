// tests/platform/value/pooled_table_test.cpp: a pooled table's records come from its pool, a
// few chunks for many records, and its memory goes back whole when the table empties.
#include "platform/value/pooled_table.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory_resource>
#include <string>
#include <string_view>

namespace platform {
namespace {

// Where a pool takes its chunks: counts what is out.
class CountingUpstream : public std::pmr::memory_resource {
 public:
  std::size_t BytesOut() const { return bytes_out_; }
  int Allocations() const { return allocations_; }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    bytes_out_ += bytes;
    ++allocations_;
    return std::pmr::new_delete_resource()->allocate(bytes, alignment);
  }
  void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
    bytes_out_ -= bytes;
    std::pmr::new_delete_resource()->deallocate(block, bytes, alignment);
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

  std::size_t bytes_out_ = 0;
  int allocations_ = 0;
};

// A key too long to sit inside its string: it takes memory of its own.
std::string Key(int number) { return "127.0.2." + std::to_string(number % 32) + "\nx" + std::to_string(number); }

TEST(PooledTableTest, RecordsShareThePoolsChunksAndGoBackWhenTheTableEmpties) {
  CountingUpstream upstream;
  PooledTextMap<int> table(&upstream);
  constexpr int kRecords = 4000;  // a node and a key each
  for (int i = 0; i < kRecords; ++i) table->emplace(Key(i), i);
  EXPECT_LT(upstream.Allocations(), kRecords / 10) << "a chunk holds many records";
  const std::size_t full = upstream.BytesOut();
  EXPECT_GT(full, 0u);

  ASSERT_NE(table->find(std::string_view(Key(7))), table->end()) << "searched by a view, no key made";
  EXPECT_EQ(table->find(std::string_view(Key(7)))->second, 7);
  for (int i = 1; i < kRecords; ++i) table->erase(table->find(std::string_view(Key(i))));
  table.ReleaseIfEmpty();
  EXPECT_EQ(upstream.BytesOut(), full) << "a table with a record keeps its memory for the next ones";

  table->erase(table->find(std::string_view(Key(0))));
  table.ReleaseIfEmpty();
  EXPECT_EQ(upstream.BytesOut(), 0u) << "an empty table gives back its chunks and its buckets";

  table->emplace(Key(1), 1);  // and serves on
  EXPECT_EQ(table->find(Key(1))->second, 1);
  EXPECT_GT(upstream.BytesOut(), 0u);
}

// A record may hold texts of its own in the table's pool (Memory): they go back with the table.
TEST(PooledTableTest, TextsInARecordTakeThePoolToo) {
  CountingUpstream upstream;
  PooledTable<std::pmr::multimap<int, std::pmr::string>> places(&upstream);
  for (int i = 0; i < 100; ++i) places->emplace(i, std::pmr::string(Key(i), places.Memory()));
  EXPECT_EQ(std::string_view(places->begin()->second), Key(0));
  places->clear();
  places.ReleaseIfEmpty();
  EXPECT_EQ(upstream.BytesOut(), 0u);
}

}  // namespace
}  // namespace platform
