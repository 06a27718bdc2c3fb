// bench/frame_bench.cpp: request rate and time per page of the framed message pages over HTTP.
//
// Makes a site in a temporary folder (new database with its initial rows and one member, the
// message page templates with their includes and style sheets), starts the page host in-process
// on a loopback port and signs sessions in through the test sign-in hook. Then it loads a mix of
// view_denied.asp and record_not_found.asp?what=user with concurrent keep-alive clients, each on
// its own signed-in session, and the same mix of bytes as static files; prints both rates, their
// ratio, the clients' median latency and the host's median time per page (from its request log).
// It also runs wrk (one session per wrk thread) when wrk is installed.
//
//   frame_bench [clients] [seconds]   HTTP figures (default 64 clients, 5 s per run)
//   frame_bench inprocess [count] [threads] [default]
//                                     `count` in-process page runs (no HTTP) on each of `threads`
//                                     threads (default 1), median time per page and pages/s; the
//                                     run to give a profiler (callgrind, perf); with "default" the
//                                     sign-in page default.asp on a session of its own instead
//   frame_bench nginx [rounds] [seconds] [clients] [server CPUs] [load CPUs] [compressed]
//                                     the signed-in view_denied.asp and the sign-in page
//                                     default.asp beside nginx serving the same bytes as static
//                                     files, in interleaved rounds (default 5 rounds of 3 s, 32
//                                     clients, servers on CPUs 2,3, clients on CPUs 4,5): rates,
//                                     ratio, p50 and p99, and the statements per page; with
//                                     "compressed" every request accepts gzip alone, so that both
//                                     answer gzip: nginx compresses each answer at level 1 (the
//                                     compared figure) and, for information, answers a gzipped
//                                     copy made beforehand (gzip_static)
//   frame_bench http [count] [clients] [default] [gzip]
//                                     `count` requests of the signed-in view_denied.asp (with
//                                     "default": default.asp) over HTTP from `clients` keep-alive
//                                     clients (default 4000 from 4): the run to give strace or a
//                                     profiler for the host's share of a page; with "gzip" every
//                                     request accepts gzip alone (the cost of compressing it)
// Measures and prints; never fails.
#include <arpa/inet.h>
#include <pthread.h>
#include <sched.h>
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
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/installation.h"
#include "frame/page_rows.h"
#include "frame/pages/record_not_found.h"
#include "frame/pages/view_denied.h"
#include "host/application.h"
#include "host/compression.h"
#include "host/page_object.h"
#include "host/response.h"
#include "host/scripting_context.h"
#include "host/server_object.h"
#include "host/session.h"
#include "host/template.h"
#include "nginx.h"
#include "pages/page_table.h"
#include "session/default.h"
#include "platform/db/connection.h"
#include "platform/value/ascii.h"
#include "support/nginx_proxy.h"
#include "support/page_runner.h"
#include "support/site_server.h"
#include "wrk.h"
#include "platform/value/no_copy.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pelko::cdefault;
using pelko::crecord_not_found;
using pelko::cview_denied;

const pelko::PageEntry kPages[] = {
    PELKO_PAGE(view_denied, {}),
    PELKO_PAGE(record_not_found, {}),
    PELKO_PAGE(default, {}),
    testing_support::kSignInHookPage,
};

// The mix: each client alternates between these.
const char* const kPageTargets[] = {"/view_denied.asp", "/record_not_found.asp?what=user"};
const char* const kStaticTargets[] = {"/images/view_denied.html", "/images/record_not_found.html"};

// ---- The site ----

class BenchSite {
 public:
  BenchSite() {
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage) "
        "VALUES ('member', 'Doe', 'Jane', 'Member', '_Eng')");
    testing_support::CopySiteFiles(site_.Root(), {"view_denied.asp", "record_not_found.asp", "default.asp"});
    testing_support::AddSignInHook(site_.Root());
  }
  const fs::path& Root() const { return site_.Root(); }

 private:
  testing_support::FixtureSite site_;
};

// ---- A minimal keep-alive HTTP/1.1 client ----

struct Reply {
  int status = 0;
  std::string headers;
  std::string body;
  std::string Header(std::string_view name) const {
    const std::string lower_headers = platform::AsciiLower(headers);
    const std::string lower_name = platform::AsciiLower(name);
    std::size_t at = lower_headers.find("\r\n" + lower_name + ":");
    if (at == std::string::npos) return {};
    at += 3 + lower_name.size();
    std::size_t end = headers.find("\r\n", at);
    std::string value = headers.substr(at, end - at);
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    return value;
  }
};

