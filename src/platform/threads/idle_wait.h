// src/platform/threads/idle_wait.h: `IdleWait`, the mark of a thread that waits without working.
//
// The host lets only about as many pages run at once as there are processors, and keeps more
// threads than that for the pages that wait on something outside the page. A page that is about
// to wait so (a password hash on the hash gate's threads, a mail relay, a fetched address) holds
// an IdleWait for the length of the wait: the thread's listener hears the start and the end, and
// the host hands the page's turn to a queued request meanwhile. The end never waits for a turn: a page that has
// begun keeps going, so a page holding a lock that others wait for is never held up by them.
// Scopes nest; only the outermost one is heard. Layer: platform (Tessel).
#pragma once

#include "platform/value/no_copy.h"

namespace platform {

// What the owner of a thread does when the thread begins and ends a wait without work. Both are
// called on the waiting thread.
class IdleWaitListener {
 public:
  virtual void BeginIdleWait() = 0;
  virtual void EndIdleWait() = 0;

 protected:
  ~IdleWaitListener() = default;
};

// Sets the calling thread's listener (nullptr: none); for the code that owns the thread, which
// keeps the listener alive while the thread may enter an IdleWait.
void SetIdleWaitListener(IdleWaitListener* listener);

// The calling thread waits without working for the length of the scope.
class IdleWait : private platform::NoCopy {
 public:
  IdleWait();
  ~IdleWait();
};

}  // namespace platform
