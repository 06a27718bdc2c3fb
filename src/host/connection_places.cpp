// src/host/connection_places.cpp: the places of the open connections and who gives way for a new
// one (connection_places.h).
#include "host/connection_places.h"

#include <tuple>

namespace host {

namespace {

constexpr std::size_t Index(ConnectionPhase phase) { return static_cast<std::size_t>(phase); }

}  // namespace

ConnectionPlaces::ConnectionPlaces(int max_connections, int max_per_address)
    : max_connections_(max_connections), max_per_address_(max_per_address) {}

ConnectionPlaces::~ConnectionPlaces() = default;

bool ConnectionPlaces::Admit(ConnectionPlace& place, std::weak_ptr<ConnectionSeat> seat,
                             const platform::AddressKey& key, Clock::time_point now,
                             std::vector<std::shared_ptr<ConnectionSeat>>& give_way) {
  const std::lock_guard lock(mutex_);
  if (!key.Empty() && max_per_address_ <= 0) return false;
  // Found again after each giver left: the last place of an address takes its entry with it.
  const auto own_address = [&]() -> Address* {
    if (key.Empty()) return nullptr;
    const auto found = addresses_->find(key.Text());
    return found == addresses_->end() ? nullptr : &found->second;
  };
  Address* own = own_address();
  if (own && own->count >= max_per_address_) {
    ConnectionPlace* giver = GiverAtAddressBound(*own, now);
    if (!giver) return false;
    Evict(*giver, give_way);
    own = own_address();
  }
  if (placed_ >= max_connections_) {
    ConnectionPlace* giver = GiverAtTotalBound(own, now);
    if (!giver) return false;
    Evict(*giver, give_way);
    own = own_address();
  }
  if (!key.Empty() && !own) {
    const auto made =
        addresses_
            ->emplace(std::piecewise_construct, std::forward_as_tuple(std::string_view(key.Text())), std::tuple<>())
            .first;
    own = &made->second;
    own->key = made->first;
    own->rank = ranking_.end();
  }
  place.seat_ = std::move(seat);
  place.address_ = own;
  place.placed_ = true;
  place.phase_ = ConnectionPhase::kFresh;
  place.since_ = now;
  ++placed_;
  if (own) {
    Link(place);
    Rank(*own, own->count + 1);
  }
  return true;
}

void ConnectionPlaces::Enter(ConnectionPlace& place, ConnectionPhase phase, Clock::time_point now) {
  if (!place.address_) return;  // a trusted proxy's (or none placed): no phase is asked
  const std::lock_guard lock(mutex_);
  if (!place.placed_ || (place.phase_ == phase && phase != ConnectionPhase::kIdle)) return;
  Unlink(place);
  place.phase_ = phase;
  place.since_ = now;
  Link(place);
}

void ConnectionPlaces::Leave(ConnectionPlace& place) {
  const std::lock_guard lock(mutex_);
  if (place.placed_) Remove(place);
}

int ConnectionPlaces::Placed() const {
  const std::lock_guard lock(mutex_);
  return placed_;
}

int ConnectionPlaces::PlacedFrom(const platform::AddressKey& key) const {
  const std::lock_guard lock(mutex_);
  const auto found = addresses_->find(key.Text());
  return found == addresses_->end() ? 0 : found->second.count;
}

std::size_t ConnectionPlaces::Addresses() const {
  const std::lock_guard lock(mutex_);
  return addresses_->size();
}

// The stalled header first, then the connection that has sent nothing, then the one kept idle
// longest; never one in the middle of a request.
ConnectionPlace* ConnectionPlaces::GiverAtAddressBound(Address& address, Clock::time_point now) const {
  if (ConnectionPlace* stalled = Stalled(address, now)) return stalled;
  for (const ConnectionPhase phase : {ConnectionPhase::kFresh, ConnectionPhase::kIdle}) {
    if (ConnectionPlace* first = address.by_phase[Index(phase)].first) return first;
  }
  return nullptr;
}

// The address holding most, when it holds more than twice the new connection's own address, gives
// any of its connections, those that cost least first; else the own address gives way as at its
// bound.
ConnectionPlace* ConnectionPlaces::GiverAtTotalBound(Address* own, Clock::time_point now) const {
  const int own_count = own ? own->count : 0;
  if (!ranking_.empty()) {
    Address& most = *ranking_.rbegin()->second;
    if (&most != own && most.count > 2 * own_count) {
      if (ConnectionPlace* giver = GiverAtAddressBound(most, now)) return giver;
      for (const ConnectionPhase phase : {ConnectionPhase::kArriving, ConnectionPhase::kBusy}) {
        if (ConnectionPlace* first = most.by_phase[Index(phase)].first) return first;
      }
    }
  }
  return own ? GiverAtAddressBound(*own, now) : nullptr;
}

// The address's connection whose header has been arriving longest, when it has stalled.
ConnectionPlace* ConnectionPlaces::Stalled(const Address& address, Clock::time_point now) {
  ConnectionPlace* first = address.by_phase[Index(ConnectionPhase::kArriving)].first;
  return first && now - first->since_ >= kStalledHeader ? first : nullptr;
}

// Appended to its address's list of its phase: each list runs from the longest in its phase.
void ConnectionPlaces::Link(ConnectionPlace& place) {
  PhaseList& list = static_cast<Address*>(place.address_)->by_phase[Index(place.phase_)];
  place.previous_ = list.last;
  place.next_ = nullptr;
  (list.last ? list.last->next_ : list.first) = &place;
  list.last = &place;
}

void ConnectionPlaces::Unlink(ConnectionPlace& place) {
  PhaseList& list = static_cast<Address*>(place.address_)->by_phase[Index(place.phase_)];
  (place.previous_ ? place.previous_->next_ : list.first) = place.next_;
  (place.next_ ? place.next_->previous_ : list.last) = place.previous_;
  place.previous_ = place.next_ = nullptr;
}

// The address's count becomes `count`, and its rank follows (node moved, nothing allocated).
void ConnectionPlaces::Rank(Address& address, int count) {
  address.count = count;
  if (address.rank == ranking_.end()) {
    address.rank = ranking_.emplace(count, &address).first;
    return;
  }
  auto node = ranking_.extract(address.rank);
  node.value().first = count;
  address.rank = ranking_.insert(std::move(node)).position;
}

void ConnectionPlaces::Evict(ConnectionPlace& place, std::vector<std::shared_ptr<ConnectionSeat>>& give_way) {
  if (auto seat = place.seat_.lock()) give_way.push_back(std::move(seat));
  Remove(place);
}

void ConnectionPlaces::Remove(ConnectionPlace& place) {
  place.placed_ = false;
  --placed_;
  auto* address = static_cast<Address*>(place.address_);
  if (!address) return;
  Unlink(place);
  if (address->count > 1) return Rank(*address, address->count - 1);
  ranking_.erase(address->rank);
  addresses_->erase(addresses_->find(address->key));
  addresses_.ReleaseIfEmpty();
}

}  // namespace host
