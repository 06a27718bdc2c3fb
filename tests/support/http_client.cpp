// tests/support/http_client.cpp: the test HTTP client (see http_client.h).
#include "support/http_client.h"

#include "platform/value/ascii.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testing_support {

// Speaks HTTP/1.1 over blocking loopback sockets. HttpConnection connects in its constructor;
// Write sends a request, Read takes one reply off the stream, and Send does the two in turn. Bytes
// received past the end of a reply stay in buffer_ for the next Read, so replies must be read in
// the order of their requests. Browser opens a connection for each request and carries only its
// cookie from one to the next: it adds the cookie to the headers before sending, and Keep picks up
// a new one from the reply.
std::string HttpReply::Header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (platform::SameIgnoringCase(key, name)) return value;
  }
  return {};
}

HttpConnection::HttpConnection(int port, const std::string& from) : port_(port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // Binding has to come before connect, which would otherwise choose the source address itself.
  // The port stays 0, so the system picks one. A destructor does not run when its constructor
  // throws, so the failures from here on close the socket first.
  if (!from.empty()) {
    sockaddr_in own{};
    own.sin_family = AF_INET;
    if (::inet_pton(AF_INET, from.c_str(), &own.sin_addr) != 1 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
      ::close(fd_);
      throw std::runtime_error("cannot connect from " + from);
    }
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    throw std::runtime_error("connect failed");
  }
}

HttpConnection::~HttpConnection() {
  if (fd_ >= 0) ::close(fd_);
}

void HttpConnection::Write(const std::string& method, const std::string& target,
                           const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body) {
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  // A POST without a body still says Content-Length: 0, which tells the server that no body
  // follows.
  if (!body.empty() || method == "POST") request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n" + body;
  std::size_t sent = 0;
  while (sent < request.size()) {
    // send may take only part of the request, so the loop goes on from what was sent. MSG_NOSIGNAL
    // turns a peer that has gone into an error return instead of a SIGPIPE, which by default ends
    // the process.
    ssize_t n = ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) throw std::runtime_error("send failed");
    sent += static_cast<std::size_t>(n);
  }
}

int HttpConnection::LocalPort() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return ntohs(address.sin_port);
}

void HttpConnection::SetReadLimit(std::chrono::milliseconds limit) {
  timeval wait{};
  // 1500 ms becomes 1 s and 500000 microseconds. The limit holds for each recv, and 0 means no
  // limit.
  wait.tv_sec = static_cast<time_t>(limit.count() / 1000);
  wait.tv_usec = static_cast<suseconds_t>(limit.count() % 1000 * 1000);
  ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

HttpReply HttpConnection::Send(const std::string& method, const std::string& target,
                               const std::vector<std::pair<std::string, std::string>>& headers,
                               const std::string& body) {
  Write(method, target, headers, body);
  return Read(method);
}

HttpReply HttpConnection::Read(const std::string& method) {
  auto fill = [this] {
    char chunk[16384];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) throw std::runtime_error("connection closed while reading the reply");
    buffer_.append(chunk, static_cast<std::size_t>(n));
  };
  std::size_t head_end;
  while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) fill();
  std::string head = buffer_.substr(0, head_end);
  buffer_.erase(0, head_end + 4);
  HttpReply reply;
  std::size_t line_end = head.find("\r\n");
  std::string status_line = head.substr(0, line_end);
  // "HTTP/1.1 200 OK" has its first space at 8, so the three characters from 9 give 200.
  reply.status = std::stoi(status_line.substr(status_line.find(' ') + 1, 3));
  std::size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
  while (pos < head.size()) {
    std::size_t end = head.find("\r\n", pos);
    if (end == std::string::npos) end = head.size();
    std::string line = head.substr(pos, end - pos);
    std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      std::size_t value_start = line.find_first_not_of(' ', colon + 1);
      reply.headers.emplace_back(line.substr(0, colon),
                                 value_start == std::string::npos ? "" : line.substr(value_start));
    }
    pos = end + 2;
  }
  std::string length = reply.Header("Content-Length");
  // Without a Content-Length the body is taken as empty.
  std::size_t size = length.empty() ? 0 : std::stoul(length);
  // A HEAD reply may state the length of a body it does not carry; waiting for those bytes would
  // block.
  if (method == "HEAD") size = 0;
  while (buffer_.size() < size) fill();
  reply.body = buffer_.substr(0, size);
  buffer_.erase(0, size);
  return reply;
}

// Shuts the connection down but leaves fd_ open, so its number cannot be reused while another
// thread still reads from it; the destructor closes it.
void HttpConnection::Leave() { ::shutdown(fd_, SHUT_RDWR); }

bool HttpConnection::ClosedByPeer() {
  // With a timeout of 0 poll returns at once. A readable socket may hold data or the end of the
  // stream; MSG_PEEK tells them apart without taking a byte from the next Read.
  pollfd poll_fd{fd_, POLLIN, 0};
  if (::poll(&poll_fd, 1, 0) <= 0) return false;
  char byte;
  return ::recv(fd_, &byte, 1, MSG_PEEK) == 0;
}

HttpReply HttpGet(int port, const std::string& target,
                  const std::vector<std::pair<std::string, std::string>>& headers) {
  HttpConnection connection(port);
  return connection.Get(target, headers);
}

void Browser::Keep(const HttpReply& reply) {
  for (const auto& [name, value] : reply.headers) {
    if (!platform::SameIgnoringCase(name, "Set-Cookie")) continue;
    // "id=7; path=/" is kept as "id=7"; of several Set-Cookie headers the last one stays.
    cookie_ = value.substr(0, value.find(';'));
  }
}

void Browser::PostAndLeave(const std::string& target, const std::string& form_body,
                           std::vector<std::pair<std::string, std::string>> headers) {
  if (!cookie_.empty()) headers.emplace_back("Cookie", cookie_);
  headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  // The connection closes on return, when its destructor runs; no reply is read, so cookie_ stays
  // as it was.
  HttpConnection connection(port_, from_);
  connection.Write("POST", target, headers, form_body);
}

HttpReply Browser::Get(const std::string& target, std::vector<std::pair<std::string, std::string>> headers) {
  if (!cookie_.empty()) headers.emplace_back("Cookie", cookie_);
  HttpConnection connection(port_, from_);
  HttpReply reply = connection.Get(target, headers);
  Keep(reply);
  return reply;
}

HttpReply Browser::Post(const std::string& target, const std::string& form_body,
                        std::vector<std::pair<std::string, std::string>> headers) {
  if (!cookie_.empty()) headers.emplace_back("Cookie", cookie_);
  headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  HttpConnection connection(port_, from_);
  HttpReply reply = connection.Send("POST", target, headers, form_body);
  Keep(reply);
  return reply;
}

}  // namespace testing_support
