// src/platform/crypto/awaited_hashes.h: password checks that a page awaits before it runs, so that
// its wait for the hash gate holds no thread.
//
// A page that checks a password (the sign-in) names the checks it will make (`AwaitHashes`) before
// it changes anything. Run where the host can park it (a `HashScope` that may park), the call
// throws `HashesAwaited` with the checks: the host hands them to the hash gate under the client's
// key, holds the request without a thread, and runs the page again from its start once they are
// done, in a scope that holds their verdicts; VerifyPassword then answers those checks from the
// verdicts, and HashPassword the new hashes named (a check with no hash) from those made, with no
// hash. When the client's key already holds its whole backlog, the page is run
// again at once with the checks refused (`AwaitHashes` answers kRefused, and the page answers as a
// refused attempt, without a hash). Outside such a scope (a page run in-process) the call returns
// kReady and VerifyPassword hashes as ever. Layer: platform (Tessel).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/crypto/hash_gate.h"
#include "platform/value/no_copy.h"

namespace platform {

// One check: whether `plain` matches the password hash `hash`; or, named with `hash` empty, a new
// hash of `plain` made ahead (into `hash`, `made` set) for the page's HashPassword of it.
struct HashCheck {
  std::string hash;
  std::string plain;
  bool matches = false;
  bool made = false;
};

// The checks of one request, with their verdicts once done; the plain texts are wiped when it goes.
class HashChecks : private platform::NoCopy {
 public:
  HashChecks(std::vector<HashCheck> checks, HashTurn turn);
  ~HashChecks();

  HashTurn Turn() const { return turn_; }
  // Runs every check (on a thread of the gate); then the verdicts hold.
  void RunAll();
  // Marks the checks refused: the client's backlog was full, none ran.
  void Refuse() { refused_ = true; }
  bool Refused() const { return refused_; }
  // Whether a password checked did not match (after RunAll).
  bool AnyFailed() const;
  // The verdict of `plain` against `hash` when it is one of the checks run (nullptr: not one).
  const bool* Verdict(std::string_view hash, std::string_view plain) const;
  // The new hash made ahead of `plain` (nullptr: none was named, or it could not be made).
  const std::string* Made(std::string_view plain) const;

 private:
  std::vector<HashCheck> checks_;
  const HashTurn turn_;
  bool ran_ = false;
  bool refused_ = false;
};

// What AwaitHashes throws where the host parks the page: not a std::exception, so that no trapped
// step of a page catches it.
struct HashesAwaited {
  std::shared_ptr<HashChecks> checks;
};

// The host's scope around one run of a page: `done` (may be null) holds the checks run for the
// request; `may_park` says whether AwaitHashes may throw.
class HashScope : private platform::NoCopy {
 public:
  HashScope(const HashChecks* done, bool may_park);
  ~HashScope();

 private:
  const HashChecks* previous_done_;
  bool previous_may_park_;
};

enum class HashesReady { kReady, kRefused };

// The checks the calling page is about to make; see the file's comment. `turn`: where they queue
// beside other clients' (HashGate).
HashesReady AwaitHashes(std::vector<HashCheck> checks, HashTurn turn);

// The verdict of a check run ahead for the request on this thread (nullptr: none).
const bool* AwaitedVerdict(std::string_view hash, std::string_view plain);
// Whether the page on this thread runs after its awaited checks (done or refused).
bool AwaitedChecksRan();
// A new hash of `plain` made ahead for the request on this thread (nullptr: none).
const std::string* AwaitedNewHash(std::string_view plain);

}  // namespace platform
