// src/frame/kept_answers.h: page answers kept once for everyone who sees the same page, between
// requests, while nothing they show has changed, within the memory the installation gives them.
//
// A page read far more often than its data is written (the calendar's views) keeps its answer:
// the body it wrote, under a key of what the page shows (the page's own view values, the page's
// template, the language, the group whose rights it shows, how its reader signed in, the day),
// with every change counter of the file as they stood before the page read anything (the frame's
// one CounterSnapshot of the request: the triggers that every writing program moves, so a write
// by the pages or by any SQLite program makes the answer not current). Who asks is not in the
// key: what differs per request (the session's link key, the member's own marks, the page's foot
// with his name) the page writes as per-request parts (KeptAnswerUse::PerRequest) on every
// request, kept or not; the kept body holds the runs between them, and each request's answer is
// the runs with that request's parts between them. A page may keep beside its answer what it
// needs to write those parts (KeptAnswerExtra: the calendar's owners of its entries).
//
// KeptAnswers holds them with the database file, bounded (the installation's
// kept_answer_megabytes) by what they make the server hold: each body and compressed form in an
// allocation of its own size (a large one mapped apart, so that a dropped answer gives its pages
// back and leaves no hole in the heap), its key, its entry and its extra; dropped oldest first.
// The gzip form is kept as the body's runs deflated apart and joined per request with the
// request's parts (host::JoinGzip); a request that takes Brotli only has its answer compressed
// as it goes. Layer: frame (Pelko).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/compression.h"
#include "platform/value/no_copy.h"

namespace db {
class Connection;
}

namespace pelko {

class Frame;

class CounterSnapshot;

// Every change counter of the database file, as the request's snapshot read them (none where a
// table was made anew since, perhaps without its triggers: they are made sure of again first).
using AnswerCounters = std::vector<std::optional<long long>>;

// The values of `snapshot`, to compare with a kept answer's.
AnswerCounters AnswerCountersOf(const CounterSnapshot& snapshot);

// Bytes kept in an allocation of exactly their size: from kMappedBytes on, pages mapped for them
// alone (given back to the system when dropped), below it one heap block. Not copied.
class KeptBytes : private platform::NoCopy {
 public:
  static constexpr std::size_t kMappedBytes = 64 * 1024;

  KeptBytes() = default;
  explicit KeptBytes(std::string_view bytes);
  // The pieces one after the other.
  explicit KeptBytes(const std::vector<std::string_view>& pieces);
  ~KeptBytes();
  KeptBytes(KeptBytes&& other) noexcept;
  KeptBytes& operator=(KeptBytes&& other) noexcept;

  std::string_view View() const { return {data_, size_}; }
  std::size_t size() const { return size_; }
  // What the bytes make the process hold: whole pages when mapped, else the block with malloc's
  // own header.
  std::size_t HeldBytes() const;

 private:
  void Release();
  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// What a page keeps beside its answer to write the answer's per-request parts; counted with it.
class KeptAnswerExtra {
 public:
  virtual ~KeptAnswerExtra() = default;
  virtual std::size_t HeldBytes() const = 0;
};

// One kept answer: what a page wrote less its per-request parts, as it was when the counters
// stood at `counters`.
struct KeptAnswer {
  AnswerCounters counters;
  std::shared_ptr<const void> page_template;  // held, so that no other template takes its address
  KeptBytes body;                             // the runs between the parts, one after the other
  std::vector<std::size_t> part_places;       // where in `body` each part goes, in order
  std::shared_ptr<const KeptAnswerExtra> extra;

  // The body's runs: one more than its parts.
  std::vector<std::string_view> Runs() const;
  std::size_t HeldBytes() const;
};

// The gzip form of a kept answer: each run deflated apart (host::DeflateRun).
struct KeptGzip {
  struct Run {
    KeptBytes bytes;
    host::RunCheck check;
  };
  std::vector<Run> runs;
  std::size_t HeldBytes() const;
};

// The kept answers of one database file, by key. Safe from several threads.
class KeptAnswers {
 public:
  // The answer of `key` when it was kept at `counters` with `page_template`; else null (and an
  // answer of the key kept at other counters is dropped). An answer found becomes the newest.
  std::shared_ptr<const KeptAnswer> Find(const std::string& key, const AnswerCounters& counters,
                                         const void* page_template);
  // Keeps `answer` under `key` (in place of one kept before), then drops the oldest answers while
  // more than `limit_bytes` are held (an answer larger than the limit is not kept); a compressed
  // form made later drops the oldest past the same limit.
  void Keep(const std::string& key, std::shared_ptr<const KeptAnswer> answer, std::size_t limit_bytes);
  // `answer`'s gzip form, made at the first ask while it is kept under `key` and then kept with it.
  std::shared_ptr<const KeptGzip> Gzip(const std::string& key, const std::shared_ptr<const KeptAnswer>& answer);

  std::size_t Count() const;
  std::size_t Bytes() const;  // what the kept answers hold: bodies, compressed forms, keys, entries, extras

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const KeptAnswer> answer;
    std::shared_ptr<const KeptGzip> gzip;  // null: not made yet
    std::size_t bytes = 0;
  };
  using Order = std::list<Entry>;  // the newest first

  static std::size_t EntryBytes(const Entry& entry);
  void DropOldestPast(std::size_t limit_bytes);  // with mutex_ held
  void Drop(Order::iterator entry);              // with mutex_ held

  mutable std::mutex mutex_;
  Order order_;
  std::unordered_map<std::string_view, Order::iterator> by_key_;  // views of the entries' keys
  std::size_t bytes_ = 0;
  std::size_t limit_bytes_ = 0;  // as the last Keep was given it
};

// One request's use of the kept answers of its page (the page's frame after its guards).
class KeptAnswerUse {
 public:
  // The use for `view_key` (what the page shows of the request beyond its language, group,
  // sign-in and day: its request values, and whatever else it shows of who asks); none when the
  // request's answer is not kept: not a GET or HEAD, a skin whose page prefix or postfix is
  // fetched, no counters, no memory for answers.
  static std::optional<KeptAnswerUse> Begin(Frame& frame, std::string_view view_key);

  // Runs `write`, a part of the page that differs per request: written into this request's page
  // and never into a kept one. A page with a use writes the same parts, in the same order, on
  // every request, whether its answer is found or written.
  static void PerRequest(std::optional<KeptAnswerUse>& use, const std::function<void()>& write);

  // Whether an answer is kept for the request and current.
  bool Found() const { return found_ != nullptr; }
  // What the page kept beside the answer found (null: nothing, or none found).
  const KeptAnswerExtra* FoundExtra() const { return found_ ? found_->extra.get() : nullptr; }
  // Makes the response's body the kept answer (Found) with the request's parts written since
  // Begin, in the coding the request accepts.
  void Send();
  // Keeps what the page wrote (a whole 200 answer), less its parts, with `extra`, and sends it in
  // the coding the request accepts.
  void Keep(std::shared_ptr<const KeptAnswerExtra> extra = nullptr);

 private:
  KeptAnswerUse(KeptAnswers& store, std::string key, AnswerCounters counters);
  // Replaces the response's body with `answer` and `parts` between its runs, in the request's coding.
  void SendBody(const std::shared_ptr<const KeptAnswer>& answer, const std::vector<std::string>& parts);

  KeptAnswers* store_;
  std::string key_;
  AnswerCounters counters_;
  std::shared_ptr<const void> page_template_;
  std::shared_ptr<const KeptAnswer> found_;
  std::vector<std::pair<std::size_t, std::size_t>> parts_;  // the parts' places in the response's body
};

}  // namespace pelko
