// src/platform/value/kept.h: a handle on a value kept between requests, read only while held.
//
// A cache shared by the worker threads (rows kept behind a change counter, a parsed template, a
// compiled pattern, an open log) replaces what it keeps whenever another request finds it out of
// date; the value then lives only as long as someone holds it. Every read of such a cache gives a
// Kept<T>, which owns the value, and the value is read only through a handle that is held: a
// named variable or a member. The short-lived forms do not compile: in `*Read()`, `Read()->x` and
// `for (const auto& row : *Read())` the handle dies at the end of its expression (the loop's, too,
// before its body runs), leaving a reference whose only owner is the cache, so operator* and
// operator-> are deleted on an rvalue.
// Layer: platform (Tessel). Includes only the standard library.
#pragma once

#include <memory>
#include <utility>

namespace platform {

template <class T>
class Kept {
 public:
  Kept() = default;  // holds nothing
  explicit Kept(std::shared_ptr<const T> value) : value_(std::move(value)) {}

  // The value, while this handle is held (it must hold one).
  const T& operator*() const& { return *value_; }
  const T* operator->() const& { return value_.get(); }
  // Refused: the handle dies before the reference is used; hold it in a variable first.
  const T& operator*() const&& = delete;
  const T* operator->() const&& = delete;

  explicit operator bool() const { return value_ != nullptr; }
  // The value's owner, for a holder that shares its life (an aliasing pointer into it) or tells
  // kept values apart by address; it gives no way to the value itself.
  std::shared_ptr<const void> Owner() const { return value_; }

  friend bool operator==(const Kept&, const Kept&) = default;

 private:
  std::shared_ptr<const T> value_;
};

}  // namespace platform
