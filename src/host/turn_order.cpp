// src/host/turn_order.cpp: the fair order of the pool's queued pages (see turn_order.h).
#include "host/turn_order.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/value/address_key.h"

namespace host {

namespace {

// Turns the time that pages held into numbers that order the queue. ClaimOf finds the shares of a
// page's network and client and stamps its arrival; Ended adds the time held to both shares and to
// the kind's average, which Long reads for later pages. Weights are logarithms that rise with the
// clock, so decay needs no pass over the tables. The mutex guards the tables, while the numbers in
// them are atomics.
constexpr double kHalfLifeSeconds = 0.25;
constexpr double kAverageFactor = 0.2;  // the weight of a page's last turn in its kind's average

}  // namespace

std::string ShareNetwork(std::string_view address) {
  const std::optional<platform::AddressBytes> bytes = platform::ParseAddress(address);
  if (!bytes) return std::string(address);
  char text[64];
  const platform::AddressBytes& b = *bytes;
  if (platform::IsMappedV4(b)) {
    std::snprintf(text, sizeof text, "%u.%u.%u/24", b[12], b[13], b[14]);
  } else {
    // Bytes join in pairs: hex 20 and 01 print as 2001. Six bytes make the 48 bits.
    std::snprintf(text, sizeof text, "%x:%x:%x::/48", b[0] << 8 | b[1], b[2] << 8 | b[3], b[4] << 8 | b[5]);
  }
  return text;
}

TurnOrder::TurnOrder() : start_(Clock::now()) {}

double TurnOrder::HalfLives(Clock::time_point now) const {
  return std::chrono::duration<double>(now - start_).count() / kHalfLifeSeconds;
}

TurnOrder::ShareRef TurnOrder::Find(Shares& shares, std::string_view key) {
  if (const auto found = shares.find(key); found != shares.end()) return found->second;
  return shares.emplace(std::string(key), std::make_shared<Share>()).first->second;
}

TurnOrder::Claim TurnOrder::ClaimOf(std::string_view network, std::string_view client, const PageClass* page,
                                    LastClaim* last) {
  const Clock::time_point now = Clock::now();
  Claim claim;
  // Shares held by `last` are never swept and the kinds' averages are never erased, so these
  // pointers hold without the lock.
  if (last != nullptr && last->network && last->page_class == page && last->network_key == network &&
      last->client_key == client) {
    claim.network = last->network;
    claim.client = last->client;
    claim.page = last->page;
  } else {
    std::lock_guard lock(mutex_);
    if (networks_.size() + clients_.size() >= sweep_at_) Sweep(now);
    claim.network = Find(networks_, network);
    claim.client = Find(clients_, client);
    if (page != nullptr) claim.page = &page_micros_.try_emplace(page, 0.0).first->second;
    if (last != nullptr) {
      last->network_key.assign(network);
      last->client_key.assign(client);
      last->network = claim.network;
      last->client = claim.client;
      last->page_class = page;
      last->page = claim.page;
    }
  }
  claim.at = now;
  // Before adds this to the weight and the smaller sum goes first: a page 50 ms older stands 2
  // lower, as if its shares had held a quarter.
  claim.arrived = std::chrono::duration<double>(now - start_) / kAging;
  claim.floor = HalfLives(now);  // log2 of 1 µs, as of now
  return claim;
}

// A new kind starts at 0, so it counts as short. Turns of 10000 µs bring the average to 2000, then
// 3600: long only after the second.
bool TurnOrder::Long(const Claim& claim) const {
  return claim.page != nullptr && claim.page->load(std::memory_order_relaxed) > static_cast<double>(kLongPage.count());
}

void TurnOrder::Ended(const Claim& claim, Clock::duration held, Clock::time_point now) {
  // Without the lock: each field is an atomic, and each sum is added by a compare-and-swap, so two
  // pages that end at once both count.
  if (claim.network) --claim.network->pages;
  if (claim.client) --claim.client->pages;
  const Share* const network = claim.network.get();
  if (last_network_.load(std::memory_order_relaxed) != network) {
    const Share* const before = last_network_.exchange(network, std::memory_order_relaxed);
    if (before != nullptr && before != network)
      mixed_at_.store(now.time_since_epoch().count(), std::memory_order_relaxed);
  }
  const double micros = std::chrono::duration<double, std::micro>(held).count();
  const double half_lives = HalfLives(now);
  for (Share* share : {claim.network.get(), claim.client.get()}) {
    if (share == nullptr) continue;
    // 1000 µs held two half-lives ago count as 250 now, and a turn of 750 makes 1000 again. A
    // failed swap reloads `weight`, so the sum is redone from the newer value.
    double weight = share->weight.load(std::memory_order_relaxed);
    // The decayed time held, and this page's added.
    while (!share->weight.compare_exchange_weak(weight, std::log2(std::exp2(weight - half_lives) + micros) + half_lives,
                                                std::memory_order_relaxed)) {
    }
  }
  if (claim.page != nullptr) {
    double average = claim.page->load(std::memory_order_relaxed);
    while (!claim.page->compare_exchange_weak(average, average + kAverageFactor * (micros - average),
                                              std::memory_order_relaxed)) {
    }
  }
}

void TurnOrder::Sweep(Clock::time_point now) {
  const double half_lives = HalfLives(now);
  for (Shares* shares : {&networks_, &clients_}) {
    // A count of 1 is the table's own reference. Only Find copies that one, under the lock held
    // here, so no claim can pick up a share being dropped.
    std::erase_if(*shares, [half_lives](const auto& entry) {
      return entry.second.use_count() == 1 && entry.second->weight.load(std::memory_order_relaxed) - half_lives < 0;
    });
  }
  // With 800 shares left the next sweep comes at 1600, with 300 at 1024.
  sweep_at_ = std::max<std::size_t>(1024, 2 * (networks_.size() + clients_.size()));
}

}  // namespace host
