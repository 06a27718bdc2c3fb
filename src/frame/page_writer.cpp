// src/frame/page_writer.cpp: the page writer (see page_writer.h), through the request's response.
#include "frame/page_writer.h"

#include "frame/frame_host.h"
#include "platform/vb/encoding.h"

namespace pelko {
namespace {

bool WritesNothing(const vb::Variant& value) { return value.IsNull() || value.IsEmpty(); }

// Writes the text of `value` through `write` (a string's own text without a copy).
template <class Write>
void WithText(const vb::Variant& value, Write write) {
  // Null and Empty are not text, so they fall through to the second test and `write` is never
  // called. The view may refer to a temporary from ToText, so `write` has to use it up within the
  // call.
  if (value.IsText()) {
    write(std::string_view(value.TextValue()));
  } else if (!WritesNothing(value)) {
    write(std::string_view(value.ToText()));
  }
}

}  // namespace

host::Response& ResponseRef::Fetch() const {
  // Stored in a mutable member so that the const Get() asks the host only once; later calls return
  // the same pointer.
  response_ = &frame_host::Response();
  return *response_;
}

std::string EscapedText(std::string_view text) { return vb::HTMLEncode(text); }

std::string EscapedUrl(std::string_view text) { return vb::URLEncode(text); }

void PageWriter::Text(std::string_view text) const { vb::AppendHTMLEncoded(response_.Get().Output(), text); }

void PageWriter::Script(std::string_view text) const { vb::AppendScriptStringEscaped(response_.Get().Output(), text); }

void PageWriter::Url(std::string_view text) const { vb::AppendURLEncoded(response_.Get().Output(), text); }

void PageWriter::Raw(std::string_view text) const { response_.Get().Write(text); }

void PageWriter::Text(const vb::Variant& value) const {
  // Inside the lambda `text` is a string_view, so the call picks the escaping overload and not
  // this one again.
  WithText(value, [this](std::string_view text) { Text(text); });
}

void PageWriter::Script(const vb::Variant& value) const {
  WithText(value, [this](std::string_view text) { Script(text); });
}

void PageWriter::Url(const vb::Variant& value) const {
  WithText(value, [this](std::string_view text) { Url(text); });
}

void PageWriter::Markup(const StoredMarkup& markup) const {
  // A null pointer means the markup holds plain text instead of a Variant.
  if (const vb::Variant* value = markup.Value()) {
    WithText(*value, [this](std::string_view text) { Raw(text); });
  } else {
    Raw(markup.Text());
  }
}

void PageWriter::Write(const FormedValue& value) const {
  switch (value.form) {
    case FormedValue::Form::kText: return Text(value.value);
    case FormedValue::Form::kUrl: return Url(value.value);
    case FormedValue::Form::kMarkup: return Markup(value.markup);
  }
}

std::size_t PageWriter::Length() const { return response_.Get().Mark(); }

void PageWriter::WriteAgain(std::size_t from, std::size_t length) const {
  std::string& body = response_.Get().Output();
  // Appending a string to itself is well defined, even when it has to grow. A `length` past the
  // end is cut to what is there, while a `from` beyond the end throws std::out_of_range.
  body.append(body, from, length);
}

}  // namespace pelko
