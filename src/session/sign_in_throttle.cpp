// src/session/sign_in_throttle.cpp: the waits of failed sign-ins, their places, and the
// forgotten-password limits.
#include "session/sign_in_throttle.h"

#include <algorithm>

#include "frame/stored_text.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

// Decides how long a failed sign-in waits and whether it is checked, and keeps separate limits for
// forgotten passwords. Begin counts an admitted attempt as a failure at once and, when a wait is
// due, books a place sorted by its end time. Attempt::Succeeded takes that back; a wrong password
// needs no further call, since its place lapses by time. The mutex guards the places and the held
// counts, which must change together. SweepSignInLimits tidies the shared instances.
constexpr std::chrono::seconds kFailureWindow{15 * 60};
constexpr std::chrono::seconds kResetWindow{60 * 60};
constexpr std::size_t kMostKeys = 100000;

// The wait after `failures` failures of which `free` cost nothing: kFirstWait, doubling, capped.
std::chrono::milliseconds WaitAfter(int failures, int free) {
  if (failures < free) return std::chrono::milliseconds(0);
  std::chrono::milliseconds wait = SignInThrottle::kFirstWait;
  // With 3 free failures, 3 give 500 ms, 4 give 1000 ms and 8 give 16000 ms; the loop ends at the
  // cap, so a huge count cannot overflow the wait.
  for (int extra = failures - free; extra > 0 && wait < SignInThrottle::kLongestWait; --extra) wait *= 2;
  return std::min(wait, SignInThrottle::kLongestWait);
}

}  // namespace

std::string LoginIdKey(std::string_view login_id) { return vb::NameKey(login_id); }

// Members initialise in declaration order, and clock_ is declared after the three tables, so they
// are built from the clock before it is moved. Declaring clock_ earlier would hand them a
// moved-from one.
SignInThrottle::SignInThrottle(SteadyClock clock)
    : by_pair_(kFailureWindow, kMostKeys, clock),
      by_id_(kFailureWindow, kMostKeys, clock),
      by_address_(kFailureWindow, kMostKeys, clock),
      clock_(std::move(clock)) {}

std::string SignInThrottle::PairKey(std::string_view id_key, std::string_view address) {
  std::string key(address);
  key += '\n';  // no address holds a line break
  key += id_key;
  return key;
}

// The longest of the three waits counts, not their sum: 4 failures of the pair, 6 of the id and 9
// of the address give 1000, 4000 and 0 ms, so 4000. Begin and Foresee call this holding mutex_, so
// it must not lock it itself.
std::chrono::milliseconds SignInThrottle::Delay(std::string_view login_id, const platform::AddressKey& client) const {
  const std::string& address = client.Text();
  const std::string id_key = LoginIdKey(login_id);
  return std::max({WaitAfter(by_pair_.Count(PairKey(id_key, address)), kFreeFailuresPerId),
                   WaitAfter(by_id_.Count(id_key), kFreeFailuresPerId),
                   WaitAfter(by_address_.Count(address), kFreeFailuresPerAddress)});
}

SignInThrottle::Attempt SignInThrottle::Begin(std::string_view login_id, const platform::AddressKey& client) {
  const std::string& address = client.Text();
  Attempt attempt;
  attempt.throttle_ = this;
  attempt.id_key_ = LoginIdKey(login_id);
  attempt.address_ = address;
  const std::string pair = PairKey(attempt.id_key_, address);
  // Under the lock from the delay to the count, so that attempts at one moment see each other.
  const std::lock_guard lock(mutex_);
  // Read before this attempt is counted, so the wait is what earlier failures earned: after three
  // of an id, the fourth attempt is the first to wait.
  const std::chrono::milliseconds wait = Delay(login_id, client);
  const Clock::time_point now = clock_();
  attempt.answer_at_ = now + wait;
  if (wait.count() > 0) {
    // Lapsed places go first; otherwise they would still fill the limits and refuse an attempt
    // that has room.
    Expire(now);
    // A refused attempt leaves before the counts below, so refusals do not lengthen later waits.
    if (PlacesFull(pair, attempt.address_)) return attempt;  // refused unchecked, answered after the wait all the same
    // Numbers start at 1, which leaves 0 to mean that no place is held.
    attempt.place_ = next_place_++;
    places_->emplace(attempt.answer_at_, Place{attempt.place_, std::pmr::string(pair, places_.Memory()),
                                               std::pmr::string(attempt.address_, places_.Memory())});
    Hold(held_by_pair_, pair);
    Hold(held_by_address_, attempt.address_);
  }
  attempt.checked_ = true;
  // Must come before the Add below, or a first attempt would already look suspect.
  attempt.suspect_ = by_pair_.Count(pair) > 0;
  by_pair_.Add(pair);
  by_id_.Add(attempt.id_key_);
  by_address_.Add(address);
  return attempt;
}