class Connection : private platform::NoCopy {
 public:
  // `accept_encoding`: the Accept-Encoding header each request sends (none when empty).
  explicit Connection(int port, std::string accept_encoding = {})
      : port_(port), accept_encoding_(std::move(accept_encoding)) {}
  ~Connection() { CloseSocket(); }

  // One GET on the kept connection (reconnects when the server closed it); nullopt on failure.
  std::optional<Reply> Get(const std::string& target, const std::string& cookie) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd_ < 0 && !Open()) return std::nullopt;
      std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n";
      if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
      if (!accept_encoding_.empty()) request += "Accept-Encoding: " + accept_encoding_ + "\r\n";
      request += "\r\n";
      if (SendAll(request)) {
        if (auto reply = ReadReply()) return reply;
      }
      CloseSocket();
    }
    return std::nullopt;
  }

 private:
  bool Open() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      CloseSocket();
      return false;
    }
    buffer_.clear();
    return true;
  }
  void CloseSocket() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool SendAll(const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
      ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  bool Fill() {
    char chunk[16384];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  std::optional<Reply> ReadReply() {
    std::size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!Fill()) return std::nullopt;
    }
    Reply reply;
    reply.headers = buffer_.substr(0, end + 2);
    buffer_.erase(0, end + 4);
    if (reply.headers.size() < 12) return std::nullopt;
    reply.status = std::atoi(reply.headers.c_str() + 9);
    if (platform::AsciiLower(reply.Header("Transfer-Encoding")) == "chunked") {
      if (!ReadChunks(reply.body)) return std::nullopt;
    } else {
      const std::string length_text = reply.Header("Content-Length");
      const std::size_t length = length_text.empty() ? 0 : std::stoul(length_text);
      if (!Take(length, reply.body)) return std::nullopt;
    }
    if (reply.Header("Connection") == "close") CloseSocket();
    return reply;
  }
  // The next `length` bytes of the stream.
  bool Take(std::size_t length, std::string& into) {
    while (buffer_.size() < length) {
      if (!Fill()) return false;
    }
    into.append(buffer_, 0, length);
    buffer_.erase(0, length);
    return true;
  }
  // A chunked body (nginx compressing as it sends): size lines and chunks up to the empty chunk.
  bool ReadChunks(std::string& body) {
    for (;;) {
      std::size_t end;
      while ((end = buffer_.find("\r\n")) == std::string::npos) {
        if (!Fill()) return false;
      }
      const std::size_t size = std::stoul(buffer_.substr(0, end), nullptr, 16);
      buffer_.erase(0, end + 2);
      std::string crlf;
      if (size == 0) return Take(2, crlf);  // no trailer fields: the blank line
      if (!Take(size, body) || !Take(2, crlf)) return false;
    }
  }

  int port_;
  std::string accept_encoding_;
  int fd_ = -1;
  std::string buffer_;
};

// "PelkoSession=<token>" of a new signed-in session.
std::string SignIn(int port) {
  Connection connection(port);
  auto reply = connection.Get("/test_signin.asp?user=member", "");
  if (!reply || reply->status != 200) return {};
  std::string cookie = reply->Header("Set-Cookie");
  return cookie.substr(0, cookie.find(';'));
}

// ---- Load ----

struct LoadResult {
  double rate = 0;       // completed requests per second
  double median_ms = 0;  // clients' median latency
  long failures = 0;     // failed or not-200 replies
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Lets the started client threads run for `seconds` (they wait for `go` and end at `stop`);
// returns the time they ran.
double RunClients(std::vector<std::thread>& threads, std::atomic<bool>& go, std::atomic<bool>& stop, double seconds) {
  const auto started = Clock::now();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (std::thread& thread : threads) thread.join();
  return std::chrono::duration<double>(Clock::now() - started).count();
}

// `clients` threads, each on its own keep-alive connection and its own cookie, alternating the
// two targets, for `seconds`.
LoadResult Load(int port, const char* const (&targets)[2], const std::vector<std::string>& cookies, int clients,
                double seconds) {
  std::atomic<bool> go{false};
  std::atomic<bool> stop{false};
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
  std::vector<long> failures(static_cast<std::size_t>(clients), 0);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      Connection connection(port);
      const std::string cookie =
          cookies.empty() ? std::string() : cookies[static_cast<std::size_t>(c) % cookies.size()];
      auto& mine = latencies[static_cast<std::size_t>(c)];
      mine.reserve(200000);
      while (!go) std::this_thread::yield();
      for (unsigned n = static_cast<unsigned>(c); !stop; ++n) {
        const auto started = Clock::now();
        auto reply = connection.Get(targets[n % 2], cookie);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (!reply || reply->status != 200) {
          if (failures[static_cast<std::size_t>(c)]++ == 0) {
            const std::string what = reply ? "status " + std::to_string(reply->status) : "no reply";
            std::printf("  %s: %s\n", targets[n % 2], what.c_str());
          }
          continue;
        }
        mine.push_back(ms);
      }
    });
  }
  const double elapsed = RunClients(threads, go, stop, seconds);
  std::vector<double> all;
  LoadResult result;
  for (int c = 0; c < clients; ++c) {
    all.insert(all.end(), latencies[static_cast<std::size_t>(c)].begin(), latencies[static_cast<std::size_t>(c)].end());
    result.failures += failures[static_cast<std::size_t>(c)];
  }
  result.rate = static_cast<double>(all.size()) / elapsed;
  result.median_ms = Median(std::move(all));
  return result;
}

