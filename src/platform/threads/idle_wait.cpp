// src/platform/threads/idle_wait.cpp: the thread's listener and the depth of its waits.
#include "platform/threads/idle_wait.h"

namespace platform {

namespace {

// Per thread, set by the thread's owner: not shared between threads.
thread_local IdleWaitListener* t_listener = nullptr;
thread_local int t_depth = 0;

}  // namespace

void SetIdleWaitListener(IdleWaitListener* listener) { t_listener = listener; }

IdleWait::IdleWait() {
  if (t_depth++ == 0 && t_listener != nullptr) t_listener->BeginIdleWait();
}

IdleWait::~IdleWait() {
  if (--t_depth == 0 && t_listener != nullptr) t_listener->EndIdleWait();
}

}  // namespace platform
