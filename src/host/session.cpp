// src/host/session.cpp: the bound on a session's values (see session.h).
#include "host/session.h"

#include <optional>

#include "platform/value/runtime_error.h"

namespace host {

namespace {
constexpr int kErrOutOfMemory = 7;
}

void Session::Set(std::string_view name, vb::Variant value) {
  if (max_bytes_ == 0) {
    values_.Set(name, std::move(value));
    return;
  }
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

}  // namespace host
