// src/frame/page_writer.h: the one writer of a page's output (`frame_.Out`).
//
// Plain data (names, login ids, item fields, notes, request values written back) is escaped by
// default: Text for HTML and attribute values, Script inside a script string literal, Url as one
// URL query value. Markup the system stores (settings and skin values, page texts, value-list
// markup, templates) goes through Markup, the only unescaped write: one search for ".Markup("
// lists every unescaped write. Null and Empty write nothing. Layer: frame (Pelko).
#pragma once

#include "platform/value/variant.h"

namespace pelko {

class PageWriter {
 public:
  void Text(const vb::Variant& value) const;    // plain data, HTML-escaped
  void Script(const vb::Variant& value) const;  // plain data inside a script string literal
  void Url(const vb::Variant& value) const;     // plain data as one URL query value
  void Markup(const vb::Variant& value) const;  // stored markup, written as stored
};

}  // namespace pelko
