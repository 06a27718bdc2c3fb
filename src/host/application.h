// src/host/application.h: the application object: values by name shared by all sessions.
//
// Safe under concurrent requests (one lock around each access). The host keeps the value
// "SessionCounter" as the number of live sessions; pages only read it. Layer: host (Tessel).
#pragma once

#include <mutex>
#include <string_view>

#include "host/value_map.h"
#include "platform/value/variant.h"

namespace host {

class Application {
 public:
  vb::Variant operator()(std::string_view name) const { return Get(name); }
  vb::Variant Get(std::string_view name) const;
  void Set(std::string_view name, vb::Variant value);
  void Remove(std::string_view name);

 private:
  mutable std::mutex mutex_;
  ValueMap values_;
};

}  // namespace host
