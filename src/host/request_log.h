// src/host/request_log.h: the host's request log, buffered and written off the request path.
//
// Add() appends one line to a buffer under a short lock; a thread of the log writes the buffer
// to standard error or to a file a few times a second. The buffer is bounded: lines beyond it
// are counted and reported as one line instead. Off: Add() does nothing. A line's client text is
// quoted by its writer (platform::LogQuoted) and every line passes platform::LogVisible, so that
// none breaks or reads as another. Layer: host (Tessel).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/value/no_copy.h"

namespace host {

enum class RequestLogTarget { kOff, kStderr, kFile };

class RequestLog : private platform::NoCopy {
 public:
  // Raises std::runtime_error when the file cannot be opened for appending.
  RequestLog(RequestLogTarget target, const std::filesystem::path& file);
  ~RequestLog();  // writes what is buffered

  bool On() const { return target_ != RequestLogTarget::kOff; }
  void Add(std::string_view line);

 private:
  void Run();
  void WriteOut(const std::string& text);

  const RequestLogTarget target_;
  int fd_ = -1;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string buffer_;
  std::size_t dropped_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace host
