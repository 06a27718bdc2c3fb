// src/host/body_buffers.h: the memory of answer bodies, kept when an answer has been sent and
// given to the next page's answer.
//
// A calendar page writes up to a few MB; allocated afresh for each answer, such a body comes from
// memory the allocator has just given back to the system (it trims its heap when a large block
// is freed), so writing it first faults in every one of its pages again, which costs more than
// writing it on a virtual machine and makes the slowest answers. The host keeps the buffers of
// sent answers instead, the most recently used first (its pages are warm), within a bound on
// their number and their bytes, and pages and the compressor write into them.
// Layer: host (Tessel).
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace host {

class BodyBuffers {
 public:
  // An empty string, with the capacity of the buffer given back last when one is kept. While none
  // is kept (a site of small pages keeps none) it takes no lock.
  std::string Take();
  // Keeps `buffer`'s memory for a later Take, unless that passes the bounds (then it is freed).
  void Give(std::string&& buffer);

  static constexpr std::size_t kMaxBuffers = 32;
  static constexpr std::size_t kMaxKeptBytes = 128 * 1024 * 1024;
  static constexpr std::size_t kMaxBufferBytes = 16 * 1024 * 1024;  // a larger body is not kept
  static constexpr std::size_t kMinBufferBytes = 64 * 1024;         // nor a small one: malloc serves it well

 private:
  std::mutex mutex_;
  std::vector<std::string> kept_;
  std::size_t kept_bytes_ = 0;
  // kept_.size(), written under the lock and read without it: a Take that misses a buffer given at
  // that very moment allocates as if none were kept.
  std::atomic<std::size_t> kept_count_ = 0;
};

}  // namespace host