// ---- wrk ----

bool HaveWrk() { return std::system("command -v wrk > /dev/null 2>&1") == 0; }

// wrk alternating the two targets; cookie k goes to wrk thread k (one session per wrk thread).
double WrkRate(int port, const char* const (&targets)[2], const std::vector<std::string>& cookies,
               const fs::path& script_file, int threads, int connections) {
  std::ofstream script(script_file);
  script << "local cookies = {";
  for (const std::string& cookie : cookies) script << "\"" << cookie << "\",";
  script << "}\nlocal counter = 0\n"
            "function setup(thread)\n  counter = counter + 1\n  thread:set(\"id\", counter)\nend\n"
            "function init(args)\n  n = 0\n  if #cookies > 0 then wrk.headers[\"Cookie\"] = cookies[((id - 1) % "
            "#cookies) + 1] end\nend\n"
            "function request()\n  n = n + 1\n  if n % 2 == 0 then return wrk.format(nil, \""
         << targets[0] << "\") end\n  return wrk.format(nil, \"" << targets[1] << "\")\nend\n";
  script.close();
  const std::string command = "wrk -t" + std::to_string(threads) + " -c" + std::to_string(connections) + " -d5s -s " +
                              script_file.string() + " http://127.0.0.1:" + std::to_string(port) + "/";
  return bench::WrkRequestsPerSecond(command);
}

// ---- The host ----

// Standard error goes to `file` while this lives (the host logs there).
class StderrTo : private platform::NoCopy {
 public:
  explicit StderrTo(const fs::path& file) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    file_ = std::fopen(file.c_str(), "w");
    if (saved_ >= 0 && file_ != nullptr) ::dup2(::fileno(file_), 2);
  }
  ~StderrTo() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
    if (file_ != nullptr) std::fclose(file_);
  }

 private:
  int saved_ = -1;
  FILE* file_ = nullptr;
};

// The host's median time per page from its request log lines "GET /x.asp 200 0.4ms" in `log`.
std::optional<double> HostMedian(const fs::path& log, std::string_view suffix) {
  std::ifstream in(log);
  std::string line;
  std::vector<double> times;
  while (std::getline(in, line)) {
    if (!line.starts_with("GET /") || !line.ends_with("ms")) continue;
    std::istringstream words(line);
    std::string method, path, status, time;
    words >> method >> path >> status >> time;
    if (status != "200" || !path.ends_with(suffix)) continue;
    times.push_back(std::stod(time.substr(0, time.size() - 2)));
  }
  if (times.empty()) return std::nullopt;
  return Median(std::move(times));
}

