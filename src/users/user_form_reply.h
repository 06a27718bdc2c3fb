// src/users/user_form_reply.h: the result box that both user reply pages write.
//
// The heading (page text 1) and the outcome, one section of it: the stored section (page text 2
// and a second text: 3, or the page's note on a new user without a password), the login-id
// section (4 to 6), the name section (7 to 9), the section of a text and a value (the too-long
// field, text 10 and the field's label in the form; the too-short password, text 12 and the least
// length) and the section of one refusal (a common password, text 11; a user without login id or
// name, text 13 of the entry page and 14 of the edit page; an own row's secrets without the
// current password, text 13 of the edit page), each
// paragraph in the skin's font. Template blocks: the heading, then the sections "stored", "login
// taken", "name taken", "too long" and "refused", and "outcome end" that ends the box.
// Layer: users subsystem (Pelko).
#pragma once

#include "frame/stored_markup.h"
#include "users/user_form_rows.h"
#include "users/user_form_store.h"

namespace pelko {
class Frame;
}

namespace pelko::users {

// The texts of the refusals that reply pages name alike: a password shorter than the least
// length, and the page's refusal of its own (text 13).
inline constexpr int kPasswordShortText = 12;
inline constexpr int kOwnRefusalText = 13;
// The text of a post without a login id or a name: the entry page's own refusal, the edit
// page's text 14.
constexpr int FieldsMissingText(UserFormKind form) { return form == UserFormKind::kEdit ? 14 : kOwnRefusalText; }

// Which sections the outcome shows.
struct Outcome {
  bool stored = false;
  UserCheck check;
  bool name_with_login = true;              // a taken name is shown beside a taken login id (the update)
  int stored_note = 3;                      // the stored section's second text
  UserFormKind form = UserFormKind::kEdit;  // the form whose label names a field too long
  int min_password_length = 0;
};

void WriteOutcome(Frame& frame, const Outcome& outcome);

}  // namespace pelko::users
