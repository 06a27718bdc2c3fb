// src/frame/kept_parts.h: the frame's opening and closing as they were last written, kept per
// what they depend on.
//
// The head, the page header, the menu and the foot of a page are the same bytes for every request
// that has the same page template, page row, settings row, rights row, texts, language, group and
// the same few sign-in flags: they change only when one of those does. Frame::KeptSteps keeps what
// such a run of steps wrote, with the block the cursor stood at after it, under a key made of all
// of them; the kept values are told apart by the objects the frame holds for the request (a value
// read anew after its change counter moved is a new object), and a kept part holds those objects,
// so no other value can take their address while it is kept. What differs per request or session
// (the signed-in name of the welcome line, the link key, request values) is never in a kept part:
// the steps that write it run on every request between the kept parts. Bounded: when full, the
// kept parts start anew. Safe from several threads. Layer: frame (Pelko).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pelko {

// What a run of steps wrote: its bytes and the block that was next after it.
struct KeptPart {
  std::vector<std::shared_ptr<const void>> inputs;  // the objects its key names, held
  std::string bytes;
  int next_block = 0;
};

class KeptParts {
 public:
  // The part kept under `key`, or null.
  std::shared_ptr<const KeptPart> Find(const std::string& key) const;
  void Keep(const std::string& key, std::shared_ptr<const KeptPart> part);

 private:
  static constexpr std::size_t kLimit = 1024;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const KeptPart>> parts_;
};

}  // namespace pelko
