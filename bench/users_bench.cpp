// bench/users_bench.cpp: the user directory and the group rights editor over HTTP beside nginx serving the same bytes.
//
// Makes a fixture site with 2,000 users and serves it with the real host; a member whose group
// sees every user and every group signs in (eight sessions: wrk's requests take them in turn, so
// that no two requests in flight share one, as a session serves one request at a time). For each
// case (the directory as cards and as a list, both again with requests that accept gzip, one
// user's details, a letter, a search over every column, and the group editor) it saves the page's
// answer as a static file, then runs wrk on the page and on nginx serving that file in interleaved
// rounds, and prints the median rates and their ratio (nginx compresses at level 1 for a request
// that accepts gzip). The host and nginx run on the server CPUs, wrk on the client CPUs (taskset).
// Beside the ratio it prints the host's CPU time per page (this process's CPU time over the page's
// runs, per request served), which a shared machine disturbs less than the rates.
//
//   users_bench [seconds [case [rounds [server CPUs [client CPUs]]]]]
//       seconds per wrk run (default 4); only the cases whose name holds `case` ("" for all);
//       rounds (default 3); CPU lists as taskset takes them (default 2,3 and 4,5)
//   users_bench serve [server CPUs]
//       makes the same site and sessions, prints "port <n>" and one "cookie <c>" line per
//       session, and serves until its standard input ends, measuring nothing: so that one client
//       (bench/serve_ab.py) loads the hosts of two builds in alternated runs side by side; the
//       site holds the short pages too (the sign-in page default.asp, view_denied.asp).
// Measures and prints; never fails.
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "nginx.h"
#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/site_server.h"
#include "wrk.h"

namespace {

namespace fs = std::filesystem;
constexpr int kNginxPort = 18433;
constexpr int kThreads = 2;
constexpr int kConnections = 8;

void FillUsers(testing_support::FixtureSite& site, int count) {
  db::Connection connection = site.Connect();
  db::Transaction transaction = connection.BeginTransaction();
  const char* const last[] = {"Meier", "Berger", "Keller", "Brunner", "Schmid", "Roth", "Frei", "Gerber"};
  const char* const cities[] = {"Bern", "Thun", "Biel", "Zurich", "Basel"};
  for (int i = 0; i < count; ++i) {
    connection.Execute(
        "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, UserType, Address_1, "
        "Zip_Code, City, Phone_Private, Phone_Business, Email_1, URL_1, Notes) "
        "VALUES (?, ?, ?, '', 'Member', '_Eng', 'realuser', 'Hauptgasse 1', '3000', ?, '031 123 45 67', "
        "'031 765 43 21', ?, 'https://club.example', 'Pilot')",
        "user" + std::to_string(i), std::string(last[i % 8]) + std::to_string(i), "First" + std::to_string(i),
        cities[i % 5], "user" + std::to_string(i) + "@club.example");
  }
  connection.Execute(
      "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, UserType) "
      "VALUES ('member', 'Doe', 'Jane', '', 'Member', '_Eng', 'realuser')");
  connection.Execute("UPDATE Group_Rights SET Menuitem6 = 'VSUD', Menuitem7 = 'VSU' WHERE UserGroup = 'Member'");
  transaction.Commit();
}

// A CPU list as taskset takes it ("2,3" or "2-3").
std::vector<int> Cpus(const std::string& text) {
  std::vector<int> cpus;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    const std::size_t dash = item.find('-');
    const int first = std::atoi(item.c_str());
    const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
    for (int cpu = first; cpu <= last; ++cpu) cpus.push_back(cpu);
  }
  return cpus;
}

// Binds the calling thread (and the threads it starts afterwards) to `cpus`.
void PinThisThread(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (const int cpu : cpus) CPU_SET(cpu, &set);
  pthread_setaffinity_np(pthread_self(), sizeof set, &set);
}

