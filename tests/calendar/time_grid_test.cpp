// tests/calendar/time_grid_test.cpp: which reservations stand in which cell of the month by
// half-hour and month by hour grids, for periods on and around the cells' edges.
//
// A cell of the half-hour grid covers minutes 30(n−1) to 30(n−1)+29 of its day (its last minute
// begun, not ended), an hour cell 60(n−1) to 60(n−1)+59; an entry stands in a cell when its start
// or end lies within the cell or it encloses the cell. Each cell of the page is checked against
// that rule, in booking order.
#include <gtest/gtest.h>

#include <cstdio>

#include "calendar/calendar_fixture.h"

namespace calendar_test {
namespace {

struct At {
  int month, day, hour, minute, second;
  std::string Text() const {
    char text[32];
    std::snprintf(text, sizeof text, "2026-%02d-%02d %02d:%02d:%02d", month, day, hour, minute, second);
    return text;
  }
  long long Seconds() const {
    const long long day_number = static_cast<long long>(vb::DateSerial(2026, month, day).serial);
    return day_number * 86400 + hour * 3600 + minute * 60 + second;
  }
};

struct Entry {
  const char* what;
  At start, end;
};

// Periods on the edges of cells, days and the month; listed in booking order (QTimer rises).
const Entry kEntries[] = {
    {"two whole half hours", {3, 2, 9, 0, 0}, {3, 2, 9, 30, 0}},
    {"ends on the last minute of a half hour", {3, 2, 10, 0, 0}, {3, 2, 10, 29, 0}},
    {"ends a second after it", {3, 2, 11, 0, 0}, {3, 2, 11, 29, 1}},
    {"within the untaken last minute", {3, 2, 12, 29, 10}, {3, 2, 12, 29, 50}},
    {"begins in the last minute", {3, 2, 13, 29, 30}, {3, 2, 14, 0, 0}},
    {"no length", {3, 3, 12, 0, 0}, {3, 3, 12, 0, 0}},
    {"ends before it begins", {3, 3, 14, 0, 0}, {3, 3, 11, 0, 0}},
    {"ends before it begins, one cell", {3, 3, 15, 10, 0}, {3, 3, 15, 5, 0}},
    {"ends a day before it begins", {3, 15, 10, 0, 0}, {3, 14, 10, 0, 0}},
    {"over midnight", {3, 12, 22, 0, 0}, {3, 13, 1, 0, 0}},
    {"ends at midnight", {3, 5, 22, 0, 0}, {3, 6, 0, 0, 0}},
    {"ends in the day's last minute", {3, 7, 20, 0, 0}, {3, 7, 23, 59, 30}},
    {"from the month before", {2, 28, 20, 0, 0}, {3, 1, 2, 0, 0}},
    {"into the month after", {3, 31, 23, 0, 0}, {4, 1, 3, 0, 0}},
    {"over whole days", {3, 20, 12, 0, 0}, {3, 23, 12, 0, 0}},
    {"over the whole month", {2, 20, 0, 0, 0}, {4, 10, 0, 0, 0}},
    {"shares cells with the one before", {3, 2, 9, 15, 0}, {3, 2, 10, 15, 0}},
};

bool Overlaps(long long start, long long end, long long from, long long to) {
  return (start >= from && start <= to) || (end >= from && end <= to) || (start < from && end > to);
}

// The grid's cells, row by row: the row's label and per day the ids of the cell's entries.
struct GridRow {
  std::string label;
  std::vector<std::vector<long long>> cells;
};

// Reads the rows between `grid_start` and `grid_end`: a row's label follows `label`, a cell
// runs from `cell` to `cell_end`, an entry's id follows `id`.
std::vector<GridRow> ReadGrid(const std::string& output, const std::string& grid_start, const std::string& label,
                              const std::string& cell, const std::string& cell_end, const std::string& id) {
  std::vector<GridRow> rows;
  std::size_t at = output.find(grid_start);
  while ((at = output.find(label, at)) != std::string::npos) {
    at += label.size();
    GridRow row{output.substr(at, output.find('[', at) - at), {}};
    for (int d = 1; d <= 31; ++d) {
      const std::size_t from = output.find(cell, at);
      const std::size_t to = output.find(cell_end, from);
      std::vector<long long> ids;
      for (std::size_t i = output.find(id, from); i < to; i = output.find(id, i + 1)) {
        ids.push_back(std::stoll(output.substr(i + id.size(), output.find('[', i + id.size()) - i - id.size())));
      }
      row.cells.push_back(ids);
      at = to;
    }
    rows.push_back(row);
  }
  return rows;
}

class TimeGridCells : public CalendarSite {
 protected:
  void SetUp() override {
    CalendarSite::SetUp();
    double qtimer = 1;
    for (const Entry& entry : kEntries) {
      ids_.push_back(AddReservation("Doe, Jane", "member", "HB-ABC", "Flight", entry.start.Text(), entry.end.Text(), 1,
                                    qtimer++));
    }
  }

  // Checks every cell of the grid; `slot_seconds` is the length of a row, `minutes` the minute
  // of a row's label: the label's minute count from midnight.
  void ExpectCells(const std::vector<GridRow>& rows, long long slot_seconds,
                   long long (*label_minutes)(const std::string&)) {
    ASSERT_FALSE(rows.empty());
    for (const GridRow& row : rows) {
      ASSERT_EQ(row.cells.size(), 31u) << row.label;
      for (int d = 1; d <= 31; ++d) {
        const long long from = At{3, d, 0, 0, 0}.Seconds() + label_minutes(row.label) * 60;
        std::vector<long long> expected;
        for (std::size_t i = 0; i < std::size(kEntries); ++i) {
          if (Overlaps(kEntries[i].start.Seconds(), kEntries[i].end.Seconds(), from, from + slot_seconds - 60)) {
            expected.push_back(ids_[i]);
          }
        }
        EXPECT_EQ(row.cells[static_cast<std::size_t>(d - 1)], expected) << "March " << d << ", " << row.label;
      }
    }
  }

  std::vector<long long> ids_;
};

TEST_F(TimeGridCells, EveryHalfHourCellListsTheEntriesOverlappingIt) {
  const PageRun run = Run(Boss({{"yaxis", "month_time"}}));
  const std::vector<GridRow> rows = ReadGrid(run.output, "[385]", "[391]", "[394]", "[423]", "[398]");
  EXPECT_EQ(rows.size(), 48u);
  ExpectCells(rows, 1800, [](const std::string& label) {
    return std::stoll(label.substr(0, 2)) * 60 + std::stoll(label.substr(3, 2));
  });
}

TEST_F(TimeGridCells, EveryHourCellListsTheEntriesOverlappingIt) {
  const PageRun run = Run(Boss({{"yaxis", "month_time_compact"}}));
  const std::vector<GridRow> rows = ReadGrid(run.output, "[482]", "[488]", "[491]", "[521]", "[495]");
  EXPECT_EQ(rows.size(), 24u);
  ExpectCells(rows, 3600, [](const std::string& label) { return std::stoll(label) * 60; });
}

}  // namespace
}  // namespace calendar_test
