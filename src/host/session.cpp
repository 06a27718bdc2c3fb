// src/host/session.cpp: the bound on a session's values and its link key (see session.h).
#include "host/session.h"

#include <optional>

#include "platform/crypto/crypto.h"
#include "platform/value/runtime_error.h"

namespace host {

namespace {
// Set keeps the stored values within a byte bound, and the link key is made on first read and
// compared without being made.
constexpr int kErrOutOfMemory = 7;
}

void Session::Set(std::string_view name, vb::Variant value) {
  if (max_bytes_ == 0) {
    values_.Set(name, std::move(value));
    return;
  }
  // The new value is stored before it is measured, so the old one is kept to put back; a total
  // equal to the bound is accepted.
  std::optional<vb::Variant> before;
  if (values_.Contains(name)) before = values_.Get(name);
  values_.Set(name, std::move(value));
  if (values_.Bytes() <= max_bytes_) return;
  if (before) {
    values_.Set(name, std::move(*before));
  } else {
    values_.Remove(name);
  }
  throw vb::RuntimeError(kErrOutOfMemory,
                         "Out of memory: the session's values would pass " + std::to_string(max_bytes_) + " bytes");
}

const std::string& Session::LinkKey() const {
  if (link_key_.empty()) link_key_ = platform::RandomToken(16);
  id_read_ = true;  // a page that wrote the key needs the session kept
  link_key_read_ = true;
  return link_key_;
}

bool Session::LinkKeyMatches(std::string_view given) const {
  // A session that has made no key matches nothing, not even an empty text.
  if (link_key_.empty() || given.size() != link_key_.size()) return false;
  unsigned char difference = 0;
  // Differences are gathered over all bytes, so the time taken doesn't show where the first
  // mismatch lies.
  for (std::size_t i = 0; i < given.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ link_key_[i]);
  return difference == 0;
}

}  // namespace host
