// src/host/connection_places.cpp: the places of the open connections and who gives way for a new
// one (connection_places.h).
#include "host/connection_places.h"

#include <tuple>

namespace host {

namespace {

constexpr std::size_t Index(ConnectionPhase phase) { return static_cast<std::size_t>(phase); }

// Phases whose time starts anew each time the connection enters them again.
constexpr bool Renews(ConnectionPhase phase) {
  return phase == ConnectionPhase::kIdle || phase == ConnectionPhase::kBody;
}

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
  place.answered_ = false;
  place.since_ = now;
  ++placed_;
  if (own) {
    Link(place);
    Rank(*own, own->count + 1);
  }
  return true;
}

void ConnectionPlaces::Enter(ConnectionPlace& place, ConnectionPhase phase, bool answered, Clock::time_point now) {
  if (!place.address_) return;  // a trusted proxy's (or none placed): no phase is asked
  const std::lock_guard lock(mutex_);
  if (!place.placed_ || (place.phase_ == phase && place.answered_ == answered && !Renews(phase))) return;
  Unlink(place);
  place.phase_ = phase;
  place.answered_ = answered;
  place.since_ = now;
  Link(place);
}

void ConnectionPlaces::Leave(ConnectionPlace& place) {
  const std::lock_guard lock(mutex_);
  if (place.placed_) Remove(place);
}

void ConnectionPlaces::TakeUnfinished(Clock::time_point now, std::vector<std::shared_ptr<ConnectionSeat>>& out) {
  const std::lock_guard lock(mutex_);
  for (PhaseLists& by_phase : all_) {
    while (ConnectionPlace* arriving = by_phase[Index(ConnectionPhase::kArriving)].first) Evict(*arriving, out);
    // Each list runs from the longest in its phase: the stalled bodies come first.
    for (PhaseList& bodies = by_phase[Index(ConnectionPhase::kBody)];
         bodies.first && now - bodies.first->since_ >= kStalled;) {
      Evict(*bodies.first, out);
    }
  }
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

int ConnectionPlaces::PlacedFrom(const platform::AddressKey& key, ConnectionPhase phase, bool answered) const {
  const std::lock_guard lock(mutex_);
  const auto found = addresses_->find(key.Text());
  int count = 0;
  if (found == addresses_->end()) return count;
  for (const ConnectionPlace* place = found->second.by_phase[Index(phase)].first; place; place = place->next_)
    count += place->answered_ == answered ? 1 : 0;
  return count;
}

std::size_t ConnectionPlaces::Addresses() const {
  const std::lock_guard lock(mutex_);
  return addresses_->size();
}

// The connection stalled longest first, then the one that has sent nothing, then the one kept idle
// longest; never one in the middle of a request.
ConnectionPlace* ConnectionPlaces::GiverAtAddressBound(const Address& address, Clock::time_point now) const {
  if (ConnectionPlace* stalled = Stalled({&address.by_phase}, now)) return stalled;
  for (const ConnectionPhase phase : {ConnectionPhase::kFresh, ConnectionPhase::kIdle}) {
    if (ConnectionPlace* first = address.by_phase[Index(phase)].first) return first;
  }
  return nullptr;
}

// Wherever they come from, the connection stalled longest, then one that has never had a request
// answered; only then the address holding most, and last the new connection's own address.
ConnectionPlace* ConnectionPlaces::GiverAtTotalBound(Address* own, Clock::time_point now) const {
  if (ConnectionPlace* stalled = Stalled({&all_[0], &all_[1]}, now)) return stalled;
  if (ConnectionPlace* stranger = NeverAnswered()) return stranger;
  if (ConnectionPlace* giver = GiverOfMost(own, now)) return giver;
  return own ? GiverAtAddressBound(*own, now) : nullptr;
}

// The connection longest in its phase of those that have had no request answered and have sent no
// whole request yet, else one whose first request runs (it closes after its answer).
ConnectionPlace* ConnectionPlaces::NeverAnswered() const {
  const PhaseLists& strangers = all_[0];
  ConnectionPlace* longest = nullptr;
  for (const ConnectionPhase phase : {ConnectionPhase::kFresh, ConnectionPhase::kArriving, ConnectionPhase::kBody}) {
    ConnectionPlace* first = strangers[Index(phase)].first;
    if (first && (!longest || first->since_ < longest->since_)) longest = first;
  }
  return longest ? longest : strangers[Index(ConnectionPhase::kBusy)].first;
}

// The address holding most, when it holds more than twice the new connection's own address, gives
// any of its connections, those that cost least first.
ConnectionPlace* ConnectionPlaces::GiverOfMost(const Address* own, Clock::time_point now) const {
  if (ranking_.empty()) return nullptr;
  const Address& most = *ranking_.rbegin()->second;
  if (&most == own || most.count <= 2 * (own ? own->count : 0)) return nullptr;
  if (ConnectionPlace* giver = GiverAtAddressBound(most, now)) return giver;
  for (const ConnectionPhase phase : {ConnectionPhase::kArriving, ConnectionPhase::kBody, ConnectionPhase::kBusy}) {
    if (ConnectionPlace* first = most.by_phase[Index(phase)].first) return first;
  }
  return nullptr;
}

// Of the lists given, the connection whose header or body has stalled longest. Each list runs from
// the longest in its phase, so only its first is looked at.
ConnectionPlace* ConnectionPlaces::Stalled(std::initializer_list<const PhaseLists*> lists, Clock::time_point now) {
  ConnectionPlace* longest = nullptr;
  for (const PhaseLists* by_phase : lists) {
    for (const ConnectionPhase phase : {ConnectionPhase::kArriving, ConnectionPhase::kBody}) {
      ConnectionPlace* first = (*by_phase)[Index(phase)].first;
      if (first && now - first->since_ >= kStalled && (!longest || first->since_ < longest->since_)) longest = first;
    }
  }
  return longest;
}

namespace {

// `list` with `place` appended or taken out, through the links `previous` and `next` of its places.
template <typename List>
void Append(List& list, ConnectionPlace& place, ConnectionPlace* ConnectionPlace::*previous,
            ConnectionPlace* ConnectionPlace::*next) {
  place.*previous = list.last;
  place.*next = nullptr;
  (list.last ? list.last->*next : list.first) = &place;
  list.last = &place;
}
template <typename List>
void TakeOut(List& list, ConnectionPlace& place, ConnectionPlace* ConnectionPlace::*previous,
             ConnectionPlace* ConnectionPlace::*next) {
  (place.*previous ? place.*previous->*next : list.first) = place.*next;
  (place.*next ? place.*next->*previous : list.last) = place.*previous;
  place.*previous = place.*next = nullptr;
}

}  // namespace

ConnectionPlaces::PhaseList& ConnectionPlaces::AllOf(const ConnectionPlace& place) {
  return all_[place.answered_ ? 1 : 0][Index(place.phase_)];
}

// Appended to its address's list of its phase and to the table's: each list runs from the longest
// in its phase.
void ConnectionPlaces::Link(ConnectionPlace& place) {
  Append(static_cast<Address*>(place.address_)->by_phase[Index(place.phase_)], place, &ConnectionPlace::previous_,
         &ConnectionPlace::next_);
  Append(AllOf(place), place, &ConnectionPlace::all_previous_, &ConnectionPlace::all_next_);
}

void ConnectionPlaces::Unlink(ConnectionPlace& place) {
  TakeOut(static_cast<Address*>(place.address_)->by_phase[Index(place.phase_)], place, &ConnectionPlace::previous_,
          &ConnectionPlace::next_);
  TakeOut(AllOf(place), place, &ConnectionPlace::all_previous_, &ConnectionPlace::all_next_);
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
