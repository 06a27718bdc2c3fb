// src/frame/kept_parts.h: the frame's opening and closing as they were last written, kept per
// what they depend on.
//
// The head, the page header, the menu and the foot of a page are the same bytes for every request
// that has the same page template, page row, settings row, rights row, texts, language, group and
// the same few sign-in flags: they change only when one of those does. Frame::KeptSteps keeps what
// such a run of steps wrote, with the block the cursor stood at after it, under a key made of all
// of them (KeptPartKey: a small struct compared field by field, built without joining texts); the
// kept values are told apart by the objects the frame holds for the request (a value read anew
// after its change counter moved is a new object), and a kept part holds those objects, so no
// other value can take their address while it is kept. What differs per request or session (the
// signed-in name of the welcome line, the link key, request values) is never in a kept part: the
// steps that write it run on every request between the kept parts. Bounded: when full, the kept
// parts start anew. Safe from several threads. Layer: frame (Pelko).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pelko {

// What a kept part depends on. The objects are named by their addresses: the part holds them. The
// texts are views: a request's key views the request's own values, a kept key the copies its part
// holds (KeptParts::Keep), so a look-up copies nothing.
struct KeptPartKey {
  std::string_view part;  // the run's name, a literal of the frame's ("head", "menu", "footer")
  int position = 0;       // the block the cursor stood at before the run
  const void* page_row = nullptr;
  const void* page_template = nullptr;
  const void* settings = nullptr;
  const void* rights = nullptr;
  const void* texts = nullptr;
  std::string_view language;
  std::string_view group;
  std::string_view page;
  int sign_in = 0;  // 0 no Admin_ID, 1 an Admin_ID, 2 the fixed administrator's

  bool operator==(const KeptPartKey&) const = default;
};

struct KeptPartKeyHash {
  std::size_t operator()(const KeptPartKey& key) const;
};

// What a run of steps wrote: its bytes and the block that was next after it.
struct KeptPart {
  std::vector<std::shared_ptr<const void>> inputs;  // the objects its key names, held
  std::string bytes;
  int next_block = 0;
  // The texts its key names, which the kept key views: copied from the request's key before the
  // steps run (a step may change what the request's key viewed), kept with the part.
  std::string language;
  std::string group;
  std::string page;
};

class KeptParts {
 public:
  // The part kept under `key`, or null.
  std::shared_ptr<const KeptPart> Find(const KeptPartKey& key) const;
  // Keeps `part` under `key` with the key's texts viewing the part's copies of them.
  void Keep(KeptPartKey key, std::shared_ptr<const KeptPart> part);

 private:
  static constexpr std::size_t kLimit = 1024;
  mutable std::mutex mutex_;
  std::unordered_map<KeptPartKey, std::shared_ptr<const KeptPart>, KeptPartKeyHash> parts_;
};

}  // namespace pelko