// wrk's rate on `target`; the requests of each wrk thread take `cookies` in turn, and accept gzip with `gzip`.
double Rate(int port, const std::string& target, const std::vector<std::string>& cookies, const fs::path& script_file,
            double seconds, const std::string& client_cpus, bool gzip) {
  std::ofstream script(script_file);
  if (gzip) script << "wrk.headers[\"Accept-Encoding\"] = \"gzip\"\n";
  script << "local cookies = {";
  for (const std::string& cookie : cookies) script << "\"" << cookie << "\",";
  script << "}\nlocal n = 0\n"
            "function request()\n  n = n + 1\n  if #cookies > 0 then wrk.headers[\"Cookie\"] = cookies[(n % #cookies) "
            "+ 1] "
            // A page of the site opened from the site (the group editor is served to nothing else).
            "wrk.headers[\"Sec-Fetch-Site\"] = \"same-origin\" "
            "end\n  return wrk.format(nil, \""
         << target << "\")\nend\n";
  script.close();
  return bench::WrkRequestsPerSecond("taskset -c " + client_cpus + " wrk -t" + std::to_string(kThreads) + " -c" +
                                     std::to_string(kConnections) + " -d" + std::to_string(static_cast<int>(seconds)) +
                                     "s -s " + script_file.string() + " http://127.0.0.1:" + std::to_string(port) +
                                     "/");
}

// The CPU time (user and system) this process has used, in milliseconds.
double ProcessCpuMillis() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto millis = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000 + t.tv_usec / 1000.0; };
  return millis(usage.ru_utime) + millis(usage.ru_stime);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The fixture site with 2,000 users, the real host serving it on the server CPUs, and the eight
// signed-in sessions.
class DirectorySite {
 public:
  explicit DirectorySite(const std::string& server_cpus) {
    FillUsers(site_, 2000);
    testing_support::CopySiteFiles(site_.Root(),
                                   {"user_main.asp", "group_settings.asp", "default.asp", "view_denied.asp"});
    testing_support::AddSignInHook(site_.Root());
    PinThisThread(Cpus(server_cpus));  // the host's threads (and nginx's workers) start from here
    host_.emplace(site_.Root(), registry_);
    for (int k = 0; k < kConnections; ++k) {
      browsers_.emplace_back(host_->Port());
      testing_support::SignInThroughHook(browsers_.back(), "member");
      cookies_.push_back(browsers_.back().Cookie());
    }
  }

  testing_support::FixtureSite& Site() { return site_; }
  int Port() const { return host_->Port(); }
  testing_support::Browser& FirstBrowser() { return browsers_.front(); }
  const std::vector<std::string>& Cookies() const { return cookies_; }

 private:
  static std::vector<pelko::PageEntry> Entries() {
    std::vector<pelko::PageEntry> entries(pelko::Pages().Entries().begin(), pelko::Pages().Entries().end());
    entries.push_back(testing_support::kSignInHookPage);
    return entries;
  }

  testing_support::FixtureSite site_;
  const std::vector<pelko::PageEntry> entries_ = Entries();
  const pelko::PageRegistry registry_{std::span<const pelko::PageEntry>(entries_)};
  std::optional<testing_support::SiteServer> host_;
  std::vector<testing_support::Browser> browsers_;
  std::vector<std::string> cookies_;
};

