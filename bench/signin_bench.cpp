// bench/signin_bench.cpp: full sign-ins per second over HTTP on loopback, with concurrent clients.
//
// Serves a copy of the site's sign-in templates over a fresh database (one member with an
// Argon2id password hash at the system's chosen cost) with the real host in-process. Each client
// runs full sign-ins on its own keep-alive connection: GET default.asp (form and session cookie),
// POST login.asp (credential check, the new session token, the redirect), GET the redirect target.
// Prints sign-ins per second and the median and 95th percentile time of one sign-in.
// Usage: signin_bench [site folder (default: site)] [clients (default: 8)] [seconds (default: 5)]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/data_model/schema.h"
#include "frame/data_model/seed.h"
#include "frame/page_registry.h"
#include "host/web_server.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "session/credentials.h"
#include "session/installation_access.h"

namespace {

namespace fs = std::filesystem;

// One keep-alive connection; replies are read by Content-Length.
class Client {
 public:
  explicit Client(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::exit(1);
  }
  ~Client() { ::close(fd_); }

  // Sends one request; returns the status and keeps the Set-Cookie and Location headers.
  int Send(const std::string& method, const std::string& target, const std::string& body = {}) {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!cookie_.empty()) request += "Cookie: " + cookie_ + "\r\n";
    if (method == "POST") {
      request += "Content-Type: application/x-www-form-urlencoded\r\nReferer: http://127.0.0.1/default.asp\r\n";
    }
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) < 0) return 0;
    std::size_t head_end;
    while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) Fill();
    const std::string head = buffer_.substr(0, head_end);
    std::size_t length = 0;
    location_.clear();
    std::size_t start = head.find("\r\n") + 2;
    while (start < head.size()) {
      std::size_t end = head.find("\r\n", start);
      if (end == std::string::npos) end = head.size();
      const std::string line = head.substr(start, end - start);
      const std::size_t colon = line.find(':');
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), ::tolower);
      std::string value = line.substr(colon + 2);
      if (name == "content-length") length = std::stoul(value);
      if (name == "set-cookie") cookie_ = value.substr(0, value.find(';'));
      if (name == "location") location_ = value;
      start = end + 2;
    }
    while (buffer_.size() < head_end + 4 + length) Fill();
    const int status = std::atoi(head.c_str() + 9);
    buffer_.erase(0, head_end + 4 + length);
    return status;
  }
  const std::string& Location() const { return location_; }

 private:
  void Fill() {
    char chunk[16384];
    const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) std::exit(2);
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
  int fd_ = -1;
  std::string buffer_;
  std::string cookie_;
  std::string location_;
};

}  // namespace

int main(int argc, char** argv) {
  const fs::path source = argc > 1 ? argv[1] : "site";
  const int clients = argc > 2 ? std::atoi(argv[2]) : 8;
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 5;

  std::string pattern = (fs::temp_directory_path() / "signin-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  fs::create_directories(root / "database");
  for (const char* page : {"default.asp", "login.asp", "loggedin.asp"}) fs::copy_file(source / page, root / page);
  fs::copy(source / "include", root / "include", fs::copy_options::recursive);
  {
    db::Connection connection;
    connection.OpenFile(root / "database" / "Reservation.mdb", true);
    data_model::CreateSchema(connection);
    data_model::SeedInitialData(connection);
    connection.Execute("INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage, Password) "
                       "VALUES ('pilot', 'Doe', 'Jane', 'Member', '_Eng', ?)",
                       pelko::PasswordStoredForm("Cub Pilot"));
    connection.Close();
  }
  std::ofstream(root / "pelko.conf") << "admin_password_hash = " << platform::HashPassword("unused") << "\n";
  pelko::UseInstallationSettingsFile(root / "pelko.conf");

  host::HostOptions options;
  options.site_dir = root;
  options.log_requests = false;
  host::WebServer server(options, frame::Pages());
  const int port = server.Bind();
  std::thread listener([&] { server.Listen(); });
  while (!server.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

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
  server.Stop();
  listener.join();
  fs::remove_all(root);

  std::sort(times.begin(), times.end());
  const auto at = [&](double q) { return times.empty() ? 0.0 : times[static_cast<std::size_t>(q * (times.size() - 1))]; };
  std::printf("password hash: Argon2id, ops limit %llu, memory %zu MiB; one check %.1f ms\n",
              platform::kPasswordHashOpsLimit, platform::kPasswordHashMemLimit / (1024 * 1024), hash_ms);
  std::printf("clients %d, %d s: %zu full sign-ins (form, post, redirect target), %.1f per second\n", clients, seconds,
              times.size(), times.size() / static_cast<double>(seconds));
  std::printf("one sign-in: median %.1f ms, 95th percentile %.1f ms; failed checks: %d\n", at(0.5), at(0.95),
              failures.load());
  return 0;
}
