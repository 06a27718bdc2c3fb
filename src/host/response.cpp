// src/host/response.cpp: buffered response output (see response.h).
#include "host/response.h"

#include "platform/value/runtime_error.h"

namespace host {

namespace {
// Values are appended to the body, a style declaration whose value stayed empty is cut out again,
// and Redirect and End finish the request by throwing. WriteBlock asks EmptyDeclarationGoesOn
// first and calls EmptyDeclarationEnd only when that is false; both read the slot of the block
// written last. Header texts and redirect addresses pass the line break check before they are
// stored, because a CR or LF would end the header field early.
void RejectLineBreaks(std::string_view text, std::string_view what) {
  if (text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos) {
    throw vb::RuntimeError(vb::kErrInvalidProcedureCall, std::string(what) + " holds a line break");
  }
}
}  // namespace

void Response::Write(const vb::Variant& value) {
  if (value.IsText()) {
    body_ += value.TextValue();
  } else if (!value.IsEmpty() && !value.IsNull()) {
    body_ += value.ToText();
  }
}

bool Response::EmptyDeclarationGoesOn() const {
  return template_->StyleSlots()[static_cast<std::size_t>(last_block_)].next == StyleSlot::Next::kContinues;
}

// Cuts the open head off the body and returns how many bytes the caller skips in the next block.
// With a head of 7, a tail of 1 and a body of 40, the body shrinks to 33 and 1 byte is skipped;
// with fence_ at 35 the body stays, as 40 is below 42.
std::size_t Response::EmptyDeclarationEnd() {
  const StyleSlot& slot = template_->StyleSlots()[static_cast<std::size_t>(last_block_)];
  if (slot.next != StyleSlot::Next::kCloses || body_.size() < fence_ + open_head_) return 0;
  body_.resize(body_.size() - open_head_);
  return slot.tail;
}

void Response::RaiseNoBlock(int block_number) const {
  if (!template_) {
    throw vb::RuntimeError(vb::kErrObjectRequired, "WriteBlock: the response has no page template");
  }
  throw vb::RuntimeError(vb::kErrSubscriptOutOfRange, "WriteBlock: block " + std::to_string(block_number) +
                                                          " does not exist in " +
                                                          template_->File().filename().string() + " (it has " +
                                                          std::to_string(template_->BlockCount()) + " blocks)");
}

void Response::Redirect(std::string_view url) {
  RejectLineBreaks(url, "Redirect address");
  // Redirected() tests for a non-empty address, so an empty one is stored as "/".
  redirect_ = url.empty() ? std::string("/") : std::string(url);
  status_ = 302;
  ended_ = true;
  throw ResponseEnded{};
}

void Response::End() {
  ended_ = true;
  throw ResponseEnded{};
}

void Response::AddHeader(std::string_view name, std::string_view value) {
  RejectLineBreaks(name, "Header name");
  RejectLineBreaks(value, "Header value");
  if (name.empty() || name.find(':') != std::string_view::npos) {
    throw vb::RuntimeError(vb::kErrInvalidProcedureCall, "AddHeader: invalid header name");
  }
  // Room at once for the page's few fields and the ones the host adds (its type, its cache rule).
  if (headers_.empty()) headers_.reserve(8);
  headers_.emplace_back(name, value);
}

}  // namespace host
