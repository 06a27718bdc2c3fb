// src/platform/crypto/awaited_hashes.cpp: the checks a page awaits, their verdicts and the page run's scope.
#include "platform/crypto/awaited_hashes.h"

#include <algorithm>

#include <sodium.h>

#include "platform/crypto/crypto.h"

namespace platform {
namespace {

// Per thread, set by the host around a page's run: not shared between threads.
thread_local const HashChecks* t_done = nullptr;
// False outside any HashScope, so there AwaitHashes answers kReady instead of throwing.
thread_local bool t_may_park = false;

}  // namespace

HashChecks::HashChecks(std::vector<HashCheck> checks, HashTurn turn) : checks_(std::move(checks)), turn_(turn) {}

HashChecks::~HashChecks() {
  // Wipes the plain texts in place before the strings release their memory; the hashes are left as
  // they are.
  for (HashCheck& check : checks_) sodium_memzero(check.plain.data(), check.plain.size());
}

bool HashChecks::AnyFailed() const {
  // A new hash that was made leaves `matches` false, so `made` has to be tested or it would count
  // as a failed password.
  return ran_ && std::any_of(checks_.begin(), checks_.end(),
                             [](const HashCheck& check) { return !check.made && !check.matches; });
}

void HashChecks::RunAll() {
  const HashScope plain(nullptr, false);  // the gate's thread hashes each itself
  for (HashCheck& check : checks_) {
    if (!check.hash.empty()) {
      check.matches = VerifyPasswordNow(check.hash, check.plain);
      continue;
    }
    try {
      check.hash = HashPasswordNow(check.plain);
      check.made = true;
    } catch (const std::exception&) {
      // out of memory: the page's HashPassword makes it (and reports its failure) itself
    }
  }
  // Set only after the loop: until then, and for refused checks, Verdict and Made answer nullptr.
  ran_ = true;
}

const bool* HashChecks::Verdict(std::string_view hash, std::string_view plain) const {
  if (!ran_) return nullptr;
  for (const HashCheck& check : checks_) {
    // The pointer leads into `checks_`, so it is valid only while this object lives.
    if (!check.made && check.hash == hash && check.plain == plain) return &check.matches;
  }
  return nullptr;
}

const std::string* HashChecks::Made(std::string_view plain) const {
  if (!ran_) return nullptr;
  for (const HashCheck& check : checks_) {
    if (check.made && check.plain == plain) return &check.hash;
  }
  return nullptr;
}

// Saves the thread's outer values so that scopes can nest, as RunAll's does; `done` is not owned
// and must outlive the scope.
HashScope::HashScope(const HashChecks* done, bool may_park) : previous_done_(t_done), previous_may_park_(t_may_park) {
  t_done = done;
  t_may_park = may_park;
}

HashScope::~HashScope() {
  t_done = previous_done_;
  t_may_park = previous_may_park_;
}

HashesReady AwaitHashes(std::vector<HashCheck> checks, HashTurn turn) {
  // Tested before parking, so a page run again with its checks never throws a second time, even if
  // `may_park` is true.
  if (t_done != nullptr) return t_done->Refused() ? HashesReady::kRefused : HashesReady::kReady;
  if (checks.empty() || !t_may_park) return HashesReady::kReady;
  throw HashesAwaited{std::make_shared<HashChecks>(std::move(checks), turn)};
}

const bool* AwaitedVerdict(std::string_view hash, std::string_view plain) {
  return t_done == nullptr ? nullptr : t_done->Verdict(hash, plain);
}

// True for refused checks too, where AwaitedVerdict still gives nullptr.
bool AwaitedChecksRan() { return t_done != nullptr; }

const std::string* AwaitedNewHash(std::string_view plain) { return t_done == nullptr ? nullptr : t_done->Made(plain); }

}  // namespace platform
