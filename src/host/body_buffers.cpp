// src/host/body_buffers.cpp: the kept buffers of answer bodies (see body_buffers.h).
#include "host/body_buffers.h"

#include <utility>

namespace host {

// Recycles string storage as a stack under one lock: Give pushes a buffer and adds its capacity to
// a byte total, Take pops the newest and subtracts it.
std::string BodyBuffers::Take() {
  std::string buffer;
  if (kept_count_.load(std::memory_order_relaxed) == 0) return buffer;
  {
    std::lock_guard lock(mutex_);
    // Another Take may have emptied the list between the unlocked count check and this lock.
    if (kept_.empty()) return buffer;
    buffer = std::move(kept_.back());
    kept_.pop_back();
    kept_count_.store(kept_.size(), std::memory_order_relaxed);
    kept_bytes_ -= buffer.capacity();
  }
  buffer.clear();
  return buffer;
}

void BodyBuffers::Give(std::string&& buffer) {
  const std::size_t bytes = buffer.capacity();
  if (bytes < kMinBufferBytes || bytes > kMaxBufferBytes) return;
  // Must stay declared before the lock: locals are destroyed in reverse order.
  std::string kept = std::move(buffer);
  std::lock_guard lock(mutex_);
  if (kept_.size() >= kMaxBuffers || kept_bytes_ + bytes > kMaxKeptBytes) return;  // freed once the lock is released
  kept_bytes_ += bytes;
  kept_.push_back(std::move(kept));
  kept_count_.store(kept_.size(), std::memory_order_relaxed);
}

}  // namespace host