int RunHttp(int clients, double seconds) {
  BenchSite site;
  const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(kPages)};

  std::vector<std::string> cookies;
  {
    testing_support::SiteServer host(site.Root(), registry);
    const int port = host.Port();
    for (int c = 0; c < clients; ++c) {
      std::string cookie = SignIn(port);
      if (cookie.empty()) {
        std::puts("sign-in failed; nothing measured");
        return 0;
      }
      cookies.push_back(cookie);
    }
    // The static copies: exactly the bytes each page sends.
    Connection connection(port);
    std::size_t page_bytes[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      auto reply = connection.Get(kPageTargets[k], cookies.front());
      if (!reply || reply->status != 200) {
        std::printf("%s answered %d; nothing measured\n", kPageTargets[k], reply ? reply->status : 0);
        return 0;
      }
      page_bytes[k] = reply->body.size();
      std::ofstream(site.Root() / fs::path(kStaticTargets[k]).relative_path(), std::ios::binary) << reply->body;
    }
    std::printf("pages: view_denied.asp %zu bytes, record_not_found.asp?what=user %zu bytes; static copies alike\n",
                page_bytes[0], page_bytes[1]);
    std::printf("%d keep-alive clients, one signed-in session each, %.0f s per run, %u cores\n", clients, seconds,
                std::thread::hardware_concurrency());

    const LoadResult pages = Load(port, kPageTargets, cookies, clients, seconds);
    const LoadResult statics = Load(port, kStaticTargets, {}, clients, seconds);
    std::printf("framed pages: %10.0f requests/s  client median %.3f ms  failures %ld\n", pages.rate, pages.median_ms,
                pages.failures);
    std::printf("static files: %10.0f requests/s  client median %.3f ms  failures %ld\n", statics.rate,
                statics.median_ms, statics.failures);
    std::printf("ratio page/static: %.3f\n", statics.rate > 0 ? pages.rate / statics.rate : 0.0);

    if (HaveWrk()) {
      const fs::path script = site.Root() / "mix.lua";
      const int wrk_threads = 4;
      const std::vector<std::string> wrk_cookies(cookies.begin(), cookies.begin() + std::min(clients, wrk_threads));
      const double wrk_pages = WrkRate(port, kPageTargets, wrk_cookies, script, wrk_threads, clients);
      const double wrk_statics = WrkRate(port, kStaticTargets, {}, script, wrk_threads, clients);
      std::printf("wrk -t%d -c%d -d5s (one session per wrk thread): pages %.0f/s, static %.0f/s, ratio %.3f\n",
                  wrk_threads, clients, wrk_pages, wrk_statics, wrk_statics > 0 ? wrk_pages / wrk_statics : 0.0);
    }
  }

  // The host's own timing: a second host with its request log on (standard error to a file),
  // first under the full load, then with one client.
  StderrTo setup_log(site.Root() / "host-setup.log");
  testing_support::SiteServer host(site.Root(), registry, host::HostOptions{});  // request log on
  std::vector<std::string> logged_cookies;
  for (int c = 0; c < clients; ++c) logged_cookies.push_back(SignIn(host.Port()));
  const auto logged_run = [&](const char* name, int run_clients, double run_seconds) {
    const fs::path log = site.Root() / name;
    {
      StderrTo run_log(log);
      Load(host.Port(), kPageTargets, logged_cookies, run_clients, run_seconds);
    }
    std::printf(
        "host log median time per page, %2d client(s) (log steps of 0.1 ms): view_denied %.1f ms, "
        "record_not_found %.1f ms\n",
        run_clients, HostMedian(log, "view_denied.asp").value_or(0),
        HostMedian(log, "record_not_found.asp").value_or(0));
  };
  logged_run("host-load.log", clients, std::min(seconds, 2.0));
  logged_run("host-single.log", 1, 1.0);
  return 0;
}

// ---- In-process runs (no HTTP): the profiler's run ----

