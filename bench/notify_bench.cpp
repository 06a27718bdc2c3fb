// bench/notify_bench.cpp: event_add_reply.asp with its insert notification, queued at once.
//
// Starts the page host in-process over a fresh database and a small SMTP sink on loopback, signs
// one browser in, and posts the new-event form again and again: once with MailComponent
// "ChilkatSmtpQ" (login check at the sink, then a file in the queue folder) and once with "MS CDONTS"
// (a file in the queue folder, for the local relay). Prints requests per second and the median time
// of one request for each. Measures and prints (`--smoke`: the short run of smoke.h).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame/installation.h"
#include "frame/page_rows.h"
#include "events/event_add_reply.h"
#include "platform/crypto/crypto.h"
#include "support/http_client.h"
#include "smoke.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRequests = 300;

using pelko::cevent_add_reply;
const pelko::PageEntry kPages[] = {PELKO_PAGE(event_add_reply, {.cross_site = {pelko::CrossSiteRule::kChangesOnPost}}),
                                   testing_support::kSignInHookPage};

int Listener(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(fd, 64);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

void Send(int fd, const std::string& text) { (void)!::write(fd, text.data(), text.size()); }

// A loopback SMTP server that takes every mail and keeps none.
class SmtpSink {
 public:
  SmtpSink() : fd_(Listener(port_)), thread_([this] { Accept(); }) {}
  ~SmtpSink() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  int Port() const { return port_; }
  int Mails() const { return mails_; }

 private:
  void Accept() {
    while (!stop_) {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      std::thread([this, client] { Serve(client); }).detach();
    }
  }
  void Serve(int client) {
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Send(client, "220 sink\r\n");
    std::string buffer;
    bool data = false;
    char chunk[4096];
    while (true) {
      const ssize_t got = ::read(client, chunk, sizeof chunk);
      if (got <= 0) break;
      buffer.append(chunk, static_cast<std::size_t>(got));
      std::size_t end;
      while ((end = buffer.find(data ? "\r\n.\r\n" : "\r\n")) != std::string::npos) {
        const std::string line = buffer.substr(0, end);
        buffer.erase(0, end + (data ? 5 : 2));
        if (data) {
          data = false;
          ++mails_;
          Send(client, "250 queued\r\n");
        } else if (line.starts_with("DATA")) {
          data = true;
          Send(client, "354 go on\r\n");
        } else if (line.starts_with("QUIT")) {
          Send(client, "221 bye\r\n");
          ::close(client);
          return;
        } else {
          Send(client, "250 ok\r\n");
        }
      }
    }
    ::close(client);
  }

  int port_ = 0;
  int fd_;
  std::atomic<bool> stop_{false};
  std::atomic<int> mails_{0};
  std::thread thread_;
};

// Posts the new-event form `requests` times with `component` as the mail component; counts the
// posts that were not answered 200 as failed in `run`.
void Measure(const char* component, const testing_support::FixtureSite& site, int port, const std::string& cookie,
             int requests, bench::SmokeRun& run) {
  site.Execute("UPDATE Program_Settings SET MailComponent = ?", std::string(component));
  // A colour the form offers, and a name of its own for each post: a name taken is refused.
  const auto body = [component](int n) {
    return "http_referer=event_add.asp_x&Event=Glider+" + std::string(component).substr(0, 2) + std::to_string(n) +
           "&Event_Color=%231F5FAD&Disable_Event=";
  };
  const std::vector<std::pair<std::string, std::string>> headers = {
      {"Cookie", cookie},
      {"Referer", "http://127.0.0.1:" + std::to_string(port) + "/event_add.asp"},
      {"Content-Type", "application/x-www-form-urlencoded"}};
  testing_support::HttpConnection connection(port);
  std::vector<double> times;
  int failures = 0;
  const auto start = Clock::now();
  for (int n = 0; n < requests; ++n) {
    const auto before = Clock::now();
    if (connection.Send("POST", "/event_add_reply.asp", headers, body(n)).status != 200) ++failures;
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(times.begin(), times.end());
  std::printf("%-12s %4d requests  %8.1f requests/s  median %6.2f ms  p90 %6.2f ms  failed %d\n", component, requests,
              requests / seconds, times[times.size() / 2], times[times.size() * 9 / 10], failures);
  if (failures > 0) run.Failed();
}

}  // namespace

int main(int argc, char** argv) {
  bench::SmokeRun run(argc, argv);
  const int requests = run.Rounds(kRequests);
  testing_support::FixtureSite site;
  const fs::path& root = site.Root();
  testing_support::CopySiteFiles(root, {"event_add_reply.asp"});
  testing_support::AddSignInHook(root);
  fs::create_directories(root / "mailqueue");

  SmtpSink sink;
  site.Execute(
      "INSERT INTO Users (Login_Id, UserGroup, UserLanguage, Email_1, InformOthersAbout) "
      "VALUES ('boss', 'Administrator', '_Eng', 'boss@club.test', '4')");
  site.Execute(
      "INSERT INTO Users (Login_Id, UserGroup, Email_1, InformMeAbout) VALUES "
      "('anna', 'Member', 'anna@club.test', '4'), ('bert', 'Member', 'bert@club.test', '4')");
  site.Execute("UPDATE Mail_Settings SET Menuitem3 = 'I'");
  site.Execute(
      "UPDATE Mail_Configuration SET SMTPHost = '127.0.0.1', SMTPPort = ?, FromAdress = 'club@club.test', "
      "AddTo = 'board@club.test', NoMailToActor = 1 WHERE MenuItemNumber = 3 AND SMTPHostNumber = 1",
      std::to_string(sink.Port()));
  platform::mail::MailSettings settings;
  settings.local_relay_port = sink.Port();
  settings.queue_dir = root / "mailqueue";
  settings.secret_key = platform::NewSecretKey();
  settings.timeout = std::chrono::seconds(5);
  pelko::UseInstallation({.mail = settings});

  const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(kPages)};
  testing_support::SiteServer server(root, registry);
  const int port = server.Port();

  testing_support::Browser browser(port);
  testing_support::SignInThroughHook(browser, "boss");
  const std::string cookie = browser.Cookie();
  std::printf("event_add_reply.asp, one browser, keep-alive, %d posts each (insert notification on)\n", requests);
  // Both ways queue each mail as a file, which the queue's worker sends (not running here).
  const auto queued = [&root] {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(root / "mailqueue")) files += entry.path().extension() == ".mail";
    return files;
  };
  for (const char* component : {"ChilkatSmtpQ", "MS CDONTS"}) {
    const int before = queued();
    Measure(component, site, port, cookie, requests, run);
    std::printf("%-12s %d mails queued\n", "", queued() - before);
    if (queued() - before < requests) run.Failed();
  }
  return run.Status();
}
