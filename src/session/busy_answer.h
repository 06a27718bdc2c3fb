// src/session/busy_answer.h: the answer of a sign-in or a forgotten-password answer whose check found no place.
//
// When the hashes of the client's address fill its queue and its wait for a place, the attempt is
// not checked: it is answered 503 "busy, try again in a moment" with Retry-After and no-store, in the session's
// language (text 8 of the sign-in page), never as a wrong password, and counts as no failure.
// Layer: session pages (Pelko).
#pragma once

#include "frame/frame.h"

namespace pelko {

// Ends the request with the busy page (throws host::ResponseEnded); the session stays as it was.
[[noreturn]] void AnswerBusy(Frame& frame);

}  // namespace pelko
