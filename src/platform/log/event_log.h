// src/platform/log/event_log.h: the server's log of events worth an administrator's eye.
//
// Sign-in outcomes, refused requests and mail failures are written here, one line each, never
// with a password, each starting with its UTC time ("2026-03-25T14:05:09Z ").
// The line goes to the sink that `serve` sets once before it accepts requests (standard error
// when none is set). Client text in a line is written by LogQuoted (log_text.h), and every line
// passes LogVisible, so that no value can forge a line of its own or read as another.
// Layer: platform (Tessel).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

using EventLogSink = std::function<void(const std::string& line)>;

// Writes one line (without its end) to the sink.
void LogEvent(std::string_view line);
// Sets the sink; an empty one restores standard error. Set once at start-up, or by a test.
void SetEventLogSink(EventLogSink sink);

}  // namespace platform
