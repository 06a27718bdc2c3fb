// src/host/turn_order.h: which queued page gets the next turn of the worker pool, and which pages
// may not take its last free one.
//
// A busy client must not make every other client wait behind its pages. So the pool does not hand
// its turns out in arrival order: of the pages that may run, the page of the client network that
// held turns least lately goes first (an IPv4 address's /24, an IPv6 one's /48: where one party's
// addresses lie), within a network the page of the client that held them least (its login, or its
// address when signed out), and in arrival order after that; a page's wait counts for it (each
// kAging waited as if what its network and client held were halved). Time held counts with a half-life of
// a quarter of a second, so a network that flooded a moment ago soon counts as new, and a network
// whose every post comes from a new address still counts as one.
// Pages of a kind that holds its turn long on average (a booking, which writes and composes mail;
// more than kLongPage) hold at most all turns but one: there is always one for the short pages (a
// home page, a calendar), which so never wait for a long one to end, and a flood of short pages
// never starves the long ones of the others. Likewise, while other networks were served lately
// (Mixed), the pages of one network (or client) hold at most all turns but one, so a page from elsewhere
// never waits for a flood's page to end. A page that its reading
// thread would run at once goes to the queue instead while another page of its network or client is
// queued or runs (the pool asks Share::pages) and pages of other networks ran lately (Mixed), so that a
// network's many connections cannot keep the reading threads busy with its pages while others'
// requests wait unread; a network served alone (a club's quiet day, a clubhouse) runs its pages
// on the reading threads as they come, without the hand-over. Shares of networks and
// clients that no queued page or open connection names and whose time has decayed to nothing are
// dropped, so the tables stay as small as the open connections and the clients of the last few
// seconds. A connection keeps what its last claim named (LastClaim), so that its next page of
// the same client and kind makes its claim without the lock or a look-up.
// Its tables take a lock of its own, which the pool takes outside its own lock (a page's claim
// before), so that a page's turn costs the pool's lock no longer than before; what a page's end
// writes and what the pool reads under its lock (the shares' weights and pages, the kinds'
// averages, the last network served) are atomics, which a page's end writes without a lock.
// Layer: host (Tessel).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/value/no_copy.h"

namespace host {

class PageClass;

// The network a client address counts in for its share of the turns: "a.b.c/24" of an IPv4
// address (an IPv4-mapped IPv6 one too), the /48 of any other IPv6 one, and the text itself when it
// is no address.
std::string ShareNetwork(std::string_view address);

class TurnOrder : private platform::NoCopy {
 public:
  using Clock = std::chrono::steady_clock;
  // A page kind whose turns last longer than this on average never takes the last free turn.
  static constexpr std::chrono::microseconds kLongPage{2000};
  static constexpr std::chrono::seconds kMixedFor{1};
  static constexpr std::chrono::milliseconds kAging{25};

  // What one network or client has held, kept as log2 of its decayed time in microseconds plus
  // the time since the order began in half-lives: two shares compare by this number alone, at
  // any moment, since both decay alike.
  struct Share {
    std::atomic<double> weight = -1e300;  // held nothing (a claim counts it as of its arrival: Claim::floor)
    std::atomic<int> pages = 0;           // its pages queued or running now (Begin to Ended)
    std::atomic<int> turns = 0;           // the turns its pages hold now (the pool's count)
  };
  using ShareRef = std::shared_ptr<Share>;

  // Whom a page runs for, and which kind of page it is.
  struct Claim {
    ShareRef network;
    ShareRef client;
    std::atomic<double>* page = nullptr;  // its kind's average turn in µs (the kinds' table's, stable), or null
    bool long_page = false;               // counted as a long kind's page while it holds a turn (the pool's)
    Clock::time_point at;                 // when it was made
    double arrived = 0;                   // the same, in kAging since the order began
    double floor = -1e300;                // the weight of having held nothing as of then (a µs)
  };