// Makes Begin's tests in Begin's order but adds no count and books no place. The lock is released
// on return, so a later Begin may decide differently.
SignInThrottle::Outlook SignInThrottle::Foresee(std::string_view login_id, const platform::AddressKey& client) {
  const std::string& address = client.Text();
  const std::string pair = PairKey(LoginIdKey(login_id), address);
  const std::lock_guard lock(mutex_);
  Outlook outlook;
  if (Delay(login_id, client).count() > 0) {
    Expire(clock_());
    if (PlacesFull(pair, address)) return outlook;
  }
  outlook.checked = true;
  outlook.suspect = by_pair_.Count(pair) > 0;
  outlook.address_failing = by_address_.Count(address) >= kFreeFailuresPerAddress;
  return outlook;
}

// Asked before the new place is booked, hence >=: with 16 held by the pair, the 17th is refused.
bool SignInThrottle::PlacesFull(std::string_view pair, std::string_view address) const {
  return Held(held_by_pair_, pair) >= kMostWaitingPerIdAndAddress ||
         Held(held_by_address_, address) >= kMostWaitingPerAddress || static_cast<int>(places_->size()) >= kMostWaiting;
}

// Does nothing for a default-constructed or refused attempt, or on a second call, because
// throttle_ is cleared after the first; the counts are thus taken back once.
void SignInThrottle::Attempt::Succeeded() {
  if (throttle_ == nullptr || !checked_) return;
  throttle_->Succeeded(*this);
  throttle_ = nullptr;
  answer_at_ = {};
}

// The pair's failures are cleared, but the id and the address take back just this attempt, so
// failures from other addresses or of other ids still stand.
void SignInThrottle::Succeeded(const Attempt& attempt) {
  by_pair_.Clear(PairKey(attempt.id_key_, attempt.address_));
  by_id_.Undo(attempt.id_key_);
  by_address_.Undo(attempt.address_);
  if (attempt.place_ == 0) return;
  const std::lock_guard lock(mutex_);
  // Places may share an end time, so the number picks the right one. If it has already expired,
  // nothing matches and nothing is released twice.
  const auto [first, last] = places_->equal_range(attempt.answer_at_);
  for (auto place = first; place != last; ++place) {
    if (place->second.number == attempt.place_) return Release(place);
  }
}

// The held counts are dropped before the erase because their keys are read from the place's own
// record.
void SignInThrottle::Release(Places::iterator place) {
  Drop(held_by_pair_, place->second.pair);
  Drop(held_by_address_, place->second.address);
  places_->erase(place);
  places_.ReleaseIfEmpty();
}

// Places are sorted by end, so the loop stops at the first one still running; one ending exactly
// now goes too. Release erases the front, so begin() is read afresh each round.
void SignInThrottle::Expire(Clock::time_point now) {
  while (!places_->empty() && places_->begin()->first <= now) Release(places_->begin());
}

int SignInThrottle::Held(const HeldCounts& counts, std::string_view key) {
  const auto found = counts->find(key);
  return found == counts->end() ? 0 : found->second;
}

