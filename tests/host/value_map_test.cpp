// tests/host/value_map_test.cpp: the size of a session's values as they change, and the bound a
// session keeps on it.
#include <gtest/gtest.h>

#include <string>

#include "host/session.h"
#include "host/value_map.h"
#include "platform/value/runtime_error.h"

namespace {

TEST(HostValueMap, SizeFollowsTheValuesHeldNow) {
  host::ValueMap changed;
  changed.Set("User_ID", vb::Variant("someone with a long name"));
  changed.Set("user_id", vb::Variant("member"));  // the same value, in another letter case
  changed.Set("Count", vb::Variant(3));
  changed.Set("Gone", vb::Variant(std::string(500, 'g')));
  changed.Remove("GONE");
  changed.Remove("never there");

  host::ValueMap fresh;
  fresh.Set("User_ID", vb::Variant("member"));
  fresh.Set("Count", vb::Variant(3));
  EXPECT_EQ(changed.Bytes(), fresh.Bytes());
  EXPECT_EQ(changed.Get("USER_ID").ToText(), "member");

  changed.Clear();
  EXPECT_EQ(changed.Bytes(), host::ValueMap().Bytes());
}

TEST(HostSession, TheBoundCountsTheValuesHeldNow) {
  host::Session session(1, host::ValueMap(), 20, 2000);
  const std::string big(1000, 'x');
  for (int n = 0; n < 50; ++n) session.Set("Big", vb::Variant(big));  // replaced, never added up

  EXPECT_THROW(session.Set("Other", vb::Variant(big)), vb::RuntimeError);
  EXPECT_TRUE(session.Get("Other").IsEmpty());
  EXPECT_EQ(session.Get("Big").ToText(), big);

  session.Remove("big");
  EXPECT_NO_THROW(session.Set("Other", vb::Variant(big)));
  session.RemoveAll();
  EXPECT_NO_THROW(session.Set("Big", vb::Variant(big)));
}

}  // namespace
