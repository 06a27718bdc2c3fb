// src/frame/page_writer.cpp: the page writer (see page_writer.h), through the request's response.
#include "frame/page_writer.h"

#include "frame/frame_host.h"
#include "platform/vb/encoding.h"

namespace pelko {
namespace {

bool WritesNothing(const vb::Variant& value) { return value.IsNull() || value.IsEmpty(); }

}  // namespace

std::string EscapedText(std::string_view text) { return vb::HTMLEncode(text); }

std::string EscapedUrl(std::string_view text) { return vb::URLEncode(text); }

std::string EscapedScript(std::string_view text) { return vb::ScriptStringEscape(text); }

void PageWriter::Text(const vb::Variant& value) const {
  if (!WritesNothing(value)) frame_host::Response().Write(vb::HTMLEncode(value.ToText()));
}

void PageWriter::Script(const vb::Variant& value) const {
  if (!WritesNothing(value)) frame_host::Response().Write(vb::ScriptStringEscape(value.ToText()));
}

void PageWriter::Url(const vb::Variant& value) const {
  if (!WritesNothing(value)) frame_host::Response().Write(vb::URLEncode(value.ToText()));
}

void PageWriter::Write(const FormedValue& value) const {
  switch (value.form) {
    case FormedValue::Form::kText: return Text(value.value);
    case FormedValue::Form::kScript: return Script(value.value);
    case FormedValue::Form::kUrl: return Url(value.value);
    case FormedValue::Form::kMarkup: return Markup(value.value);
  }
}

void PageWriter::Markup(const vb::Variant& value) const { frame_host::Response().Write(value); }

}  // namespace pelko
