// src/platform/value/no_copy.h: the one way a type says it is neither copied nor moved.
//
// A type that owns something which must stay where it is (a lock, a thread, a scope registered
// with its thread, a handle) derives privately from platform::NoCopy instead of deleting its copy
// constructor and assignment by hand; scripts/lint.sh reports a hand-written deletion.
// Layer: platform (Tessel).
#pragma once

namespace platform {

class NoCopy {
 public:
  NoCopy(const NoCopy&) = delete;
  NoCopy& operator=(const NoCopy&) = delete;

 protected:
  NoCopy() = default;
  ~NoCopy() = default;
};

}  // namespace platform
