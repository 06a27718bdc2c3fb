// tests/host/raw_connection.h: a client socket that sends whatever bytes a test gives and reads
// the answer as bytes, for the tests that look at the wire itself.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace host_test {

// A connection that sends whatever bytes a test gives and reads the status of the answer.
class RawConnection {
 public:
  // With `receive_buffer_bytes`, the socket takes at most about that much before the test reads.
  explicit RawConnection(int port, int receive_buffer_bytes = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ >= 0 && receive_buffer_bytes > 0) SetReceiveBuffer(receive_buffer_bytes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("connect failed");
    }
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  // Sends until done or the server stops taking bytes (it may answer and close midway).
  void Send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<std::size_t>(n);
    }
  }
  // Sends `bytes` in parts while the server has not answered; stops at its first answer byte.
  void SendUntilAnswered(const std::string& bytes, std::size_t part = 64 * 1024) {
    for (std::size_t at = 0; at < bytes.size() && !Readable(0); at += part) {
      const std::string piece = bytes.substr(at, part);
      if (::send(fd_, piece.data(), piece.size(), MSG_NOSIGNAL) <= 0) return;
    }
  }
  void SetReceiveBuffer(int bytes) { ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes); }
  // The whole answer up to the server's close (waits at most `limit`).
  std::string ReadToClose(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (!Readable(50)) continue;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  bool Readable(int timeout_ms) {
    pollfd poll_fd{fd_, POLLIN, 0};
    return ::poll(&poll_fd, 1, timeout_ms) > 0;
  }
  int fd_ = -1;
};

}  // namespace host_test
