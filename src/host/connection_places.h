// src/host/connection_places.h: `ConnectionPlaces`, the places of the open connections, and who
// gives way when a new connection finds them full.
//
// At most `max_connections` connections hold a place at once, and at most
// `max_connections_per_address` of one client address (platform::AddressKey; a trusted proxy's
// connections count in the total only). Each place knows what its connection is doing (its
// `ConnectionPhase`, and whether it has had a request answered), so that a full table asks the
// connection that costs least to give way rather than refuse the new one. A connection has
// stalled when its request's header is still arriving after kStalled (a slow sender, never a
// browser, whose header comes in one segment) or its body has brought less than
// kBodyProgressBytes in the last kStalled. At an address's bound, the one of that address that
// has stalled longest gives way, else the one that has been open longest without sending
// anything, else the one kept alive longest idle; a connection in the middle of a request is
// never asked there. At `max_connections`, wherever they come from: the connection stalled
// longest, else one that has never had a request answered (the longest in its phase of those
// that have not sent a whole request yet, then one whose first page runs), so that a stranger's
// connections give way before any that a member's browser keeps; only then, when the address
// holding most holds more than twice the new one's, one of the address holding most (its stalled,
// fresh, idle, arriving and then busy ones, longest first), so that addresses that attack cannot
// shut out an owner's; else the new connection's own address gives way as at its bound. Each
// choice takes constant time, and finding the address holding most logarithmic time in the
// number of addresses. The table is thread-safe (one lock); the connection owns its
// ConnectionPlace, which the table links into lists of its address and of the whole table.
// Layer: host (Tessel).
#pragma once

#include <array>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/address_key.h"
#include "platform/value/pooled_table.h"
#include "platform/value/no_copy.h"

namespace host {

// What a connection is doing, as its place tells it.
enum class ConnectionPhase {
  kFresh,     // open and nothing sent yet
  kIdle,      // kept alive between requests, waiting for the next one's first byte
  kArriving,  // a request's header has begun and is not whole yet
  kBody,      // a request's header is whole and its body is arriving
  kBusy,      // a request read whole: its page, its answer
};
inline constexpr std::size_t kConnectionPhases = 5;

// A header still arriving after this long stalls: a browser's comes in one segment, or after one
// lost segment's resend. So does a body that brings less than kBodyProgressBytes in this time
// (its phase starts anew each time it has brought them).
inline constexpr std::chrono::seconds kStalled{2};
inline constexpr std::size_t kBodyProgressBytes = 4096;

// A connection that is asked to give its place up. Called without the table's lock, on the thread
// that admits the new connection: the connection closes when it is idle between requests, is
// answered 503 (come back in a moment) when it has sent no whole request yet, and closes after
// the answer of the request it is in the middle of otherwise.
class ConnectionSeat {
 public:
  virtual void GiveWay() = 0;
  // The server stops: the connection, which has sent no whole request or whose body has stalled
  // (ConnectionPlaces::TakeUnfinished), is answered 503 (come back in a moment) and closes, and the
  // stop waits for that answer only. Called without the table's lock.
  virtual void GiveWayToStop() = 0;

 protected:
  ~ConnectionSeat() = default;
};

// One connection's place; the connection owns it, the table links it (every field under the
// table's lock).
class ConnectionPlace : private platform::NoCopy {
 public:
  ConnectionPlace() = default;

 private:
  friend class ConnectionPlaces;
  std::weak_ptr<ConnectionSeat> seat_;
  void* address_ = nullptr;  // its address's places (none: a trusted proxy's)
  bool placed_ = false;
  ConnectionPhase phase_ = ConnectionPhase::kFresh;
  bool answered_ = false;                        // it has had a request answered
  std::chrono::steady_clock::time_point since_;  // in its phase since
  ConnectionPlace* previous_ = nullptr;          // in its address's list of its phase
  ConnectionPlace* next_ = nullptr;
  ConnectionPlace* all_previous_ = nullptr;  // in the table's list of its phase and answered_
  ConnectionPlace* all_next_ = nullptr;
};

class ConnectionPlaces : private platform::NoCopy {
 public:
  using Clock = std::chrono::steady_clock;
  ConnectionPlaces(int max_connections, int max_per_address);
  ~ConnectionPlaces();

  // Places a new connection from `key` (empty: a trusted proxy's, bounded by the total only) in
  // phase kFresh; the seats that give way for it are added to `give_way` (the caller asks them,
  // outside the lock). False when no place can be taken: the caller answers 503.
  bool Admit(ConnectionPlace& place, std::weak_ptr<ConnectionSeat> seat, const platform::AddressKey& key,
             Clock::time_point now, std::vector<std::shared_ptr<ConnectionSeat>>& give_way);
  // The connection's phase from `now` on; `answered`: it has had a request answered before (nothing
  // when it left its place or holds it so already, save kIdle and kBody, whose time starts anew).
  void Enter(ConnectionPlace& place, ConnectionPhase phase, bool answered, Clock::time_point now);
  // The connection gives its place back (closed, or closing); nothing when it holds none.
  void Leave(ConnectionPlace& place);
  // At a stop: takes out the places whose connections a stop does not wait for, a request's
  // header still arriving or a body that has stalled as of `now`, and adds their seats to `out`
  // (the caller asks them to give way, outside the lock). A body arriving at a sound rate, a
  // request read whole, and connections between requests stay. Time in the places taken.
  void TakeUnfinished(Clock::time_point now, std::vector<std::shared_ptr<ConnectionSeat>>& out);

  // Connections placed, in all and of one address (in one phase, having had an answer or not).
  int Placed() const;
  int PlacedFrom(const platform::AddressKey& key) const;
  int PlacedFrom(const platform::AddressKey& key, ConnectionPhase phase, bool answered) const;
  // Addresses that hold a place.
  std::size_t Addresses() const;

 private:
  struct Address;
  // The addresses by how many places they hold (the last holds most).
  using Ranking = std::pmr::set<std::pair<int, Address*>>;
  struct PhaseList {
    ConnectionPlace* first = nullptr;
    ConnectionPlace* last = nullptr;
  };
  using PhaseLists = std::array<PhaseList, kConnectionPhases>;
  struct Address {
    PhaseLists by_phase;
    int count = 0;
    Ranking::iterator rank;
    std::string_view key;  // the table's own key of it
  };
  using Table = platform::PooledTextMap<Address>;

  ConnectionPlace* GiverAtAddressBound(const Address& address, Clock::time_point now) const;
  ConnectionPlace* GiverAtTotalBound(Address* own, Clock::time_point now) const;
  ConnectionPlace* GiverOfMost(const Address* own, Clock::time_point now) const;
  ConnectionPlace* NeverAnswered() const;
  static ConnectionPlace* Stalled(std::initializer_list<const PhaseLists*> lists, Clock::time_point now);
  void Link(ConnectionPlace& place);
  void Unlink(ConnectionPlace& place);
  PhaseList& AllOf(const ConnectionPlace& place);
  void Rank(Address& address, int count);
  void Evict(ConnectionPlace& place, std::vector<std::shared_ptr<ConnectionSeat>>& give_way);
  void Remove(ConnectionPlace& place);

  const int max_connections_;
  const int max_per_address_;
  mutable std::mutex mutex_;
  int placed_ = 0;
  std::array<PhaseLists, 2> all_;  // every linked place, by answered_ and phase
  Table addresses_;
  Ranking ranking_{addresses_.Memory()};
};

}  // namespace host