int RunInProcess(int count, int threads, bool sign_in_page) {
  BenchSite site;
  const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(kPages)};
  auto application = std::make_shared<host::Application>();
  auto server = std::make_shared<host::Server>(site.Root());  // the host shares one per page folder
  struct Target {
    const char* file;
    const char* query_name;
    const char* query_value;
    platform::Kept<host::Template> page_template;
  };
  Target targets[] = {{"view_denied.asp", nullptr, nullptr, {}}, {"record_not_found.asp", "what", "user", {}}};
  if (sign_in_page) targets[0] = targets[1] = {"default.asp", nullptr, nullptr, {}};
  for (Target& target : targets) {
    target.page_template = platform::Kept<host::Template>(
        std::make_shared<const host::Template>(host::Template::Load(site.Root() / target.file, site.Root())));
  }

  // Each thread runs `count` pages on a session of its own (a session serves one request at a time).
  struct Results {
    std::vector<double> times[2];
    std::size_t bytes[2] = {0, 0};
    long failures = 0;
  };
  std::vector<Results> results(static_cast<std::size_t>(threads));
  const auto run = [&](int thread) {
    Results& mine = results[static_cast<std::size_t>(thread)];
    host::ValueMap values;
    if (!sign_in_page) {
      values.Set("isLoggedIn", vb::Variant(true));
      values.Set("User_ID", vb::Variant("member"));
      values.Set("UserName", vb::Variant("Doe, Jane"));
      values.Set("UserLanguage", vb::Variant("_Eng"));
    }
    auto session = std::make_shared<host::Session>(thread + 1, values);
    for (int n = 0; n < count; ++n) {
      Target& target = targets[n % 2];
      const auto started = Clock::now();
      host::RequestData data;
      data.script_name = std::string("/") + target.file;
      data.path_translated = (site.Root() / target.file).string();
      if (target.query_name) {
        data.query = {{target.query_name, target.query_value}};
        data.query_string = std::string(target.query_name) + "=" + target.query_value;
      }
      auto response = std::make_shared<host::Response>(target.page_template);
      auto context = std::make_shared<host::ScriptingContext>(std::make_shared<host::Request>(std::move(data)),
                                                              response, session, application, server);
      try {
        std::unique_ptr<host::PageObject> page = registry.Create(target.page_template->ProgId());
        host::ExecutePage(*page, target.page_template->ExecMethod(), *context);
      } catch (const std::exception& error) {
        if (mine.failures++ == 0) std::printf("page failed: %s\n", error.what());
      }
      mine.times[n % 2].push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
      mine.bytes[n % 2] = response->Body().size();
    }
  };
  const auto started = Clock::now();
  if (threads == 1) {
    run(0);
  } else {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(run, t);
    for (std::thread& thread : pool) thread.join();
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  std::vector<double> all[2];
  long failures = 0;
  for (const Results& mine : results) {
    for (int k = 0; k < 2; ++k) all[k].insert(all[k].end(), mine.times[k].begin(), mine.times[k].end());
    failures += mine.failures;
  }
  std::printf(
      "%d in-process runs on %d thread(s): %s median %.1f us (%zu bytes), %s median %.1f us (%zu bytes), "
      "%.0f pages/s, failures %ld\n",
      count * threads, threads, targets[0].file, Median(all[0]), results[0].bytes[0], targets[1].file, Median(all[1]),
      results[0].bytes[1], count * threads / elapsed, failures);
  return 0;
}

// ---- Beside nginx: pinned CPUs, interleaved rounds, percentiles ----

constexpr std::size_t kSessions = 64;

std::vector<int> CpuList(const std::string& text) {
  std::vector<int> cpus;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    if (!item.empty()) cpus.push_back(std::atoi(item.c_str()));
  }
  return cpus;
}

std::string CpuText(const std::vector<int>& cpus) {
  std::string text;
  for (const int cpu : cpus) text += (text.empty() ? "" : ",") + std::to_string(cpu);
  return text;
}

// Binds the calling thread (and the threads it starts afterwards) to `cpus`.
void PinThisThread(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int cpu : cpus) CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

struct RoundResult {
  double rate = 0;
  std::vector<double> latencies_ms;
  long failures = 0;
};

// `clients` keep-alive clients on `target` for `seconds`. Client c takes the sessions c,
// c + clients, c + 2 clients, ... in turn, so no two clients share a session (with more clients
// than sessions, client c keeps session c modulo their number); no cookie when `sessions` is
// empty.
RoundResult Round(int port, const std::string& target, const std::vector<std::string>& sessions, int clients,
                  double seconds, const std::string& accept_encoding) {
  std::atomic<bool> go{false};
  std::atomic<bool> stop{false};
  std::vector<RoundResult> per_client(static_cast<std::size_t>(clients));
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      Connection connection(port, accept_encoding);
      RoundResult& mine = per_client[static_cast<std::size_t>(c)];
      mine.latencies_ms.reserve(100000);
      const std::size_t turns = sessions.empty() ? 1 : std::max<std::size_t>(1, sessions.size() / clients);
      while (!go) std::this_thread::yield();
      for (std::size_t n = 0; !stop; ++n) {
        std::string cookie;
        if (!sessions.empty())
          cookie = sessions[(static_cast<std::size_t>(c) + static_cast<std::size_t>(clients) * (n % turns)) %
                            sessions.size()];
        const auto started = Clock::now();
        auto reply = connection.Get(target, cookie);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        if (!reply || reply->status != 200) {
          if (mine.failures++ == 0)
            std::printf("  %s: %s\n", target.c_str(),
                        reply ? ("status " + std::to_string(reply->status)).c_str() : "no reply");
          continue;
        }
        mine.latencies_ms.push_back(ms);
      }
    });
  }
  const double elapsed = RunClients(threads, go, stop, seconds);
  RoundResult result;
  for (RoundResult& mine : per_client) {
    result.latencies_ms.insert(result.latencies_ms.end(), mine.latencies_ms.begin(), mine.latencies_ms.end());
    result.failures += mine.failures;
  }
  result.rate = static_cast<double>(result.latencies_ms.size()) / elapsed;
  return result;
}

