// src/frame/page_writer.h: the one writer of a page's output (`frame_.Out`).
//
// Plain data (names, login ids, item fields, notes, request values written back) is escaped by
// default: Text for HTML and attribute values, Script inside a script string literal, Url as one
// URL query value. Markup the system stores (settings and skin values, page texts, value-list
// markup, templates) goes through Markup, the only unescaped write, which takes only a
// StoredMarkup (frame/stored_markup.h): a computed string does not compile there. Null and Empty
// write nothing. Text (std::string, string_view, a literal) is written as it stands, without a
// Variant; escapes go straight into the body.
// Layer: frame (Pelko).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "frame/stored_markup.h"
#include "platform/value/variant.h"

namespace host {
class Response;
}

namespace pelko {

// The current request's response, asked of the thread's run-time object at its first use and
// kept: a page object, with its writer and block cursor, serves one request.
class ResponseRef {
 public:
  host::Response& Get() const { return response_ != nullptr ? *response_ : Fetch(); }

 private:
  host::Response& Fetch() const;

  mutable host::Response* response_ = nullptr;
};

// A value with the form it is written in, for the runs of Frame::ValuesThenBlocks:
// AsText(v), AsUrl(v), AsMarkup(m) (the last a StoredMarkup, like PageWriter::Markup).
struct FormedValue {
  enum class Form { kText, kUrl, kMarkup };
  Form form;
  vb::Variant value;         // the plain forms' value
  StoredMarkup markup = "";  // the markup form's value
};
inline FormedValue AsText(vb::Variant value) { return {FormedValue::Form::kText, std::move(value)}; }
inline FormedValue AsUrl(vb::Variant value) { return {FormedValue::Form::kUrl, std::move(value)}; }
inline FormedValue AsMarkup(StoredMarkup markup) { return {FormedValue::Form::kMarkup, {}, std::move(markup)}; }

// Plain data HTML-escaped, for a value placed into markup that is then written with
// PageWriter::Markup (a placeholder of a stored text filled in, a detail row being built).
std::string EscapedText(std::string_view text);
// Plain data URL-encoded as one query value, for an address built before it is written or
// redirected to ("item_view.asp?sign=" + EscapedUrl(sign)).
std::string EscapedUrl(std::string_view text);

class PageWriter {
 public:
  void Write(const FormedValue& value) const;     // in the value's own form
  void Text(const vb::Variant& value) const;      // plain data, HTML-escaped
  void Script(const vb::Variant& value) const;    // plain data inside a script string literal
  void Url(const vb::Variant& value) const;       // plain data as one URL query value
  void Markup(const StoredMarkup& markup) const;  // stored markup, written as stored

  void Text(std::string_view text) const;
  void Script(std::string_view text) const;
  void Url(std::string_view text) const;
  void Text(const std::string& text) const { Text(std::string_view(text)); }
  void Script(const std::string& text) const { Script(std::string_view(text)); }
  void Url(const std::string& text) const { Url(std::string_view(text)); }
  void Text(const char* text) const { Text(std::string_view(text)); }
  void Script(const char* text) const { Script(std::string_view(text)); }
  void Url(const char* text) const { Url(std::string_view(text)); }

  // For a part of a page written once and then again unchanged (a calendar entry shown in many
  // cells): the length of the output so far, and a copy of the `length` bytes written from such
  // a length on, as they were escaped, added where the output stands.
  std::size_t Length() const;
  void WriteAgain(std::size_t from, std::size_t length) const;

 private:
  void Raw(std::string_view text) const;

  ResponseRef response_;
};

}  // namespace pelko
