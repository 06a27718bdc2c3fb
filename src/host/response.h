// src/host/response.h: the response object that pages write through.
//
// All output is buffered for the whole request; the host sends it when the page returns. Write
// adds text (Null and Empty add nothing), WriteBlock adds a static block of the page's template
// (or of the template it answers with instead, AnswerWith), Redirect and End finish the request
// by throwing ResponseEnded, which only the host (or ExecutePage) catches. Layer: host (Tessel).
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/template.h"
#include "platform/value/variant.h"

namespace host {

// Thrown by Response::Redirect and Response::End: the request is over, no page code runs after
// it. Deliberately not a std::exception, so that a trapped step catching errors never stops it.
struct ResponseEnded {};

class Response {
 public:
  Response() = default;
  // A response that writes the blocks of `page_template` (null: WriteBlock raises), into the
  // memory of `buffer` (its text is dropped). Its body reserves what the template's pages wrote
  // last time.
  explicit Response(platform::Kept<Template> page_template, std::string buffer = {})
      : template_(std::move(page_template)), body_(std::move(buffer)) {
    body_.clear();
    if (template_) body_.reserve(template_->OutputSize().Bytes());
  }

  void Write(const vb::Variant& value);
  void Write(std::string_view text) { body_.append(text); }
  void Write(const std::string& text) { body_.append(text); }
  void Write(const char* text) { body_.append(text); }
  // Writes static block `block_number` of the template; a number the template lacks raises
  // vb::RuntimeError naming the block and the template file. A style declaration whose value
  // slot was left empty (this block follows the one before it with nothing written between,
  // Template::StyleSlots) is left out whole: no "color: ;" reaches a page.
  void WriteBlock(int block_number) {
    if (!template_ || block_number < 0 || block_number >= template_->BlockCount()) RaiseNoBlock(block_number);
    std::string_view block = template_->Blocks()[static_cast<std::size_t>(block_number)];
    if (open_head_ != 0 && block_number == last_block_ + 1 && body_.size() == last_block_end_) {
      if (EmptyDeclarationGoesOn()) {
        ++last_block_;  // an empty block: the declaration's next slot follows
        return;
      }
      block.remove_prefix(EmptyDeclarationEnd());
    }
    body_ += block;
    open_head_ = template_->StyleSlots()[static_cast<std::size_t>(block_number)].head;
    last_block_ = block_number;
    last_block_end_ = body_.size();
  }
  // The length of the output so far, as a place that a caller keeps (to copy what follows, or to
  // keep it): no left-out declaration reaches back before it.
  std::size_t Mark() {
    fence_ = body_.size();
    return fence_;
  }
  // 302 to `url` as given; ends the request (throws ResponseEnded).
  [[noreturn]] void Redirect(std::string_view url);
  // Ends the request, sending what was written (throws ResponseEnded).
  [[noreturn]] void End();
  // Drops the output written so far (headers stay).
  void Clear() {
    body_.clear();
    Forget();
  }
  // Drops the output written so far and writes the blocks of `answer_template` from now on, in
  // place of the page's: a page that cannot go on answers with a page of another template (the
  // missing-row page).
  void AnswerWith(platform::Kept<Template> answer_template) {
    body_.clear();
    Forget();
    template_ = std::move(answer_template);
  }
  // Adds a header; a name or value holding a line break raises vb::RuntimeError.
  void AddHeader(std::string_view name, std::string_view value);
  void SetBuffer(bool on) { buffer_ = on; }
  bool Buffer() const { return buffer_; }
  void SetStatus(int status) { status_ = status; }
  void SetContentType(std::string_view type) { content_type_ = type; }

  // Whether the client still waits for the answer: false once it has closed its connection or
  // the server is stopping, so that a page can stop work nobody will see. True for a response that
  // was given no test (a page run without a connection).
  bool IsClientConnected() const { return !client_connected_ || !*client_connected_ || (*client_connected_)(); }
  // The test asked while the page runs (null: none); whoever sets it takes it away again before the
  // test ends (the response may live on after its request).
  void SetClientTest(const std::function<bool()>* client_connected) { client_connected_ = client_connected; }

  // The answer is sent no earlier than `at` (the latest of the times asked), by the host without
  // a thread: a page that must keep its client waiting (a failed sign-in) ends at once.
  void HoldAnswerUntil(std::chrono::steady_clock::time_point at) { hold_until_ = std::max(hold_until_, at); }
  std::chrono::steady_clock::time_point AnswerHeldUntil() const { return hold_until_; }

  // The body as written so far, for a writer that adds escaped text to it in place.
  std::string& Output() { return body_; }

  // What the host sends.
  const std::string& Body() const { return body_; }
  // Hands the body over to the host's answer (the response holds none afterwards).
  std::string TakeBody() { return std::move(body_); }
  int Status() const { return status_; }
  const std::string& ContentType() const { return content_type_; }
  // Hands the content type over to the host's answer.
  std::string TakeContentType() { return std::move(content_type_); }
  const std::string& RedirectLocation() const { return redirect_; }
  bool Redirected() const { return !redirect_.empty(); }
  bool Ended() const { return ended_; }
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }
  std::vector<std::pair<std::string, std::string>> TakeHeaders() { return std::move(headers_); }
  const platform::Kept<Template>& PageTemplate() const { return template_; }

 private:
  [[noreturn]] void RaiseNoBlock(int block_number) const;
  // After the block before the next one, with nothing written since the declaration opened:
  // whether the next block is empty and the declaration's next slot follows; else drops the
  // declaration's head from the output (not before the last Mark) and gives the length of its
  // tail at the next block's start (0 when it stays).
  bool EmptyDeclarationGoesOn() const;
  std::size_t EmptyDeclarationEnd();
  void Forget() { last_block_ = -2, last_block_end_ = 0, open_head_ = 0, fence_ = 0; }

  platform::Kept<Template> template_;  // held while the page is made
  std::string body_;
  int last_block_ = -2;             // the block written last, while nothing was written after it
  std::size_t last_block_end_ = 0;  // the output's length after it
  std::size_t open_head_ = 0;       // its style declaration's head, while the value is not written
  std::size_t fence_ = 0;           // the last Mark: output before it stays as written
  int status_ = 200;
  std::string content_type_ = "text/html; charset=utf-8";
  std::string redirect_;
  bool ended_ = false;
  bool buffer_ = true;
  std::vector<std::pair<std::string, std::string>> headers_;
  const std::function<bool()>* client_connected_ = nullptr;
  std::chrono::steady_clock::time_point hold_until_{};
};

}  // namespace host