  // What one connection's last claim named: its network's and client's shares (held, so they stay
  // while the connection does) and its page kind's average. Used by one thread at a time, as the
  // connection's requests are.
  struct LastClaim {
    std::string network_key;
    std::string client_key;
    ShareRef network;
    ShareRef client;
    const PageClass* page_class = nullptr;
    std::atomic<double>* page = nullptr;
  };

  TurnOrder();

  // The claim of a page of class `page` (the class its template names; null for none known yet)
  // for the client `client` (HttpRequest::owner) in `network` (ShareNetwork of its address).
  // With `last`, the connection's last claim: taken as it is when it named the same, else
  // looked up and kept there.
  Claim ClaimOf(std::string_view network, std::string_view client, const PageClass* page, LastClaim* last = nullptr);
  // Whether `a` goes before `b` (an earlier arrival goes first where neither does): of two
  // networks, the one whose page's network or client held more goes after; within one network, the
  // client that held more.
  // A page's wait counts for it: each kAging it waited counts as if what its network and client
  // held were halved, so a busy client's page waits at most a few of them however many lighter
  // pages come after it.
  static bool Before(const Claim& a, const Claim& b) {
    const double a_client = std::max(a.client->weight.load(std::memory_order_relaxed), a.floor);
    const double b_client = std::max(b.client->weight.load(std::memory_order_relaxed), b.floor);
    if (a.network == b.network) return a_client + a.arrived < b_client + b.arrived;
    return std::max(a.network->weight.load(std::memory_order_relaxed), a_client) + a.arrived <
           std::max(b.network->weight.load(std::memory_order_relaxed), b_client) + b.arrived;
  }
  // Whether the claim's network or client has a page queued or running, or holds all turns but
  // one of `limit`.
  static bool HasPage(const Claim& claim) { return claim.network->pages > 0 || claim.client->pages > 0; }
  static bool HoldsAllButOne(const Claim& claim, int limit) {
    return claim.network->turns + 1 >= limit || claim.client->turns + 1 >= limit;
  }
  // Whether the page kind holds its turns long (kLongPage).
  bool Long(const Claim& claim) const;
  // A page of the claim is queued or runs: its network and client count it until it has Ended.
  static void Begin(const Claim& claim) {
    ++claim.network->pages;
    ++claim.client->pages;
  }
  // The page of the claim has ended, having held a turn for `held`.
  void Ended(const Claim& claim, Clock::duration held, Clock::time_point now);

  // Whether pages of more than one network ended within the second (kMixedFor) before `now` (a
  // claim's time, read a moment ago): while one network alone is served, the reading threads run
  // its pages as they come.
  bool Mixed(Clock::time_point now = Clock::now()) const {
    return now - Clock::time_point(Clock::duration(mixed_at_.load(std::memory_order_relaxed))) < kMixedFor;
  }

  // The shares and the page kinds kept (for the tests).
  std::size_t SharesKept() const {
    std::lock_guard lock(mutex_);
    return networks_.size() + clients_.size();
  }
  std::size_t KindsKept() const {
    std::lock_guard lock(mutex_);
    return page_micros_.size();
  }

 private:
  // Found by a view of the key, without a text made for it.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
  };
  using Shares = std::unordered_map<std::string, ShareRef, KeyHash, std::equal_to<>>;
  ShareRef Find(Shares& shares, std::string_view key);
  // Drops the shares that nothing names and that have decayed to under a microsecond.
  void Sweep(Clock::time_point now);
  double HalfLives(Clock::time_point now) const;

  const Clock::time_point start_;
  mutable std::mutex mutex_;  // the tables
  Shares networks_;
  Shares clients_;
  std::size_t sweep_at_ = 1024;                       // the shares kept when the next sweep runs
  std::atomic<const Share*> last_network_ = nullptr;  // the network of the page that ended last
  std::atomic<Clock::rep> mixed_at_{};                // when a page of another network than the last ended
  // The page kinds' average turn, in µs: one per page class that ran, so no more than the site's.
  std::unordered_map<const PageClass*, std::atomic<double>> page_micros_;
};

}  // namespace host
