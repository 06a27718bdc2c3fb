// tests/calendar/entry_parts_test.cpp: the reservation palette as the views write it: an entry
// names its palette slot, and the calendar's style sheet gives each slot its colour.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "calendar/calendar_data.h"
#include "calendar/entry_parts.h"

namespace {

using pelko::calendar::PaletteColour;
using pelko::calendar::PaletteSlot;

TEST(ReservationPalette, TheStyleSheetGivesEachSlotTheColourOfItsReservations) {
  std::ifstream file(std::string(SOURCE_DIR) + "/site/css/calendar.css");
  ASSERT_TRUE(file.good());
  std::stringstream css;
  css << file.rdbuf();
  // Every ID, negative ones too, finds the rule of its own colour.
  for (const long long id : {0LL, 1LL, 31LL, 32LL, 45LL, 1000003LL, -1LL, -33LL}) {
    const std::string rule = ".ce.p" + std::to_string(PaletteSlot(id)) + " {--ce: " + PaletteColour(id) + ";}";
    EXPECT_NE(css.str().find(rule), std::string::npos) << id << ": " << rule;
  }
  for (int slot = 0; slot < 32; ++slot) {
    EXPECT_NE(css.str().find(".ce.p" + std::to_string(slot) + " {--ce: " + PaletteColour(slot) + ";}"),
              std::string::npos)
        << slot;
  }
}

}  // namespace