double Percentile(std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0;
  return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(sorted.size())))];
}

// The rounds of one server and target: every round's rate and all latencies.
struct Series {
  std::string label;
  int port = 0;
  std::string target;
  const std::vector<std::string>* sessions = nullptr;
  std::vector<double> rates;
  std::vector<double> latencies_ms;
  long failures = 0;

  void Add(RoundResult round) {
    rates.push_back(round.rate);
    latencies_ms.insert(latencies_ms.end(), round.latencies_ms.begin(), round.latencies_ms.end());
    failures += round.failures;
  }
  double MedianRate() const { return Median(rates); }
  void Print() {
    std::sort(latencies_ms.begin(), latencies_ms.end());
    std::printf("%-34s median %9.0f requests/s   p50 %6.3f ms   p99 %6.3f ms   failures %ld\n", label.c_str(),
                MedianRate(), Percentile(latencies_ms, 0.50), Percentile(latencies_ms, 0.99), failures);
  }
};

// A new session's cookie, from the first answer of `target` without one.
std::string NewSession(int port, const std::string& target) {
  Connection connection(port);
  auto reply = connection.Get(target, "");
  if (!reply || reply->status != 200) return {};
  std::string cookie = reply->Header("Set-Cookie");
  return cookie.substr(0, cookie.find(';'));
}

// The site of the runs beside nginx and the counted runs: a fixture database with one member,
// the templates of view_denied.asp and default.asp, the sign-in hook, an empty settings file, and
// the library's page table with the hook's row.
class LibrarySite : private platform::NoCopy {
 public:
  LibrarySite() {
    site_.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, UserGroup, UserLanguage) "
        "VALUES ('member', 'Doe', 'Jane', 'Member', '_Eng')");
    testing_support::CopySiteFiles(site_.Root(), {"view_denied.asp", "default.asp"});
    testing_support::AddSignInHook(site_.Root());
    std::ofstream(site_.Root() / "pelko.conf") << "";
    pelko::UseInstallation({.settings_file = site_.Root() / "pelko.conf"});
  }
  ~LibrarySite() { pelko::UseInstallation({}); }

  const fs::path& Root() const { return site_.Root(); }
  fs::path DatabaseFile() const { return site_.DatabaseFile(); }
  const pelko::PageRegistry& Registry() const { return registry_; }

 private:
  static std::vector<pelko::PageEntry> LibraryPagesAndHook() {
    std::vector<pelko::PageEntry> entries(pelko::Pages().Entries().begin(), pelko::Pages().Entries().end());
    entries.push_back(testing_support::kSignInHookPage);
    return entries;
  }

  testing_support::FixtureSite site_;
  const std::vector<pelko::PageEntry> entries_ = LibraryPagesAndHook();
  const pelko::PageRegistry registry_{std::span<const pelko::PageEntry>(entries_)};
};

