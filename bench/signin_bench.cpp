// bench/signin_bench.cpp: full sign-ins per second over HTTP on loopback, with concurrent clients.
//
// Serves a copy of the site's sign-in templates over a fresh database (one member with an
// Argon2id password hash at the system's chosen cost) with the real host in-process. Each client
// runs full sign-ins on its own keep-alive connection: GET default.asp (form and session cookie),
// POST login.asp (credential check, the new session token, the redirect), GET the redirect target.
// Prints sign-ins per second and the median and 95th percentile time of one sign-in.
// Usage: signin_bench [site folder (default: site)] [clients (default: 8)] [seconds (default: 5)]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/installation.h"
#include "frame/page_rows.h"
#include "pages/page_table.h"
#include "platform/crypto/crypto.h"
#include "session/credentials.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

namespace fs = std::filesystem;

// One keep-alive connection that keeps the session cookie and the last Location header.
class Client {
 public:
  explicit Client(int port) : connection_(port) {}

  // Sends one request; returns the status.
  int Send(const std::string& method, const std::string& target, const std::string& body = {}) {
    std::vector<std::pair<std::string, std::string>> headers;
    if (!cookie_.empty()) headers.emplace_back("Cookie", cookie_);
    if (method == "POST") {
      headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
      headers.emplace_back("Referer", "http://127.0.0.1/default.asp");
    }
    const testing_support::HttpReply reply = connection_.Send(method, target, headers, body);
    const std::string cookie = reply.Header("Set-Cookie");
    if (!cookie.empty()) cookie_ = cookie.substr(0, cookie.find(';'));
    location_ = reply.Header("Location");
    return reply.status;
  }
  const std::string& Location() const { return location_; }

 private:
  testing_support::HttpConnection connection_;
  std::string cookie_;
  std::string location_;
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path source = argc > 1 ? argv[1] : "site";
  const int clients = argc > 2 ? std::atoi(argv[2]) : 8;
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 5;

  testing_support::FixtureSite site;
  const fs::path& root = site.Root();
  testing_support::CopySiteFiles(root, {"default.asp", "login.asp", "loggedin.asp"}, source);
  site.Execute(
      "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage, Password) "
      "VALUES ('pilot', 'Doe', 'Jane', 'Member', '_Eng', ?)",
      pelko::PasswordStoredForm("Cub Pilot"));
  std::ofstream(root / "pelko.conf") << "admin_password_hash = " << platform::HashPassword("unused") << "\n";
  pelko::UseInstallation({.settings_file = root / "pelko.conf"});
  auto server = std::make_unique<testing_support::SiteServer>(root, pelko::Pages());
  const int port = server->Port();

  // One hash on its own, for the cost per password check.
  const auto hash_start = std::chrono::steady_clock::now();
  pelko::PasswordAccepts(vb::Variant(pelko::PasswordStoredForm("x")), "X");
  const double hash_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - hash_start).count() / 2;

  std::atomic<bool> stop = false;
  std::atomic<int> failures = 0;
  std::mutex times_mutex;
  std::vector<double> times;
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&] {
      Client client(port);
      std::vector<double> mine;
      while (!stop) {
        const auto start = std::chrono::steady_clock::now();
        client.Send("GET", "/default.asp");
        const int status = client.Send("POST", "/login.asp", "ID=pilot&Password=cub+pilot&http_referer=default.asp_x");
        if (status != 302 || client.Location() != "home.asp?origin=login") ++failures;
        client.Send("GET", "/" + client.Location());
        mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      }
      std::lock_guard lock(times_mutex);
      times.insert(times.end(), mine.begin(), mine.end());
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  stop = true;
  for (std::thread& thread : threads) thread.join();
  server.reset();

  std::sort(times.begin(), times.end());
  const auto at = [&](double q) {
    return times.empty() ? 0.0 : times[static_cast<std::size_t>(q * (times.size() - 1))];
  };
  std::printf("password hash: Argon2id, ops limit %llu, memory %zu MiB; one check %.1f ms\n",
              platform::kPasswordHashOpsLimit, platform::kPasswordHashMemLimit / (1024 * 1024), hash_ms);
  std::printf("clients %d, %d s: %zu full sign-ins (form, post, redirect target), %.1f per second\n", clients, seconds,
              times.size(), times.size() / static_cast<double>(seconds));
  std::printf("one sign-in: median %.1f ms, 95th percentile %.1f ms; failed checks: %d\n", at(0.5), at(0.95),
              failures.load());
  return 0;
}
