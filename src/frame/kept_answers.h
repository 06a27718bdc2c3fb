// src/frame/kept_answers.h: page answers kept whole between requests, in the codings the host
// serves, while nothing they show has changed.
//
// A page read far more often than its data is written (the calendar's views) keeps its answer:
// the body it wrote, under a key of everything the body depends on beyond the database, with
// every change counter of the file as they stood before the page read
// anything (the frame's one CounterSnapshot of the request: the triggers that every writing program
// moves, so a write by the pages or by any SQLite program makes the answer not current). KeptAnswers holds them with the
// database file, bounded in bytes (the installation's kept_answer_megabytes) and dropped oldest
// first; a compressed form of an answer is made at its first ask and then kept with it.
// KeptAnswerUse is one request's use: its key adds the session (its id, link key and the change
// count of its values: the member, his language, rights group, name and link key), the page's
// template, the day and the application's present-users count to the page's own values, so that
// no answer reaches another session, and nothing that differs per request is in a kept answer.
// Layer: frame (Pelko).
#pragma once

#include <array>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/compression.h"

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

// One kept answer: what a page wrote, as it was when the counters stood at `counters`.
struct KeptAnswer {
  AnswerCounters counters;
  std::shared_ptr<const void> page_template;  // held, so that no other template takes its address
  std::string body;
};

// The kept answers of one database file, by key. Safe from several threads.
class KeptAnswers {
 public:
  // The answer of `key` when it was kept at `counters` with `page_template`; else null (and an
  // answer of the key kept at other counters is dropped). An answer found becomes the newest.
  std::shared_ptr<const KeptAnswer> Find(const std::string& key, const AnswerCounters& counters,
                                         const void* page_template);
  // Keeps `answer` under `key` (in place of one kept before), then drops the oldest answers while
  // more than `limit_bytes` are kept (an answer larger than the limit is not kept); a compressed
  // form made later drops the oldest past the same limit.
  void Keep(const std::string& key, std::shared_ptr<const KeptAnswer> answer, std::size_t limit_bytes);
  // `answer`'s body compressed as `coding` (gzip, br), made at the first ask while it is kept
  // under `key` and then kept with it; null when compressing does not make it smaller.
  std::shared_ptr<const std::string> Coded(const std::string& key, const std::shared_ptr<const KeptAnswer>& answer,
                                           host::ContentCoding coding);

  std::size_t Count() const;
  std::size_t Bytes() const;  // the bodies and compressed forms kept

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const KeptAnswer> answer;
    // Each coding's form once made (null: not yet, or not smaller; `tried` tells them apart).
    std::array<std::shared_ptr<const std::string>, 2> coded;
    std::array<bool, 2> tried{};
    std::size_t bytes = 0;
  };
  using Order = std::list<Entry>;  // the newest first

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
  // The use for `view_key` (what the answer depends on of the request beyond the session and
  // the day: its path's values); none when the request's answer is not kept: not a GET or HEAD,
  // a skin whose page prefix or postfix is fetched, no counters, no memory for answers.
  static std::optional<KeptAnswerUse> Begin(Frame& frame, std::string_view view_key);

  // Whether an answer is kept for the request and current.
  bool Found() const { return found_ != nullptr; }
  // Makes the response's body the kept answer (Found), in the coding the request accepts.
  void Send();
  // Keeps what the page wrote (a whole 200 answer) and sends it in the coding the request accepts.
  void Keep();

 private:
  KeptAnswerUse(KeptAnswers& store, std::string key, AnswerCounters counters);
  // Replaces the response's body with `answer` in the request's coding.
  void SendBody(const std::shared_ptr<const KeptAnswer>& answer);

  KeptAnswers* store_;
  std::string key_;
  AnswerCounters counters_;
  std::shared_ptr<const void> page_template_;
  std::shared_ptr<const KeptAnswer> found_;
};

}  // namespace pelko
