// bench/connection_places_bench.cpp: what a new client address's connection costs the table of
// connection places, below its bound and full at 100,000 addresses.
//
// Below: a table of 100,000 addresses (one connection each) with room for twice as many; each new
// address's connection is placed and leaves again. Full: the same 100,000 at the total bound, where
// each new address's connection takes the place of one of another address (whose entry goes). Rounds
// of each in turn; printed: the median of the rounds' time per new address, and their ratio, with
// the load average. Usage: connection_places_bench [rounds (default 7)]. Measures and prints; never
// fails.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/connection_places.h"
#include "machine.h"

namespace {

using Clock = std::chrono::steady_clock;
using host::ConnectionPlace;
using host::ConnectionPlaces;
using host::ConnectionSeat;

constexpr int kAddresses = 100000;
constexpr int kNewPerRound = 100000;

struct Seat : ConnectionSeat {
  void GiveWay() override {}
  void GiveWayToStop() override {}
};

struct Held {
  ConnectionPlace place;
};

// A table of kAddresses addresses of one connection each, bounded at `max_connections` in all.
class FilledTable {
 public:
  explicit FilledTable(int max_connections) : places_(max_connections, 4) {
    for (int i = 0; i < kAddresses; ++i) Admit("192.0." + std::to_string(i));
  }
  // Nanoseconds per new address's connection over kNewPerRound of them; `leave`: each leaves again.
  double NewAddresses(int round, bool leave) {
    const auto started = Clock::now();
    for (int i = 0; i < kNewPerRound; ++i) {
      Held& held = Admit("198." + std::to_string(round) + "." + std::to_string(i));
      if (leave) places_.Leave(held.place);
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - started).count() / kNewPerRound;
  }

 private:
  Held& Admit(const std::string& from) {
    held_.push_back(std::make_unique<Held>());
    give_way_.clear();
    places_.Admit(held_.back()->place, seat_, from, Clock::now(), give_way_);
    return *held_.back();
  }
  ConnectionPlaces places_;
  std::shared_ptr<Seat> seat_ = std::make_shared<Seat>();
  std::vector<std::unique_ptr<Held>> held_;
  std::vector<std::shared_ptr<ConnectionSeat>> give_way_;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  FilledTable below(2 * kAddresses + kNewPerRound);
  FilledTable full(kAddresses);
  std::vector<double> below_ns;
  std::vector<double> full_ns;
  for (int round = 0; round < rounds; ++round) {
    below_ns.push_back(below.NewAddresses(round, true));
    full_ns.push_back(full.NewAddresses(round, false));
  }
  const double b = Median(below_ns);
  const double f = Median(full_ns);
  std::printf(
      "connection places, %d addresses: a new address below the bound %.0f ns, at the bound (taking another's "
      "place) %.0f ns: %.2fx (median of %d rounds; load %s)\n",
      kAddresses, b, f, b > 0 ? f / b : 0, rounds, bench::LoadAverage().c_str());
  return 0;
}
