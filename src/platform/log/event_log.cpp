// src/platform/log/event_log.cpp: the server's event log and its sink.
#include "platform/log/event_log.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <mutex>

#include "platform/log/log_text.h"

namespace platform {
namespace {

// LogEvent puts the UTC time before a line, escapes it and hands it to the one sink, or to
// standard error while none is set. SetEventLogSink replaces that sink under the same mutex.
struct EventLog {
  std::mutex mutex;
  EventLogSink sink;
};

EventLog& TheLog() {
  static EventLog log;
  return log;
}

}  // namespace

void LogEvent(std::string_view line) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ ", &parts);
  const std::string clean = stamp + LogVisible(line);
  EventLog& log = TheLog();
  // Held while the sink runs, so lines never interleave; a sink must not call LogEvent itself.
  const std::lock_guard lock(log.mutex);
  if (log.sink) {
    log.sink(clean);
  } else {
    std::cerr << "pelko: " << clean << "\n";
  }
}

void SetEventLogSink(EventLogSink sink) {
  EventLog& log = TheLog();
  const std::lock_guard lock(log.mutex);
  log.sink = std::move(sink);
}

}  // namespace platform
