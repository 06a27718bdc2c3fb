// src/session/sign_in_throttle.cpp: sign-in waits and the forgotten-password limits.
#include "session/sign_in_throttle.h"

#include <algorithm>
#include <thread>

#include "platform/threads/idle_wait.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

constexpr std::chrono::seconds kFailureWindow{15 * 60};
constexpr std::chrono::seconds kResetWindow{60 * 60};
constexpr std::size_t kMostKeys = 100000;

// The wait after `failures` failures of which `free` cost nothing: kFirstWait, doubling, capped.
std::chrono::milliseconds WaitAfter(int failures, int free) {
  if (failures < free) return std::chrono::milliseconds(0);
  std::chrono::milliseconds wait = SignInThrottle::kFirstWait;
  for (int extra = failures - free; extra > 0 && wait < SignInThrottle::kLongestWait; --extra) wait *= 2;
  return std::min(wait, SignInThrottle::kLongestWait);
}

// Leaves the waiting count as it found it.
class WaitingSlot {
 public:
  explicit WaitingSlot(std::atomic<int>& waiting) : waiting_(waiting) { ++waiting_; }
  ~WaitingSlot() { --waiting_; }
  WaitingSlot(const WaitingSlot&) = delete;
  WaitingSlot& operator=(const WaitingSlot&) = delete;

 private:
  std::atomic<int>& waiting_;
};

}  // namespace

std::string LoginIdKey(std::string_view login_id) { return vb::LCase(login_id); }

SignInThrottle::SignInThrottle(SteadyClock clock, Sleeper sleep)
    : by_id_(kFailureWindow, kMostKeys, clock),
      by_address_(kFailureWindow, kMostKeys, clock),
      sleep_(std::move(sleep)) {}

std::chrono::milliseconds SignInThrottle::Delay(std::string_view login_id, std::string_view address) const {
  return std::max(WaitAfter(by_id_.Count(LoginIdKey(login_id)), kFreeFailuresPerId),
                  WaitAfter(by_address_.Count(address), kFreeFailuresPerAddress));
}

bool SignInThrottle::WaitTurn(std::string_view login_id, std::string_view address) {
  const std::chrono::milliseconds wait = Delay(login_id, address);
  if (wait.count() == 0) return true;
  if (waiting_.load() >= kMostWaiting) return false;
  const WaitingSlot slot(waiting_);
  sleep_(wait);
  return true;
}

void SignInThrottle::Failed(std::string_view login_id, std::string_view address) {
  by_id_.Add(LoginIdKey(login_id));
  by_address_.Add(address);
}

void SignInThrottle::Succeeded(std::string_view login_id, std::string_view address) {
  by_id_.Clear(LoginIdKey(login_id));
  by_address_.Clear(address);
}

ResetAttemptLimits::ResetAttemptLimits(SteadyClock clock)
    : by_user_(kResetWindow, kMostKeys, clock), by_address_(kResetWindow, kMostKeys, clock) {}

bool ResetAttemptLimits::Exhausted(long user_id, std::string_view address) const {
  const bool user_exhausted = user_id != 0 && by_user_.Count(std::to_string(user_id)) >= kPerUser;
  return user_exhausted || by_address_.Count(address) >= kPerAddress;
}

void ResetAttemptLimits::Failed(long user_id, std::string_view address) {
  if (user_id != 0) by_user_.Add(std::to_string(user_id));
  by_address_.Add(address);
}

void ResetAttemptLimits::Succeeded(long user_id) { by_user_.Clear(std::to_string(user_id)); }

SignInThrottle& SharedSignInThrottle() {
  static SignInThrottle throttle(&std::chrono::steady_clock::now, [](std::chrono::milliseconds wait) {
    const platform::IdleWait idle;  // the page's turn goes to another request
    std::this_thread::sleep_for(wait);
  });
  return throttle;
}

ResetAttemptLimits& SharedResetAttemptLimits() {
  static ResetAttemptLimits limits(&std::chrono::steady_clock::now);
  return limits;
}

}  // namespace pelko
