// src/frame/kept_answers.cpp: the kept page answers, their counters and one request's use of them.
// Layer: frame (Pelko).
#include "frame/kept_answers.h"

#include <exception>
#include <utility>

#include "frame/counted_read.h"
#include "frame/frame.h"
#include "frame/frame_host.h"
#include "frame/installation.h"
#include "platform/db/connection.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

std::size_t CodingSlot(host::ContentCoding coding) { return coding == host::ContentCoding::kBrotli ? 1 : 0; }

// The coding the answer goes in: none for HEAD or a range (as the host's compressor decides).
host::ContentCoding RequestCoding() {
  const std::string method = Frame::ServerVariable("REQUEST_METHOD").ToText();
  if (method == "HEAD" || !Frame::ServerVariable("HTTP_RANGE").ToText().empty()) return host::ContentCoding::kIdentity;
  return host::AcceptedCoding(Frame::ServerVariable("HTTP_ACCEPT_ENCODING").ToText());
}

// A part of a key: its length first, so that no two lists of parts give the same text.
void AddPart(std::string& key, std::string_view part) {
  key += std::to_string(part.size());
  key += ':';
  key += part;
}

}  // namespace

AnswerCounters AnswerCountersOf(const CounterSnapshot& snapshot) {
  const auto values = snapshot.Values();
  return AnswerCounters(values.begin(), values.end());
}

// ---- KeptAnswers ----

std::shared_ptr<const KeptAnswer> KeptAnswers::Find(const std::string& key, const AnswerCounters& counters,
                                                    const void* page_template) {
  const std::lock_guard lock(mutex_);
  const auto found = by_key_.find(key);
  if (found == by_key_.end()) return nullptr;
  const Order::iterator entry = found->second;
  if (entry->answer->counters != counters || entry->answer->page_template.get() != page_template) {
    Drop(entry);
    return nullptr;
  }
  order_.splice(order_.begin(), order_, entry);
  return entry->answer;
}

void KeptAnswers::Keep(const std::string& key, std::shared_ptr<const KeptAnswer> answer, std::size_t limit_bytes) {
  const std::size_t bytes = key.size() + answer->body.size();
  const std::lock_guard lock(mutex_);
  limit_bytes_ = limit_bytes;
  if (const auto found = by_key_.find(key); found != by_key_.end()) Drop(found->second);
  if (bytes > limit_bytes) return;
  order_.push_front(Entry{key, std::move(answer), {}, {}, bytes});
  by_key_.emplace(order_.front().key, order_.begin());
  bytes_ += bytes;
  DropOldestPast(limit_bytes);
}

std::shared_ptr<const std::string> KeptAnswers::Coded(const std::string& key,
                                                      const std::shared_ptr<const KeptAnswer>& answer,
                                                      host::ContentCoding coding) {
  const std::size_t slot = CodingSlot(coding);
  // The entry that keeps `answer`, if it is still kept (with mutex_ held).
  const auto entry_of = [&]() -> Entry* {
    const auto found = by_key_.find(key);
    return found != by_key_.end() && found->second->answer == answer ? &*found->second : nullptr;
  };
  {
    const std::lock_guard lock(mutex_);
    if (const Entry* entry = entry_of(); entry && entry->tried[slot]) return entry->coded[slot];
  }
  std::string out;
  host::CompressPageInto(answer->body, coding, out);
  std::shared_ptr<const std::string> coded;
  if (!out.empty() && out.size() < answer->body.size()) coded = std::make_shared<const std::string>(std::move(out));
  const std::lock_guard lock(mutex_);
  Entry* entry = entry_of();
  if (!entry) return coded;
  if (entry->tried[slot]) return entry->coded[slot];  // another request made it meanwhile
  entry->tried[slot] = true;
  entry->coded[slot] = coded;
  const std::size_t added = coded ? coded->size() : 0;
  entry->bytes += added;
  bytes_ += added;
  DropOldestPast(limit_bytes_);
  return coded;
}

std::size_t KeptAnswers::Count() const {
  const std::lock_guard lock(mutex_);
  return order_.size();
}

std::size_t KeptAnswers::Bytes() const {
  const std::lock_guard lock(mutex_);
  return bytes_;
}

void KeptAnswers::DropOldestPast(std::size_t limit_bytes) {
  while (bytes_ > limit_bytes && !order_.empty()) Drop(std::prev(order_.end()));
}

void KeptAnswers::Drop(Order::iterator entry) {
  bytes_ -= entry->bytes;
  by_key_.erase(entry->key);
  order_.erase(entry);
}

// ---- KeptAnswerUse ----

KeptAnswerUse::KeptAnswerUse(KeptAnswers& store, std::string key, AnswerCounters counters)
    : store_(&store), key_(std::move(key)), counters_(std::move(counters)) {}

std::optional<KeptAnswerUse> KeptAnswerUse::Begin(Frame& frame, std::string_view view_key) {
  const std::string method = Frame::ServerVariable("REQUEST_METHOD").ToText();
  if (method != "GET" && method != "HEAD") return std::nullopt;
  if (KeptAnswerBytes() == 0) return std::nullopt;
  // A fetched page prefix or postfix changes without a write to the file.
  for (const std::string_view column : {"URL_Prefix", "URL_Postfix"}) {
    if (!vb::IsBlank(frame.SettingValue(column).ToText())) return std::nullopt;
  }
  db::Connection& connection = frame.Connection();
  const CounterSnapshot* counters = frame.Counters();
  if (counters == nullptr) return std::nullopt;
  const host::Session& session = frame_host::Session();
  const host::Response& response = frame_host::Response();
  std::string key;
  AddPart(key, Frame::ServerVariable("SCRIPT_NAME").ToText());
  AddPart(key, view_key);
  AddPart(key, std::to_string(session.SessionID()));
  AddPart(key, session.LinkKey());
  AddPart(key, std::to_string(session.Values().Changes()));
  AddPart(key, std::to_string(static_cast<long long>(vb::Date().serial)));
  // The page foot names the present users in the singular for one session.
  AddPart(key, Frame::ApplicationValue("SessionCounter") == vb::Variant(1) ? "1" : "n");
  KeptAnswerUse use(db::SharedWithFile<KeptAnswers>(connection), std::move(key), AnswerCountersOf(*counters));
  use.page_template_ = response.PageTemplate().Owner();
  use.found_ = use.store_->Find(use.key_, use.counters_, use.page_template_.get());
  return use;
}

void KeptAnswerUse::Send() {
  if (found_) SendBody(found_);
}

void KeptAnswerUse::Keep() {
  host::Response& response = frame_host::Response();
  if (response.Status() != 200 || response.Redirected() || !page_template_) return;
  auto answer = std::make_shared<const KeptAnswer>(KeptAnswer{counters_, page_template_, response.TakeBody()});
  store_->Keep(key_, answer, KeptAnswerBytes());
  SendBody(answer);
}

void KeptAnswerUse::SendBody(const std::shared_ptr<const KeptAnswer>& answer) {
  host::Response& response = frame_host::Response();
  const host::ContentCoding coding =
      answer->body.size() < host::kMinimumBytes ? host::ContentCoding::kIdentity : RequestCoding();
  std::shared_ptr<const std::string> coded;
  if (coding != host::ContentCoding::kIdentity) coded = store_->Coded(key_, answer, coding);
  response.Clear();
  if (!coded) return response.Write(answer->body);
  response.Write(*coded);
  response.AddHeader("Content-Encoding", host::CodingName(coding));
}

}  // namespace pelko
