// tests/support/guessing_flood.cpp: the clients of a guessing flood (see guessing_flood.h).
#include "support/guessing_flood.h"

#include <pthread.h>

#include <functional>
#include <stdexcept>

namespace testing_support {

// Reads the form and the Referer before the first thread starts; the clients then read both
// without a lock, so neither may change afterwards.
GuessingFlood::GuessingFlood(int port, const FloodShape& shape, const std::string& address_prefix,
                             const cpu_set_t* clients)
    : port_(port), shape_(shape) {
  Browser visitor(port_);
  const HttpReply page = visitor.Get("/default.asp");
  if (page.status != 200) throw std::runtime_error("the sign-in page answered " + std::to_string(page.status));
  form_ = ReadForm(page.body, "action=\"login.asp\"");
  form_.Set("Password", "guess");
  referer_ = visitor.Address("/default.asp");
  // Sized in full before any client runs, since each thread writes its own slot by number.
  open_.assign(static_cast<std::size_t>(shape_.addresses * shape_.clients_per_address), nullptr);
  for (int a = 0; a < shape_.addresses; ++a) {
    for (int c = 0; c < shape_.clients_per_address; ++c) {
      const bool pin = clients != nullptr;
      // The size is taken before the new thread is added, so it is the client's index in open_:
      // with two clients per address, the second address gets 2 and 3. The processor set is copied
      // because the thread may outlive the caller's.
      clients_.emplace_back([this, pin, set = pin ? *clients : cpu_set_t{}, number = clients_.size(),
                             from = address_prefix + std::to_string(a + 1)] {
        if (pin) ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
        Client(number, from);
      });
    }
  }
}

GuessingFlood::~GuessingFlood() { Stop(); }

// Setting stop_ and leaving the open connections under one lock means a client either is in open_
// by then or sees stop_ when it registers. A second call finds no threads left and does nothing
// more.
void GuessingFlood::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    for (HttpConnection* connection : open_) {
      if (connection != nullptr) connection->Leave();
    }
  }
  // Joined outside the lock, because a client needs the mutex to unregister before it can end.
  for (std::thread& client : clients_) client.join();
  clients_.clear();
}

void GuessingFlood::Client(std::size_t number, const std::string& from) {
  while (!stop_) {
    try {
      HttpConnection connection(port_, from);
      connection.SetReadLimit(shape_.read_limit);
      const auto registered = [&](HttpConnection* open) {
        const std::lock_guard lock(mutex_);
        open_[number] = open;
        if (stop_ && open != nullptr) connection.Leave();
      };
      registered(&connection);
      // Declared after the connection and so destroyed before it, on an exception too: Stop never
      // finds a pointer to a connection that is gone.
      struct Unregister {
        std::function<void(HttpConnection*)> registered;
        ~Unregister() { registered(nullptr); }
      } unregister{registered};
      do {
        // Each post fills in a copy, as form_ is shared by all the clients.
        ServedForm form = form_;
        // The atomic increment gives each post a number of its own, and counts it before it is
        // sent, even if it is then given up.
        const long post = ++posts_;
        form.Set("ID", shape_.id != nullptr ? std::string(shape_.id) : "x" + std::to_string(post));
        connection.Send("POST", "/" + form.action,
                        {{"Referer", referer_}, {"Content-Type", "application/x-www-form-urlencoded"}}, form.Body());
      } while (shape_.kept_alive && !stop_);
    } catch (const std::exception&) {
      // given up after the read limit, or closed by the server: a new connection
    }
  }
}

}  // namespace testing_support