// Serves the site until standard input ends; first prints its port and the sessions' cookies.
int Serve(const std::string& server_cpus) {
  DirectorySite directory(server_cpus);
  std::printf("port %d\n", directory.Port());
  for (const std::string& cookie : directory.Cookies()) std::printf("cookie %s\n", cookie.c_str());
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "serve") return Serve(argc > 2 ? argv[2] : "2,3");
  const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 4.0;
  const std::string only = argc > 2 ? argv[2] : "";
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const std::string server_cpus = argc > 4 ? argv[4] : "2,3";
  const std::string client_cpus = argc > 5 ? argv[5] : "4,5";
  if (!bench::HaveNginx() || std::system("command -v wrk > /dev/null 2>&1") != 0) {
    std::puts("nginx or wrk not installed; nothing measured");
    return 0;
  }
  DirectorySite directory(server_cpus);
  const fs::path statics = fs::temp_directory_path() / ("users_bench_static_" + std::to_string(::getpid()));
  fs::create_directories(statics);
  fs::permissions(statics, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  {
    bench::Nginx nginx(statics, kNginxPort, directory.Site().Root() / "nginx", Cpus(server_cpus), /*gzip=*/true);
    const std::vector<std::string>& cookies = directory.Cookies();
    db::Connection connection = directory.Site().Connect();
    const std::string some_id =
        connection.Execute("SELECT ID FROM Users WHERE Login_Id = 'user1000'").Field(0).ToText();
    struct Case {
      const char* name;
      std::string target;
      bool gzip = false;  // wrk accepts gzip from both servers (nginx compresses at level 1, bench/nginx.h)
    };
    const Case cases[] = {
        {"directory, cards", "/user_main.asp?format=card"},
        {"directory, list", "/user_main.asp?format=list"},
        {"directory, cards (gzip)", "/user_main.asp?format=card", true},
        {"directory, list (gzip)", "/user_main.asp?format=list", true},
        {"directory, details", "/user_main.asp?format=details&ID=" + some_id},
        {"directory, letter B (list)", "/user_main.asp?format=list&view=B"},
        {"directory, search All", "/user_main.asp?format=list&SearchWhere=All&SearchFor=keller"},
        {"group editor", "/group_settings.asp"},
    };
    std::printf("2000 users; taskset -c %s wrk -t%d -c%d -d%.0fs, %d interleaved rounds; host and nginx on CPUs %s\n",
                client_cpus.c_str(), kThreads, kConnections, seconds, rounds, server_cpus.c_str());
    std::printf("%-28s %8s %10s %10s %7s %11s\n", "case", "bytes", "page/s", "nginx/s", "ratio", "cpu ms/page");
    int n = 0;
    for (const auto& [name, target, gzip] : cases) {
      if (std::string(name).find(only) == std::string::npos) continue;
      const testing_support::HttpReply reply =
          directory.FirstBrowser().Get(target, {{"Sec-Fetch-Site", "same-origin"}});
      if (reply.status != 200) {
        std::printf("%-28s answered %d\n", name, reply.status);
        continue;
      }
      const std::string file = "case" + std::to_string(n++) + ".html";
      std::ofstream(statics / file, std::ios::binary) << reply.body;
      fs::permissions(statics / file, fs::perms::others_read, fs::perm_options::add);
      std::vector<double> pages;
      std::vector<double> nginx_rates;
      std::vector<double> cpu_per_page;
      for (int round = 0; round < rounds; ++round) {
        const auto page = [&] {
          const double cpu_before = ProcessCpuMillis();
          pages.push_back(Rate(directory.Port(), target, cookies, statics / "page.lua", seconds, client_cpus, gzip));
          const double served = pages.back() * seconds;
          if (served > 0) cpu_per_page.push_back((ProcessCpuMillis() - cpu_before) / served);
        };
        const auto file_rate = [&] {
          nginx_rates.push_back(Rate(kNginxPort, "/" + file, {}, statics / "static.lua", seconds, client_cpus, gzip));
        };
        if (round % 2 == 0) {
          page();
          file_rate();
        } else {
          file_rate();
          page();
        }
      }
      const double page = Median(pages);
      const double nginx_rate = Median(nginx_rates);
      std::printf("%-28s %8zu %10.0f %10.0f %7.3f %11.3f\n", name, reply.body.size(), page, nginx_rate,
                  nginx_rate > 0 ? page / nginx_rate : 0.0, Median(cpu_per_page));
    }
  }
  fs::remove_all(statics);
  return 0;
}
