// src/users/user_form_reply.h: the result box that both user reply pages write.
//
// The heading (page text 1) and the outcome: the stored section (page texts 2 and 3), the
// login-id section (4 to 6), the name section (7 to 9), the too-long section (page text 10
// and the field's column) and the common-password section (11), each paragraph in the skin's
// font. Template blocks: 4 for the heading, then 7, 10, 10, 5 and 4 for the five sections, 1 to
// end the box (`kOutcomeBlocks` in all).
// Layer: users subsystem (Pelko).
#pragma once

#include "users/user_form_store.h"

namespace pelko {
class Frame;
}

namespace pelko::users {

inline constexpr int kOutcomeBlocks = 4 + 7 + 10 + 10 + 5 + 4 + 1;

// Which sections the outcome shows.
struct Outcome {
  bool stored = false;
  UserCheck check;
  bool name_with_login = true;  // a taken name is shown beside a taken login id (the update)
};

void WriteOutcome(Frame& frame, const Outcome& outcome);

}  // namespace pelko::users
