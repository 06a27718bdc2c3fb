// tests/support/guessing_flood.h: `GuessingFlood`, clients posting wrong passwords to a host's
// sign-in from many loopback addresses, for the flood tests and the flood benchmark.
//
// Each client posts the served sign-in form (read once from default.asp, with its Referer) for an
// id of its own each time ("x" and a number, so that every post is checked and hashed), or for the
// shape's one id (a member's, however spelled), from its
// address ("<prefix>1", "<prefix>2", ...), on one kept-alive connection or a new connection a post.
// A client gives up a post after the read limit and posts anew on a new connection. The clients
// run on threads of their own from construction until Stop (which closes every connection at
// once, as an attack that ends) or the end of the object.
#pragma once

#include <sched.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/http_client.h"
#include "support/served_form.h"
#include "platform/value/no_copy.h"

namespace testing_support {

struct FloodShape {
  const char* what;
  int addresses;
  int clients_per_address;
  std::chrono::milliseconds read_limit;  // a client gives up its post after it
  bool kept_alive;                       // a client posts again on the same connection
  const char* id = nullptr;              // every post's id; null: one of its own each time
};

class GuessingFlood : private platform::NoCopy {
 public:
  // `clients`: the processors the clients run on (null: those of the caller).
  GuessingFlood(int port, const FloodShape& shape, const std::string& address_prefix,
                const cpu_set_t* clients = nullptr);
  ~GuessingFlood();

  // Ends every client and its connection at once and joins them.
  void Stop();
  // The posts sent so far.
  long Posts() const { return posts_; }

 private:
  void Client(std::size_t number, const std::string& from);

  const int port_;
  const FloodShape shape_;
  ServedForm form_;
  std::string referer_;
  std::atomic<bool> stop_ = false;
  std::atomic<long> posts_ = 0;
  std::mutex mutex_;
  std::vector<HttpConnection*> open_;  // each client's connection now (null: none)
  std::vector<std::thread> clients_;
};

}  // namespace testing_support
