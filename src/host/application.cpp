// src/host/application.cpp: application values under one lock (see application.h).
#include "host/application.h"

namespace host {

vb::Variant Application::Get(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return values_.Get(name);
}

void Application::Set(std::string_view name, vb::Variant value) {
  std::lock_guard lock(mutex_);
  values_.Set(name, std::move(value));
}

void Application::Remove(std::string_view name) {
  std::lock_guard lock(mutex_);
  values_.Remove(name);
}

}  // namespace host
