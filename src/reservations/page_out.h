// src/reservations/page_out.h: stand-in for the frame's output writer until it lands.
#pragma once

#include "frame/frame.h"
#include "platform/vb/encoding.h"

namespace pelko {

inline void OutText(const vb::Variant& value) {
  if (value.IsNull() || value.IsEmpty()) return;
  Frame::Write(vb::Variant(vb::HTMLEncode(value.ToText())));
}
inline void OutMarkup(const vb::Variant& value) { Frame::Write(value); }
inline void OutUrl(const vb::Variant& value) { Frame::Write(vb::Variant(vb::URLEncode(value.ToText()))); }

}  // namespace pelko