void SignInThrottle::Hold(HeldCounts& counts, std::string_view key) {
  auto found = counts->find(key);
  if (found == counts->end())
    found = counts->emplace(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(0)).first;
  ++found->second;
}

// The count falls inside the condition; at zero the entry is erased, so the map keeps just the
// keys that hold places.
void SignInThrottle::Drop(HeldCounts& counts, std::string_view key) {
  const auto found = counts->find(key);
  if (found == counts->end() || --found->second > 0) return;
  counts->erase(found);
  counts.ReleaseIfEmpty();
}

int SignInThrottle::Waiting(std::string_view login_id, const platform::AddressKey& client) {
  const std::string& address = client.Text();
  const std::lock_guard lock(mutex_);
  Expire(clock_());
  return Held(held_by_pair_, PairKey(LoginIdKey(login_id), address));
}

int SignInThrottle::WaitingFrom(const platform::AddressKey& client) {
  const std::string& address = client.Text();
  const std::lock_guard lock(mutex_);
  Expire(clock_());
  return Held(held_by_address_, address);
}

int SignInThrottle::WaitingInAll() {
  const std::lock_guard lock(mutex_);
  Expire(clock_());
  return static_cast<int>(places_->size());
}

// The inner scope gives up the mutex before the count tables are swept, so sign-ins need not wait
// on it for that.
void SignInThrottle::Sweep() {
  {
    const std::lock_guard lock(mutex_);
    Expire(clock_());
  }
  by_pair_.Sweep();
  by_id_.Sweep();
  by_address_.Sweep();
}

ResetAttemptLimits::ResetAttemptLimits(SteadyClock clock)
    : by_user_and_address_(kResetWindow, kMostKeys, clock),
      by_user_(kResetWindow, kMostKeys, clock),
      by_address_(kResetWindow, kMostKeys, clock) {}

namespace {

// Without the line break, user 1 at an address starting 23 and user 12 at one starting 3 could
// share a key.
std::string UserFrom(long user_id, std::string_view address) {
  return std::to_string(user_id) + "\n" + std::string(address);
}

}  // namespace

bool ResetAttemptLimits::Exhausted(long user_id, const platform::AddressKey& client) const {
  const std::string& address = client.Text();
  // Failed look-ups gate further look-ups alone; once a user is found, the address's own count is
  // not consulted.
  if (user_id == 0) return by_address_.Count(address) >= kPerAddress;
  return by_user_and_address_.Count(UserFrom(user_id, address)) >= kPerUserFromAddress ||
         by_user_.Count(std::to_string(user_id)) >= kPerUser;
}

// One wrong answer enters both tables: the third from one address shuts out that address for this
// user, the tenth overall shuts out every address.
void ResetAttemptLimits::Failed(long user_id, const platform::AddressKey& client) {
  const std::string& address = client.Text();
  if (user_id == 0) return by_address_.Add(address);
  by_user_and_address_.Add(UserFrom(user_id, address));
  by_user_.Add(std::to_string(user_id));
}

// The per-user total is left standing, so a right answer from one address does not wipe out wrong
// ones given elsewhere.
void ResetAttemptLimits::Succeeded(long user_id, const platform::AddressKey& client) {
  const std::string& address = client.Text();
  by_user_and_address_.Clear(UserFrom(user_id, address));
}

void ResetAttemptLimits::Sweep() {
  by_user_and_address_.Sweep();
  by_user_.Sweep();
  by_address_.Sweep();
}

// Built on the first call, and once even if several threads race for it.
SignInThrottle& SharedSignInThrottle() {
  static SignInThrottle throttle(&std::chrono::steady_clock::now);
  return throttle;
}

ResetAttemptLimits& SharedResetAttemptLimits() {
  static ResetAttemptLimits limits(&std::chrono::steady_clock::now);
  return limits;
}

void SweepSignInLimits() {
  SharedSignInThrottle().Sweep();
  SharedResetAttemptLimits().Sweep();
}

}  // namespace pelko
