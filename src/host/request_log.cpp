// src/host/request_log.cpp: the buffered request log (see request_log.h).
#include "host/request_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "platform/log/log_text.h"

namespace host {

namespace {
// Callers append lines to a shared string under the mutex, and one writer thread swaps that string
// out and writes it with the mutex released, so a slow descriptor holds up the writer rather than
// the callers. The writer runs when 64 KiB are waiting or 200 ms have passed, and a line that
// would take the buffer past 4 MiB is only counted. Destruction raises the stop flag and joins the
// writer, which empties the buffer first.
constexpr std::size_t kMaxBuffered = 4 * 1024 * 1024;
constexpr std::size_t kWakeAt = 64 * 1024;
constexpr auto kFlushEvery = std::chrono::milliseconds(200);
}  // namespace

RequestLog::RequestLog(RequestLogTarget target, const std::filesystem::path& file) : target_(target) {
  if (target_ == RequestLogTarget::kOff) return;
  if (target_ == RequestLogTarget::kFile) {
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0)
      throw std::runtime_error("the request log " + file.string() + " cannot be opened: " + std::strerror(errno));
  } else {
    fd_ = STDERR_FILENO;
  }
  // Started last, because Run uses fd_, and a failed open must throw with no thread running.
  writer_ = std::thread([this] { Run(); });
}

RequestLog::~RequestLog() {
  if (!writer_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  writer_.join();
  // Closed only after the join, since the writer uses fd_ until it returns.
  if (target_ == RequestLogTarget::kFile) ::close(fd_);
}

void RequestLog::Add(std::string_view raw) {
  if (!On()) return;
  const std::string line = platform::LogVisible(raw);  // a line of its own, as it reads
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (buffer_.size() + line.size() + 1 > kMaxBuffered) {
      ++dropped_;
      return;
    }
    buffer_.append(line);
    buffer_.push_back('\n');
    wake = buffer_.size() >= kWakeAt;
  }
  if (wake) wake_.notify_one();
}

void RequestLog::Run() {
  std::string text;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, kFlushEvery, [this] { return stopping_ || buffer_.size() >= kWakeAt; });
    text.clear();
    // Swapping keeps the locked step short and lets the two strings reuse each other's memory.
    text.swap(buffer_);
    if (dropped_ > 0) {
      text += "request log: " + std::to_string(dropped_) + " lines dropped (the log could not keep up)\n";
      dropped_ = 0;
    }
    const bool stop = stopping_;
    lock.unlock();
    WriteOut(text);
    lock.lock();
    // Lines added during the write get another round before the thread ends.
    if (stop && buffer_.empty()) return;
  }
}

void RequestLog::WriteOut(const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a log that cannot be written is not worth failing requests for
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace host
