// tests/calendar/viewer_test.cpp: what a viewer sees of a reservation, the rights letters, the
// palette, the detail text and the stored-text forms for scripts and cells.
#include "calendar/viewer.h"

#include <gtest/gtest.h>

#include "calendar/calendar_data.h"
#include "calendar/detail_text.h"
#include "calendar/script_text.h"
#include "platform/vb/dates.h"

namespace {

using pelko::calendar::Part;
using pelko::calendar::Reservation;
using pelko::calendar::Viewer;

// The baseline the tests below copy and then change in one respect. It has no admin id and just
// the letter V. Each list carries a comma at both ends, so "," alone is an empty list, and the
// users list holds a name that itself contains a comma.
Viewer Member() {
  Viewer viewer;
  viewer.user_id = "member";
  viewer.user_name = "Doe, Jane";
  viewer.rights2 = "V";
  viewer.users_list = ",Made, By Me,";
  viewer.items_list = ",HB-MINE,";
  viewer.events_list = ",";
  return viewer;
}

TEST(CalendarViewer, PartsOfAReservation) {
  const Viewer member = Member();
  // Differs from the member in the admin id alone, so a part that opens for it opens because of
  // that id.
  Viewer admin = member;
  admin.admin_id = "boss";
  Viewer sees_users = member;
  sees_users.rights6 = "VS";
  struct Case {
    const char* what;
    // A reference, not a copy: the three viewers must be declared before the table and outlive it.
    const Viewer& viewer;
    Part part;
    vb::Variant value;
    // The reservation's name, which settles whether it is the viewer's own. It is passed beside
    // the part's value because the two differ for items and events: "Flight" is in no list, yet
    // the member sees it when the name is "Doe, Jane".
    vb::Variant name;
    bool sees;
  };
  const Case cases[] = {
      {"a name the viewer created", member, Part::kName, vb::Variant("Made, By Me"), vb::Variant("Made, By Me"), true},
      {"another's name", member, Part::kName, vb::Variant("Other, Al"), vb::Variant("Other, Al"), false},
      {"another's name, with S on users", sees_users, Part::kName, vb::Variant("Other, Al"), vb::Variant("Other, Al"),
       true},
      {"an item in the list", member, Part::kItem, vb::Variant("HB-MINE"), vb::Variant("Other, Al"), true},
      {"an item of another", member, Part::kItem, vb::Variant("HB-X"), vb::Variant("Other, Al"), false},
      {"any part of the viewer's own reservation", member, Part::kEvent, vb::Variant("Flight"),
       vb::Variant("Doe, Jane"), true},
      {"any part for an administrator", admin, Part::kEvent, vb::Variant("Flight"), vb::Variant("Other, Al"), true},
      {"a Null name is never own", member, Part::kName, vb::Variant::Null(), vb::Variant::Null(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.viewer.Sees(c.part, c.value, c.name), c.sees) << c.what;

  // IsOpen takes the name alone and follows the same rule as the name part: listed names open,
  // others need the S of rights6.
  EXPECT_TRUE(member.IsOpen(vb::Variant("Made, By Me")));
  EXPECT_FALSE(member.IsOpen(vb::Variant("Other, Al")));
  EXPECT_TRUE(sees_users.IsOpen(vb::Variant("Other, Al")));
  // Both sides are empty here, so a plain comparison would call the reservation the viewer's own.
  Viewer nameless = member;
  nameless.user_name.clear();
  EXPECT_FALSE(nameless.IsOwnName(vb::Variant("")));  // an empty UserName owns no row
}

TEST(CalendarViewer, RightsLetters) {
  Viewer viewer = Member();
  struct Case {
    const char* rights2;
    const char* login_id;
    const char* name;
    const char* reservation;
    const char* comment;
  };
  const Case cases[] = {
      {"VU", "other", "Other, Al", "U", "U"}, {"VD", "other", "Other, Al", "D", "D"},
      {"V", "other", "Other, Al", "", ""},    {"V", "member", "Other, Al", "UD", "UD"},  // own by login id
      {"V", "other", "Doe, Jane", "UD", ""},  // own by name: reservations only
      {"V", "", "Other, Al", "", ""},         // an empty login id is nobody's
  };
  // Only rights2 changes between cases; the user id "member" and the name "Doe, Jane" stay, and
  // ownership is measured against them.
  for (const Case& c : cases) {
    viewer.rights2 = c.rights2;
    EXPECT_EQ(viewer.ReservationRights(vb::Variant(c.login_id), vb::Variant(c.name)), c.reservation)
        << c.rights2 << c.login_id;
    // Takes no name, so a match by name cannot count: "V" with "other" and "Doe, Jane" gives "UD"
    // for the reservation but nothing for the comment.
    EXPECT_EQ(viewer.CommentRights(vb::Variant(c.login_id)), c.comment) << c.rights2 << c.login_id;
  }
  // With another user id, VU and VD gave U and D above for a stranger's row. Here the letters are
  // present and the result is still empty, so the id overrides them.
  viewer.user_id = "FreeCalendar";
  viewer.rights2 = "VUD";
  EXPECT_EQ(viewer.ReservationRights(vb::Variant("x"), vb::Variant("y")), "");
  EXPECT_FALSE(viewer.CanAdd());
}

// The ids 31 and 63 lie 32 apart and must share a colour, while 30, 31 and 32 must each differ.
TEST(CalendarViewer, PaletteByReservationId) {
  EXPECT_EQ(pelko::calendar::PaletteColour(32), "#FFCC66");
  EXPECT_EQ(pelko::calendar::PaletteColour(1), "#CCFF66");
  EXPECT_EQ(pelko::calendar::PaletteColour(2), "#FFFF66");
  EXPECT_EQ(pelko::calendar::PaletteColour(3), "#FF9999");
  EXPECT_EQ(pelko::calendar::PaletteColour(31), "#FFFFFF");
  EXPECT_EQ(pelko::calendar::PaletteColour(63), "#FFFFFF");
  EXPECT_EQ(pelko::calendar::PaletteColour(30), "#CCFFFF");
}

// Date serials count days, so a time is a fraction added to the day: 10.0 / 24 is 10:00 and 12.5 /
// 24 is 12:30. The notes hold both markup and a stored-text marker.
Reservation Sample() {
  Reservation reservation;
  reservation.name = vb::Variant("Doe, Jane");
  reservation.sign = vb::Variant("HB-ABC");
  reservation.event = vb::Variant("Flight");
  reservation.start = vb::DateTime{vb::DateSerial(2026, 3, 3).serial + 10.0 / 24};
  reservation.end = vb::DateTime{vb::DateSerial(2026, 3, 3).serial + 12.5 / 24};
  reservation.queue_nr = vb::Variant(1);
  reservation.notes = vb::Variant("Bring <b>#:#");
  return reservation;
}

// The administrator sees all parts. The markup in the notes comes out escaped while the marker
// stays as stored, and queue number 1 adds no line.
TEST(CalendarDetailText, PartsTimesNotesAndQueue) {
  Viewer admin = Member();
  admin.admin_id = "boss";
  EXPECT_EQ(pelko::calendar::ReservationDetailText(admin, Sample()),
            "Doe, Jane<br>HB-ABC<br>3/3/2026 10:00 - 3/3/2026 12:30:00<br>Flight<br>Bring &lt;b&gt;#:#");

  // This viewer neither owns the reservation nor has its name, item or event in a list, so those
  // three lines drop out. The times remain, and queue number 3 adds its own line with the arrow
  // escaped.
  Viewer other = Member();
  other.user_name = "Someone, Else";
  Reservation waiting = Sample();
  waiting.notes = vb::Variant::Null();
  waiting.queue_nr = vb::Variant(3);
  EXPECT_EQ(pelko::calendar::ReservationDetailText(other, waiting), "3/3/2026 10:00 - 3/3/2026 12:30:00<br>-&gt; 3");
}

// The bytes C2 AC are the UTF-8 form of the sign in the closing marker. Three markers turn into a
// quote and two escaped angle brackets, whereas ?:? passes unchanged.
TEST(CalendarScriptText, MarkersForScripts) {
  EXPECT_EQ(pelko::calendar::DecodeStoredTextForScript(vb::Variant("a#:#b@:@c\xC2\xAC:\xC2\xAC?:?")),
            "a'b&lt;c&gt;?:?");
  EXPECT_EQ(pelko::calendar::DecodeStoredTextForScript(vb::Variant::Null()), "");
}

}  // namespace
