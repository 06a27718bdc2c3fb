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

#include "platform/value/no_copy.h"

namespace host_test {

// A connection that sends whatever bytes a test gives and reads the status of the answer.
class RawConnection : private platform::NoCopy {
 public:
  // With `receive_buffer_bytes`, the socket takes at most about that much before the test reads.
  // `from`: the loopback address it comes from ("127.0.0.2", or "::1" to a server on "::";
  // "": the system's choice to 127.0.0.1).
  explicit RawConnection(int port, int receive_buffer_bytes = 0, const std::string& from = {}) {
    const bool v6 = from.find(':') != std::string::npos;
    fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (fd_ >= 0 && receive_buffer_bytes > 0) SetReceiveBuffer(receive_buffer_bytes);
    if (fd_ < 0 || (v6 ? !ConnectV6(port, from) : !ConnectV4(port, from))) {
      throw std::runtime_error("connect failed");
    }
  }
  ~RawConnection() { ::close(fd_); }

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
  std::string ReadToClose(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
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

  // The connection's own port (its end's, which the server sees as the peer's; IPv4).
  int LocalPort() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
  }
  // Whether the server has sent anything (an answer, or its close) that the test has not read.
  bool AnythingCame() { return Readable(0); }
  // Whether the server has closed the connection: an end of stream waits (after any answer).
  bool ClosedByPeer() {
    char byte = 0;
    return Readable(0) && ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }

 private:
  bool ConnectV4(int port, const std::string& from) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (!from.empty()) {
      if (::inet_pton(AF_INET, from.c_str(), &address.sin_addr) != 1 ||
          ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return false;
      }
    }
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  bool ConnectV6(int port, const std::string& from) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET6, from.c_str(), &address.sin6_addr) != 1) return false;
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  bool Readable(int timeout_ms) {
    pollfd poll_fd{fd_, POLLIN, 0};
    return ::poll(&poll_fd, 1, timeout_ms) > 0;
  }
  int fd_ = -1;
};

}  // namespace host_test