int RunBesideNginx(int rounds, double seconds, int clients, const std::vector<int>& server_cpus,
                   const std::vector<int>& load_cpus, bool compressed) {
  // Compressed: every request accepts gzip alone, so that the host and nginx answer the same coding.
  const std::string accept_encoding = compressed ? "gzip" : "";
  if (!bench::HaveNginx()) {
    std::puts("nginx not installed; nothing measured");
    return 0;
  }
  LibrarySite site;

  // The servers' threads start on the server CPUs; the clients' on the load CPUs.
  PinThisThread(server_cpus);
  auto host = std::make_unique<testing_support::SiteServer>(site.Root(), site.Registry());
  // nginx's workers run as another user: the static copies lie in a folder that all can read.
  const fs::path statics = fs::temp_directory_path() / ("frame_bench_static_" + std::to_string(::getpid()));
  fs::create_directories(statics);
  fs::permissions(statics, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  const int nginx_port = testing_support::FreeLoopbackPort();  // other runs may use any fixed one
  bench::Nginx nginx(statics, nginx_port, site.Root() / "nginx", server_cpus, compressed);
  PinThisThread(load_cpus);
  if (!nginx.Running()) {
    std::printf("nginx did not start on port %d; nothing measured\n", nginx_port);
    return 0;
  }
  const int port = host->Port();

  std::vector<std::string> signed_in;
  std::vector<std::string> signed_out;
  for (std::size_t k = 0; k < kSessions; ++k) {
    signed_in.push_back(SignIn(port));
    signed_out.push_back(NewSession(port, "/default.asp"));
    if (signed_in.back().empty() || signed_out.back().empty()) {
      std::puts("no session; nothing measured");
      return 0;
    }
  }
  // The static copies: exactly the bytes each page sends; and the statements each page runs.
  struct Page {
    const char* label;
    const char* target;
    const char* file;
    const std::vector<std::string>* sessions;
  } const pages[] = {{"view_denied.asp (signed in)", "/view_denied.asp", "view_denied.html", &signed_in},
                     {"default.asp (sign-in page)", "/default.asp", "default.html", &signed_out}};
  Connection connection(port);
  for (const Page& page : pages) {
    // Counted on the second request: the first reads the page's own texts, which later ones find kept.
    connection.Get(page.target, page.sessions->front());
    const long long before = db::StatementsStarted(site.DatabaseFile());
    auto reply = connection.Get(page.target, page.sessions->front());
    const long long statements = db::StatementsStarted(site.DatabaseFile()) - before;
    if (!reply || reply->status != 200) {
      std::printf("%s answered %d; nothing measured\n", page.target, reply ? reply->status : 0);
      return 0;
    }
    std::ofstream(statics / page.file, std::ios::binary) << reply->body;
    fs::permissions(statics / page.file, fs::perms::others_read, fs::perm_options::add);
    if (compressed) {  // the copy nginx answers below its gzip_static prefix
      const fs::path gzipped = statics / (std::string(page.file) + ".gz");
      std::ofstream(gzipped, std::ios::binary) << host::GzipCompress(reply->body, host::kGzipHighestLevel);
      fs::permissions(gzipped, fs::perms::others_read, fs::perm_options::add);
    }
    std::printf("%s: %zu bytes, %lld statements per request; nginx serves the same bytes as /%s\n", page.target,
                reply->body.size(), statements, page.file);
  }
  std::printf(
      "%d keep-alive clients over %zu sessions, %d rounds of %.1f s, interleaved; servers on CPUs %s, "
      "clients on CPUs %s; %s\n",
      clients, kSessions, rounds, seconds, CpuText(server_cpus).c_str(), CpuText(load_cpus).c_str(),
      compressed ? "compressed (Accept-Encoding: gzip; nginx compresses at level 1 as it sends)" : "uncompressed");
  if (compressed) {
    Connection probe(port, accept_encoding);
    Connection nginx_probe(nginx_port, accept_encoding);
    for (const Page& page : pages) {
      const auto reply = probe.Get(page.target, page.sessions->front());
      const auto fly = nginx_probe.Get(std::string("/") + page.file, "");
      const auto copy = nginx_probe.Get(bench::kGzipStaticPrefix + std::string(page.file), "");
      if (reply && fly && copy) {
        std::printf("%s on the wire: %zu bytes (%s); nginx level 1 %zu bytes (%s), gzip_static %zu bytes (%s)\n",
                    page.target, reply->body.size(), reply->Header("Content-Encoding").c_str(), fly->body.size(),
                    fly->Header("Content-Encoding").c_str(), copy->body.size(),
                    copy->Header("Content-Encoding").c_str());
      }
    }
  }

  // Pairs of the page and nginx's same bytes, compared; with compression, a third series each:
  // nginx's gzip_static, printed for information.
  const std::size_t group = compressed ? 3 : 2;
  std::vector<Series> series;
  for (const Page& page : pages) {
    series.push_back({page.label, port, page.target, page.sessions});
    series.push_back({compressed ? "nginx, same bytes, gzip level 1" : "nginx, same bytes", nginx_port,
                      std::string("/") + page.file, nullptr});
    if (compressed)
      series.push_back({"nginx, gzip_static copy", nginx_port, bench::kGzipStaticPrefix + std::string(page.file),
                        nullptr});
  }
  const std::vector<std::string> none;
  for (Series& one : series)
    Round(one.port, one.target, one.sessions ? *one.sessions : none, clients, 0.5, accept_encoding);  // warm-up
  for (int r = 0; r < rounds; ++r) {
    // Each group alternates which server goes first.
    for (std::size_t first = 0; first < series.size(); first += group) {
      for (std::size_t k = 0; k < group; ++k) {
        Series& one = series[first + (r % 2 == 0 ? k : group - 1 - k)];
        one.Add(Round(one.port, one.target, one.sessions ? *one.sessions : none, clients, seconds, accept_encoding));
      }
    }
    std::printf("round %d:", r + 1);
    for (std::size_t first = 0; first < series.size(); first += group) {
      std::printf("%s %.0f/s, nginx %.0f/s", first == 0 ? " view_denied" : "; default", series[first].rates.back(),
                  series[first + 1].rates.back());
      if (compressed) std::printf(", gzip_static %.0f/s", series[first + 2].rates.back());
    }
    std::printf("\n");
  }
  for (std::size_t first = 0; first < series.size(); first += group) {
    for (std::size_t k = 0; k < group; ++k) series[first + k].Print();
    const double nginx_rate = series[first + 1].MedianRate();
    std::printf("%-34s %.3f\n", "ratio page/nginx:", nginx_rate > 0 ? series[first].MedianRate() / nginx_rate : 0.0);
    if (compressed) {
      const double copy_rate = series[first + 2].MedianRate();
      std::printf("%-34s %.3f (for information)\n",
                  "ratio page/nginx gzip_static:", copy_rate > 0 ? series[first].MedianRate() / copy_rate : 0.0);
    }
  }
  host.reset();
  fs::remove_all(statics);
  return 0;
}

// ---- A counted run over HTTP: the run to give strace or a profiler ----

// `count` requests of the signed-in view_denied.asp (the sign-in page default.asp with
// `sign_in_page`), shared by `clients` keep-alive clients over 64 sessions; prints the time and
// the statements per request. Run it twice with different counts under strace -f -c or callgrind:
// the difference is the cost of the extra requests alone. With `gzip` each request accepts gzip.
int RunCounted(int count, int clients, bool sign_in_page, bool gzip) {
  LibrarySite site;
  testing_support::SiteServer host(site.Root(), site.Registry());
  const int port = host.Port();
  const std::string target = sign_in_page ? "/default.asp" : "/view_denied.asp";
  std::vector<std::string> sessions;
  for (std::size_t k = 0; k < kSessions; ++k) {
    sessions.push_back(sign_in_page ? NewSession(port, target) : SignIn(port));
    if (sessions.back().empty()) {
      std::puts("no session; nothing measured");
      return 0;
    }
  }
  std::atomic<long> failures = 0;
  const long long statements_before = db::StatementsStarted(site.DatabaseFile());
  const auto started = Clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      Connection connection(port, gzip ? "gzip" : "");
      for (int n = c; n < count; n += clients) {
        auto reply = connection.Get(target, sessions[static_cast<std::size_t>(n) % sessions.size()]);
        if (!reply || reply->status != 200) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const long long statements = db::StatementsStarted(site.DatabaseFile()) - statements_before;
  std::printf(
      "%d requests of %s%s from %d client(s): %.3f s, %.0f requests/s, %.2f statements per request, "
      "failures %ld\n",
      count, target.c_str(), gzip ? " (gzip)" : "", clients, seconds, count / seconds,
      static_cast<double>(statements) / count, failures.load());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc > 1 && std::string(argv[1]) == "nginx") {
      return RunBesideNginx(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5,
                            argc > 3 ? std::max(0.5, std::atof(argv[3])) : 3.0,
                            argc > 4 ? std::max(1, std::atoi(argv[4])) : 32, CpuList(argc > 5 ? argv[5] : "2,3"),
                            CpuList(argc > 6 ? argv[6] : "4,5"), argc > 7 && std::string(argv[7]) == "compressed");
    }
    if (argc > 1 && std::string(argv[1]) == "http") {
      const auto word = [&](std::string_view wanted) {
        return std::any_of(argv + std::min(argc, 4), argv + argc, [&](const char* given) { return given == wanted; });
      };
      return RunCounted(argc > 2 ? std::max(1, std::atoi(argv[2])) : 4000,
                        argc > 3 ? std::max(1, std::atoi(argv[3])) : 4, word("default"), word("gzip"));
    }
    if (argc > 1 && std::string(argv[1]) == "inprocess") {
      return RunInProcess(argc > 2 ? std::max(2, std::atoi(argv[2])) : 2000,
                          argc > 3 ? std::max(1, std::atoi(argv[3])) : 1,
                          argc > 4 && std::string(argv[4]) == "default");
    }
    const int clients = argc > 1 ? std::max(1, std::atoi(argv[1])) : 64;
    const double seconds = argc > 2 ? std::max(0.5, std::atof(argv[2])) : 5.0;
    return RunHttp(clients, seconds);
  } catch (const std::exception& error) {
    std::printf("frame_bench: %s; nothing more measured\n", error.what());
    return 0;
  }
}
