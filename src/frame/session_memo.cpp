// src/frame/session_memo.cpp: the session values a request's frame reads (see session_memo.h).
#include "frame/session_memo.h"

#include "host/session.h"

// The frame's memo as the session keeps it: a slot per field.
struct host::ReaderMemo {
  std::array<pelko::SessionMemo::Slot, pelko::kSessionFieldNames.size()> slots;
};

namespace pelko {

SessionMemo::SessionMemo(SessionSource session) : fetch_(session) {}

SessionMemo::~SessionMemo() = default;

SessionMemo::Slot& SessionMemo::Find(SessionField field) {
  if (!session_) {
    session_ = fetch_();
    // A reference, so that a memo made here is stored in the session itself and the next request
    // finds its slots filled.
    std::shared_ptr<host::ReaderMemo>& kept = session_->Memo();
    if (!kept) kept = std::make_shared<host::ReaderMemo>();
    kept_ = kept;
  }
  const auto number = static_cast<std::size_t>(field);
  Slot& slot = kept_->slots[number];
  const std::uint64_t changes = session_->Values().Changes();
  // `current` tells a slot that was never read from one read at count 0, as `read_at` starts at 0
  // too.
  if (!slot.current || slot.read_at != changes) {
    slot.value = session_->Get(kSessionFieldNames[number]);
    slot.text_made = false;
    slot.read_at = changes;
    slot.current = true;
  }
  return slot;
}

const vb::Variant& SessionMemo::Value(SessionField field) { return Find(field).value; }

const std::string& SessionMemo::Text(SessionField field) {
  Slot& slot = Find(field);
  // The text is made from the slot's value at the first ask after each read, so fields asked only
  // through Value are not converted.
  if (!slot.text_made) {
    slot.text = slot.value.ToText();
    slot.text_made = true;
  }
  return slot.text;
}

}  // namespace pelko
