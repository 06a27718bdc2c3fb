// src/frame/kept_answers.cpp: the kept page answers, their memory, their counters and one
// request's use of them.
// Layer: frame (Pelko).
#include "frame/kept_answers.h"

#include <sys/mman.h>

#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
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

constexpr std::size_t kPageBytes = 4096;
// What malloc adds to a block it gives (its header, the rounding to 16 bytes).
constexpr std::size_t kHeapBlockOverhead = 16;
// An entry's own memory beyond its key: the list's and the map's nodes and the shared answer's
// control block.
constexpr std::size_t kEntryOverhead = 160;

std::size_t RoundedUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// The request's method and ranges as the host's compressor reads them: no coding for HEAD or a range.
bool MayBeCoded() {
  const std::string method = Frame::ServerVariable("REQUEST_METHOD").ToText();
  return method != "HEAD" && Frame::ServerVariable("HTTP_RANGE").ToText().empty();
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

// ---- KeptBytes ----

KeptBytes::KeptBytes(std::string_view bytes) : KeptBytes(std::vector<std::string_view>{bytes}) {}

KeptBytes::KeptBytes(const std::vector<std::string_view>& pieces) {
  for (const std::string_view piece : pieces) size_ += piece.size();
  if (size_ == 0) return;
  if (size_ >= kMappedBytes) {
    void* pages =
        mmap(nullptr, RoundedUp(size_, kPageBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(pages);
    mapped_ = true;
  } else {
    data_ = new char[size_];
  }
  std::size_t at = 0;
  for (const std::string_view piece : pieces) {
    if (piece.empty()) continue;
    std::memcpy(data_ + at, piece.data(), piece.size());
    at += piece.size();
  }
}

KeptBytes::~KeptBytes() { Release(); }

KeptBytes::KeptBytes(KeptBytes&& other) noexcept
    : NoCopy(),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

KeptBytes& KeptBytes::operator=(KeptBytes&& other) noexcept {
  if (this == &other) return *this;
  Release();
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  mapped_ = std::exchange(other.mapped_, false);
  return *this;
}

void KeptBytes::Release() {
  if (data_ == nullptr) return;
  if (mapped_) {
    munmap(data_, RoundedUp(size_, kPageBytes));
  } else {
    delete[] data_;
  }
  data_ = nullptr;
}

std::size_t KeptBytes::HeldBytes() const {
  if (data_ == nullptr) return 0;
  return mapped_ ? RoundedUp(size_, kPageBytes) : RoundedUp(size_ + kHeapBlockOverhead, 16);
}

// ---- KeptAnswer, KeptGzip ----

std::vector<std::string_view> KeptAnswer::Runs() const {
  std::vector<std::string_view> runs;
  runs.reserve(part_places.size() + 1);
  const std::string_view all = body.View();
  std::size_t from = 0;
  for (const std::size_t place : part_places) {
    runs.push_back(all.substr(from, place - from));
    from = place;
  }
  runs.push_back(all.substr(from));
  return runs;
}

std::size_t KeptAnswer::HeldBytes() const {
  return sizeof(KeptAnswer) + body.HeldBytes() + part_places.capacity() * sizeof(std::size_t) +
         counters.capacity() * sizeof(AnswerCounters::value_type) + (extra ? extra->HeldBytes() : 0);
}

std::size_t KeptGzip::HeldBytes() const {
  std::size_t bytes = sizeof(KeptGzip) + runs.capacity() * sizeof(Run);
  for (const Run& run : runs) bytes += run.bytes.HeldBytes();
  return bytes;
}

// ---- KeptAnswers ----

std::size_t KeptAnswers::EntryBytes(const Entry& entry) {
  return kEntryOverhead + sizeof(Entry) + entry.key.capacity() + entry.answer->HeldBytes() +
         (entry.gzip ? entry.gzip->HeldBytes() : 0);
}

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
  Entry made{key, std::move(answer), nullptr, 0};
  made.key.shrink_to_fit();
  made.bytes = EntryBytes(made);
  const std::lock_guard lock(mutex_);
  limit_bytes_ = limit_bytes;
  if (const auto found = by_key_.find(key); found != by_key_.end()) Drop(found->second);
  if (made.bytes > limit_bytes) return;
  bytes_ += made.bytes;
  order_.push_front(std::move(made));
  by_key_.emplace(order_.front().key, order_.begin());
  DropOldestPast(limit_bytes);
}

std::shared_ptr<const KeptGzip> KeptAnswers::Gzip(const std::string& key,
                                                  const std::shared_ptr<const KeptAnswer>& answer) {
  // The entry that keeps `answer`, if it is still kept (with mutex_ held).
  const auto entry_of = [&]() -> Entry* {
    const auto found = by_key_.find(key);
    return found != by_key_.end() && found->second->answer == answer ? &*found->second : nullptr;
  };
  {
    const std::lock_guard lock(mutex_);
    if (const Entry* entry = entry_of(); entry && entry->gzip) return entry->gzip;
  }
  auto made = std::make_shared<KeptGzip>();
  const std::vector<std::string_view> runs = answer->Runs();
  made->runs.reserve(runs.size());
  for (const std::string_view run : runs) {
    const host::DeflatedRun deflated = host::DeflateRun(run, answer->body.size());
    made->runs.push_back({KeptBytes(deflated.bytes), deflated.check});
  }
  std::shared_ptr<const KeptGzip> gzip = std::move(made);
  const std::lock_guard lock(mutex_);
  Entry* entry = entry_of();
  if (!entry) return gzip;
  if (entry->gzip) return entry->gzip;  // another request made it meanwhile
  entry->gzip = gzip;
  const std::size_t bytes = EntryBytes(*entry);
  bytes_ += bytes - entry->bytes;
  entry->bytes = bytes;
  DropOldestPast(limit_bytes_);
  return gzip;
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
  const host::Response& response = frame_host::Response();
  // What the page shows beyond the view: its language and texts, the rights of its group, how
  // its reader signed in (the menu and the foot's administrator parts), the day (today's marks);
  // the texts, rights and settings rows themselves are behind the counters.
  std::string key;
  AddPart(key, Frame::ServerVariable("SCRIPT_NAME").ToText());
  AddPart(key, view_key);
  AddPart(key, frame.Language());
  AddPart(key, frame.RequestGroup);
  AddPart(key, std::to_string(frame.SignInKind()));
  AddPart(key, frame.PublicAccount() ? "public" : "");
  AddPart(key, std::to_string(static_cast<long long>(vb::Date().serial)));
  KeptAnswerUse use(db::SharedWithFile<KeptAnswers>(connection), std::move(key), AnswerCountersOf(*counters));
  use.page_template_ = response.PageTemplate().Owner();
  use.found_ = use.store_->Find(use.key_, use.counters_, use.page_template_.get());
  return use;
}

void KeptAnswerUse::PerRequest(std::optional<KeptAnswerUse>& use, const std::function<void()>& write) {
  host::Response& response = frame_host::Response();
  // Marked places: no later write reaches back over them.
  const std::size_t start = response.Mark();
  write();
  const std::size_t end = response.Mark();
  if (use) use->parts_.emplace_back(start, end);
}

void KeptAnswerUse::Send() {
  if (!found_) return;
  if (parts_.size() != found_->part_places.size()) {
    throw std::logic_error("kept answer: the page wrote " + std::to_string(parts_.size()) + " parts for " +
                           std::to_string(found_->part_places.size()));
  }
  const std::string& written = frame_host::Response().Body();
  std::vector<std::string> parts;
  parts.reserve(parts_.size());
  for (const auto& [start, end] : parts_) parts.emplace_back(written.substr(start, end - start));
  SendBody(found_, parts);
}

void KeptAnswerUse::Keep(std::shared_ptr<const KeptAnswerExtra> extra) {
  host::Response& response = frame_host::Response();
  if (response.Status() != 200 || response.Redirected() || !page_template_) return;
  // The runs between the parts copied into memory of their own size (the response's buffer, as
  // large as the largest page it served, goes back to the host with the answer), the parts apart.
  const std::string_view written = response.Body();
  std::vector<std::string_view> runs;
  std::vector<std::size_t> places;
  std::vector<std::string> parts;
  std::size_t from = 0;
  std::size_t kept = 0;
  for (const auto& [start, end] : parts_) {
    runs.push_back(written.substr(from, start - from));
    kept += start - from;
    places.push_back(kept);
    parts.emplace_back(written.substr(start, end - start));
    from = end;
  }
  runs.push_back(written.substr(from));
  auto answer = std::make_shared<const KeptAnswer>(KeptAnswer{counters_, page_template_, KeptBytes(runs),
                                                              std::move(places), std::move(extra)});
  store_->Keep(key_, answer, KeptAnswerBytes());
  SendBody(answer, parts);
}

void KeptAnswerUse::SendBody(const std::shared_ptr<const KeptAnswer>& answer, const std::vector<std::string>& parts) {
  host::Response& response = frame_host::Response();
  std::size_t size = answer->body.size();
  for (const std::string& part : parts) size += part.size();
  const std::string accepted = Frame::ServerVariable("HTTP_ACCEPT_ENCODING").ToText();
  const bool coded = size >= host::kMinimumBytes && MayBeCoded();
  const std::vector<std::string_view> runs = answer->Runs();
  response.Clear();
  std::string& out = response.Output();
  if (coded && host::AcceptsCoding(accepted, host::ContentCoding::kGzip)) {
    const std::shared_ptr<const KeptGzip> gzip = store_->Gzip(key_, answer);
    std::vector<host::DeflatedRunView> views;
    views.reserve(gzip->runs.size());
    for (const KeptGzip::Run& run : gzip->runs) views.push_back({run.bytes.View(), run.check});
    const std::vector<std::string_view> part_views(parts.begin(), parts.end());
    host::JoinGzip(views, part_views, out);
    response.AddHeader("Content-Encoding", host::CodingName(host::ContentCoding::kGzip));
    return;
  }
  out.reserve(size);
  for (std::size_t n = 0; n < runs.size(); ++n) {
    out.append(runs[n]);
    if (n < parts.size()) out.append(parts[n]);
  }
  // A request that takes Brotli and not gzip: the whole is compressed as it goes (the host
  // compresses a body without a Content-Encoding as the request accepts).
}

}  // namespace pelko
