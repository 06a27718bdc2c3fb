// bench/machine.h: what the benchmarks print of the machine and how they place themselves on it:
// the load average, a process's resident memory, threads and open descriptors, and pinning this
// process to some CPUs; and the quantile of a run of times that they print.
//
// Header-only so that each benchmark program stays one file. Measures nothing itself.
#pragma once

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// The load average over 1, 5 and 15 minutes, as /proc/loadavg gives it ("0.52 0.48 0.40").
inline std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The load average over the last minute, as a number.
inline double OneMinuteLoad() {
  std::ifstream file("/proc/loadavg");
  double one = 0;
  file >> one;
  return one;
}

// The value at quantile `q` (0 to 1) of `times`, 0 for none.
inline double Quantile(std::vector<double> times, double q) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  return times[static_cast<std::size_t>(q * static_cast<double>(times.size() - 1))];
}

// The number field `name` ("VmRSS:", "Threads:") of process `pid`'s /proc status; 0 when it is gone.
inline double StatusNumber(pid_t pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) == 0) return std::stod(line.substr(name.size()));
  }
  return 0;
}

// The resident memory of process `pid` (this one by default) in MB; 0 when it is gone.
inline double ResidentMegabytes(pid_t pid = ::getpid()) { return StatusNumber(pid, "VmRSS:") / 1024; }

// The threads of process `pid`; 0 when it is gone.
inline int ProcessThreads(pid_t pid) { return static_cast<int>(StatusNumber(pid, "Threads:")); }

// The processor time process `pid` has used so far (user and system), in seconds; 0 when it is gone.
inline double ProcessorSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t after_name = text.rfind(')');
  if (after_name == std::string::npos) return 0;
  std::istringstream fields(text.substr(after_name + 2));
  std::string field;
  double user = 0, system = 0;
  for (int number = 3; fields >> field; ++number) {  // field 3 is the state
    if (number == 14) user = std::stod(field);
    if (number == 15) {
      system = std::stod(field);
      break;
    }
  }
  return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The open descriptors of process `pid`; 0 when it is gone.
inline int OpenDescriptors(pid_t pid) {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error), end;
       !error && entry != end; entry.increment(error))
    ++count;
  return count;
}

// Two usable processors of this process, the first at or after `from`, as a set to pin a server
// to, and their names ("2,3"); none when fewer than two are usable from there.
struct ProcessorPair {
  cpu_set_t set;
  std::string names;
};
inline std::optional<ProcessorPair> UsablePair(int from) {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  ::sched_getaffinity(0, sizeof usable, &usable);
  int first = std::max(from, 0);
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &usable)) ++first;
  int second = first + 1;
  while (second < CPU_SETSIZE && !CPU_ISSET(second, &usable)) ++second;
  if (second >= CPU_SETSIZE) return std::nullopt;
  ProcessorPair pair;
  CPU_ZERO(&pair.set);
  CPU_SET(first, &pair.set);
  CPU_SET(second, &pair.set);
  pair.names = std::to_string(first) + "," + std::to_string(second);
  return pair;
}

// The number of processors this process may run on.
inline int UsableProcessors() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  ::sched_getaffinity(0, sizeof usable, &usable);
  return CPU_COUNT(&usable);
}

// Pins this process (the threads it starts afterwards, an in-process server's too, inherit the
// CPUs) to `cpus` ("0-3" or "0,2,4", as taskset takes them); nothing when empty.
inline void PinTo(const std::string& cpus) {
  if (cpus.empty()) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  std::size_t at = 0;
  while (at < cpus.size()) {
    std::size_t end = cpus.find(',', at);
    if (end == std::string::npos) end = cpus.size();
    const std::string part = cpus.substr(at, end - at);
    const std::size_t dash = part.find('-');
    const int first = std::atoi(part.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(part.c_str() + dash + 1);
    for (int cpu = first; cpu <= last; ++cpu) CPU_SET(cpu, &set);
    at = end + 1;
  }
  sched_setaffinity(0, sizeof set, &set);
}

}  // namespace bench
