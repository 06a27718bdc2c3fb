// src/platform/log/event_log.cpp: the server's event log and its sink.
#include "platform/log/event_log.h"

#include <iostream>
#include <mutex>

namespace platform {
namespace {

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
  std::string clean;
  clean.reserve(line.size());
  for (const char c : line) clean += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
  EventLog& log = TheLog();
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
