// tests/host/serve_command_test.cpp: `pelko serve` starts the host on --site and --port, prints
// its one "listening on" line, serves, refuses a second serve on the same site and a port that
// another socket holds, stops cleanly on SIGTERM, creates its files for its owner only, and writes
// its events (sign-in outcomes) into the request log; a database of an earlier version gets its
// missing indexes and its item values in their plain form; a notice that the club's worker held
// when the server was killed is sent once after the restart, and every notice held over a stop or
// a kill names its own booking; members booking back to back while
// the relay is slow to let clients in are answered without waiting for it, and get every mail,
// their own and in their order, over a stop and a start.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/config/installation_settings.h"
#include "platform/db/connection.h"
#include "host/raw_connection.h"
#include "platform/db/recordset.h"
#include "reports/report_names.h"
#include "support/served_form.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/other_program.h"
#include "support/pelko_command.h"
#include "support/serve_process.h"
#include "support/site_server.h"
#include "support/slow_query.h"
#include "support/smtp_sink.h"
#include "platform/value/no_copy.h"

namespace {

namespace fs = std::filesystem;
using testing_support::PortOf;
using testing_support::ServeProcess;

// Runs `pelko serve <arguments>` bounded in time, so that a server that wrongly starts fails the
// test instead of hanging it; returns its exit status and its output.
std::pair<int, std::string> RunServeBounded(const std::string& arguments) {
  const std::string command = std::string("timeout 20 '") + PELKO_BINARY + "' serve " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// `pelko init` of a site in dir/site with the given pages, its settings changed to write the
// request log to dir/requests.log; returns the settings file.
std::string InitSiteWithLogFile(const fs::path& dir, std::initializer_list<std::string_view> pages,
                                std::string_view request_log = "file") {
  fs::create_directories(dir / "site");
  testing_support::CopySiteFiles(dir / "site", pages);
  const std::string config = (dir / "pelko.conf").string();
  const testing_support::CommandResult init =
      testing_support::RunPelko("init --config '" + config + "' --site '" + (dir / "site").string() + "'");
  EXPECT_EQ(init.exit_code, 0) << init.output;
  std::stringstream settings;
  settings << std::ifstream(config).rdbuf();
  std::string text = settings.str();
  const std::size_t at = text.find("request_log = stderr");
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) text.replace(at, 20, "request_log = " + std::string(request_log));
  std::ofstream(config) << text;  // rewrites in place: the file keeps its mode
  return config;
}

// `sql` with `value` as an SQL literal's text (its apostrophes doubled) where each "@" stands.
std::string With(const std::string& sql, std::string_view value) {
  std::string quoted;
  for (const char c : value) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  std::string result = sql;
  for (std::size_t at = result.find('@'); at != std::string::npos; at = result.find('@', at + quoted.size()))
    result.replace(at, 1, quoted);
  return result;
}

// `pelko serve` of the site in dir/site under `config`, stopped by SIGTERM once it listens: both
// checked (standard error to `stderr_file` when one is named).
void ServeAndStop(const std::string& config, const fs::path& dir, const std::string& stderr_file = "") {
  ServeProcess server({"--config", config, "--site", (dir / "site").string(), "--port", "0"}, stderr_file);
  ASSERT_NE(PortOf(server.FirstLine()), 0);
  EXPECT_EQ(server.Stop().first, 0);
}

// The database file copied alone into `folder` (as a club copies it for a backup), nothing beside
// it: the copy, which the stock sqlite3 tool then reads.
fs::path CopiedAlone(const fs::path& database, const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::copy_file(database, folder / database.filename());
  return folder / database.filename();
}

// Whether the file's write-ahead log holds nothing (absent or empty).
bool LogIsEmpty(const fs::path& database) {
  std::error_code missing;
  const std::uintmax_t size = fs::file_size(database.string() + "-wal", missing);
  return missing || size == 0;
}

// Signs "boss" in through the served form, then adds an aircraft through the served item form
// filled with a sign, a type and notes, posted as the browser posts it: the reply's status (0 when
// the sign-in failed).
int AddItemAsBoss(int port, const std::string& sign, const std::string& type, const std::string& notes = "") {
  testing_support::Browser boss(port);
  if (testing_support::SignIn(boss, "boss", "Chief Pilot").status != 302) return 0;
  testing_support::ServedForm form =
      testing_support::ReadForm(boss.Get("/item_add.asp").body, "action=\"item_add_reply.asp\"");
  form.Set("Sign", sign);
  form.Set("Type", type);
  form.Set("Notes", notes);
  return testing_support::PostFrom(boss, form, "/item_add.asp").status;
}

// The club's notice of every new booking, through the local relay, from the club to the office
// and the member, with the template texts `subject` and `body`; members may book and change.
void NoticesOfNewBookings(db::Connection& connection, const std::string& subject, const std::string& body) {
  connection.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS', Restrict_Reservation = 0");
  connection.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
  connection.Execute(
      "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', NoMailToActor = 0, "
      "Subject = ?, Body = ? WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1",
      subject, body);
  connection.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
}

// A site made by init in a folder of its own under `name` (removed when the object goes) with the
// `pages`; `serve` is the command line that serves it on a free port.
struct InitedSite : private platform::NoCopy {
  explicit InitedSite(const std::string& name, std::initializer_list<std::string_view> pages = {"default.asp"},
                      std::string_view request_log = "file")
      : dir(fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))),
        database(dir / "site" / "database" / "Reservation.mdb") {
    fs::remove_all(dir);
    config = InitSiteWithLogFile(dir, pages, request_log);
    serve = {"--config", config, "--site", (dir / "site").string(), "--port", "0"};
  }
  ~InitedSite() { fs::remove_all(dir); }

  fs::path dir;
  fs::path database;
  std::string config;
  std::vector<std::string> serve;
};

// The pages that add an item, for a site whose administrator "boss" adds one (AddItemAsBoss).
const std::initializer_list<std::string_view> kItemPages = {
    "default.asp",          "login.asp",    "home.asp",           "view_denied.asp",
    "record_not_found.asp", "item_add.asp", "item_add_reply.asp", "item_edit.asp"};

// The pages with which members book through the served form.
const std::initializer_list<std::string_view> kBookingPages = {"default.asp",
                                                               "login.asp",
                                                               "home.asp",
                                                               "reservation_add.asp",
                                                               "reservation_add_reply.asp",
                                                               "reservation_check_date.asp",
                                                               "view_denied.asp"};

// Points the site's local relay at `sink`, gives the club's gate one turn (so that notices whose
// sections find it taken go to the club's worker) and its queries a minute; gives the count at
// which CountingQuery runs about 15 ms now.
long long WithOneClubTurn(const InitedSite& site, const testing_support::SmtpSink& sink) {
  platform::UpdateInstallationSetting(site.config, "local_relay_port", std::to_string(sink.Port()));
  platform::UpdateInstallationSetting(site.config, "user_query_limit", "1");
  platform::UpdateInstallationSetting(site.config, "query_time_limit_seconds", "60");
  testing_support::FixtureSite timing;  // the count is timed on a database of its own
  return testing_support::CountTaking(timing, std::chrono::milliseconds(15));
}

// Member m<n> ("Cub Pilot") signed in, with the booking form of day n + 1 of `month` 2030 as served.
testing_support::Booker ClubMember(int port, int n, int month) {
  return testing_support::SignedInBooker(port, "m" + std::to_string(n), "Cub Pilot",
                                         "/reservation_add.asp?date=" + std::to_string(month) + "/" +
                                             std::to_string(n + 1) + "/2030&day_time=08:00",
                                         "D-EABC; C172", "Flight");
}

// Books the hour from `hour` with the note `note` (a slot of its own: stored, not queued): whether
// the answer tells of the booking stored.
bool BookSlot(testing_support::Booker& member, const std::string& note, int hour) {
  member.form.Set("Notes", note);
  member.form.Set("Time_Hour_Start", std::to_string(hour));
  member.form.Set("Time_Hour_End", std::to_string(hour + 1));
  return testing_support::BookingStored(testing_support::PostFrom(*member.browser, member.form, member.address));
}

// Adds the administrator "boss" (password "Chief Pilot"), who signs in through the served form.
void AddBoss(const fs::path& database) {
  db::Connection connection;
  connection.OpenFile(database);
  testing_support::AddUser(connection,
                           testing_support::BookingMember("boss", "Boss", "Bea", "Chief Pilot", "Administrator"));
  connection.Close();
  db::CloseIdleHandles(database);  // the test's own handles leave the file to the server
}

// Whether the server on `server_port` has read everything that its loopback (IPv4) connection
// from `client_port` sent: the system's table shows nothing of it waiting in the server's socket.
bool ReadByServer(int server_port, int client_port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    const auto port = [](const std::string& address) {
      return std::stoi(address.substr(address.find(':') + 1), nullptr, 16);
    };
    if (port(local) == server_port && port(remote) == client_port)
      return std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16) == 0;
  }
  return false;
}

// Until ReadByServer, at most a minute (only a broken server waits so long).
bool WaitReadByServer(int server_port, int client_port) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!ReadByServer(server_port, client_port)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A plain listening socket on a free loopback port (no pelko), closed when the object goes.
class HeldPort : private platform::NoCopy {
 public:
  HeldPort() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(socket_, 16), 0);
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = std::to_string(ntohs(address.sin_port));
  }
  ~HeldPort() { ::close(socket_); }
  const std::string& Port() const { return port_; }

 private:
  int socket_;
  std::string port_;
};

TEST(ServeCommand, ListensServesAndStopsOnSigterm) {
  fs::path dir = fs::temp_directory_path() / ("serve_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "site" / "images");
  fs::create_directories(dir / "site" / "database");
  std::ofstream(dir / "pelko.conf") << "";
  std::ofstream(dir / "site" / "images" / "a.txt") << "static text";
  const std::string config = (dir / "pelko.conf").string();
  const std::string site = (dir / "site").string();

  ServeProcess server({"--config", config, "--site", site, "--port", "0"});
  const std::string line = server.FirstLine();
  const int port = PortOf(line);
  ASSERT_NE(port, 0) << line;

  EXPECT_EQ(testing_support::HttpGet(port, "/images/a.txt").body, "static text");
  EXPECT_EQ(testing_support::HttpGet(port, "/nothing.asp").status, 404);

  // A second server on the same site refuses with a message and does not start.
  const auto [second_status, second_output] =
      RunServeBounded("--config '" + config + "' --site '" + site + "' --port 0");
  EXPECT_NE(second_status, 0) << second_output;
  EXPECT_NE(second_output.find("already being served"), std::string::npos) << second_output;
  EXPECT_EQ(second_output.find("listening on"), std::string::npos) << second_output;

  const auto [status, rest] = server.Stop();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rest, "");  // nothing more was printed on standard output
  fs::remove_all(dir);
}

// The start line names the listening address as a URL that a browser opens: an IPv6 address in
// brackets, an IPv4-mapped one as its IPv4 address.
TEST(ServeCommand, TheStartLineIsAUrlOfTheListeningAddress) {
  const struct Case {
    const char* address;
    const char* line;
  } cases[] = {{"::1", R"(listening on http://\[::1\]:\d+/)"},
               {"::ffff:127.0.0.1", R"(listening on http://127\.0\.0\.1:\d+/)"}};
  for (const Case& c : cases) {
    fs::path dir = fs::temp_directory_path() / ("serve_url_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "site");
    std::ofstream(dir / "pelko.conf") << "listen_address = " << c.address << "\n";
    ServeProcess server({"--config", (dir / "pelko.conf").string(), "--site", (dir / "site").string(), "--port", "0"});
    const std::string line = server.FirstLine();
    EXPECT_TRUE(std::regex_match(line, std::regex(c.line))) << c.address << ": " << line;
    server.Stop();
    fs::remove_all(dir);
  }
}

TEST(ServeCommand, PortHeldByAnySocketIsRefusedWithExitCode2) {
  fs::path dir = fs::temp_directory_path() / ("serve_port_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "site");
  std::ofstream(dir / "pelko.conf") << "";
  const HeldPort holder;  // not a pelko: a plain listening socket
  const std::string& port = holder.Port();

  const auto [status, output] = RunServeBounded("--config '" + (dir / "pelko.conf").string() + "' --site '" +
                                                (dir / "site").string() + "' --port " + port);
  EXPECT_EQ(status, 2) << output;
  EXPECT_NE(output.find("port " + port + " is already in use"), std::string::npos) << output;
  EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
  fs::remove_all(dir);
}

TEST(ServeCommand, FilesAreCreatedForTheOwnerOnly) {
  fs::path dir = fs::temp_directory_path() / ("serve_mode_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string config = InitSiteWithLogFile(dir, {"default.asp"});
  const std::string site = (dir / "site").string();

  ServeProcess server({"--config", config, "--site", site, "--port", "0"});
  const int port = PortOf(server.FirstLine());
  ASSERT_NE(port, 0);
  EXPECT_EQ(testing_support::HttpGet(port, "/default.asp").status, 200);  // opens the database

  const fs::path database = dir / "site" / "database" / "Reservation.mdb";
  for (const fs::path& file : {fs::path(config), database, fs::path(database.string() + "-wal"),
                               fs::path(database.string() + "-shm"), dir / "requests.log"}) {
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0) << file;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
  }
  server.Stop();
  fs::remove_all(dir);
}

TEST(ServeCommand, EventsGoToTheRequestLog) {
  fs::path dir = fs::temp_directory_path() / ("serve_events_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string config = InitSiteWithLogFile(dir, {"default.asp", "login.asp"});

  ServeProcess server({"--config", config, "--site", (dir / "site").string(), "--port", "0"});
  const int port = PortOf(server.FirstLine());
  ASSERT_NE(port, 0);
  testing_support::Browser browser(port);
  const testing_support::HttpReply refused = testing_support::SignIn(browser, "nobody", "wrong");
  EXPECT_EQ(refused.status, 302);
  const auto [status, rest] = server.Stop();  // the log is written out as the server stops
  EXPECT_EQ(status, 0);

  std::stringstream log;
  log << std::ifstream(dir / "requests.log").rdbuf();
  EXPECT_NE(log.str().find("POST \"/login.asp\" 302"), std::string::npos) << log.str();
  EXPECT_TRUE(std::regex_search(log.str(), std::regex("pelko: \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ sign-in of "
                                                      "\"nobody\" from 127\\.0\\.0\\.1:")))
      << log.str();
  fs::remove_all(dir);
}

TEST(ServeCommand, EventsStayOnStandardErrorWithTheRequestLogOff) {
  fs::path dir = fs::temp_directory_path() / ("serve_events_off_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string config = InitSiteWithLogFile(dir, {"default.asp", "login.asp"}, "off");

  ServeProcess server({"--config", config, "--site", (dir / "site").string(), "--port", "0"},
                      (dir / "stderr.txt").string());
  const int port = PortOf(server.FirstLine());
  ASSERT_NE(port, 0);
  testing_support::Browser browser(port);
  testing_support::SignIn(browser, "nobody", "wrong");
  EXPECT_EQ(server.Stop().first, 0);

  std::stringstream errors;
  errors << std::ifstream(dir / "stderr.txt").rdbuf();
  EXPECT_NE(errors.str().find("sign-in of \"nobody\" from 127.0.0.1"), std::string::npos) << errors.str();
  EXPECT_EQ(errors.str().find("POST /login.asp"), std::string::npos) << errors.str();  // no request lines
  EXPECT_FALSE(fs::exists(dir / "requests.log"));
  fs::remove_all(dir);
}

TEST(ServeCommand, DatabaseOfAnEarlierVersionGetsTheMissingIndexes) {
  const InitedSite site("serve_indexes_test");
  const auto index_count = [&] {
    db::Connection connection;
    connection.OpenFile(site.database);
    const long long count =
        connection
            .Execute("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'Reservations_Date_Start'")
            .Field(0)
            .LongValue();
    connection.Close();
    return count;
  };
  {
    db::Connection connection;
    connection.OpenFile(site.database);
    connection.Execute("DROP INDEX Reservations_Date_Start");
    // An earlier build's file: its indexes of texts were built in an order of its own.
    connection.Execute("DROP TABLE Standard_Order");
    connection.Execute("CREATE TABLE Text_Order (Version TEXT)");
    connection.Execute("DROP TABLE Repairs_Done");  // nor any record of the repairs of its values
    connection.Execute("PRAGMA user_version = 0");
    // An earlier version's edit stored an aircraft's sign and type with markers, its bookings
    // following the sign; another marked sign reads as one that a third aircraft bears.
    connection.Execute(
        "INSERT INTO Aircrafts (Sign, Type, Notes) VALUES ('D-O#:#K&M', 'Piper & Co#:#s @:@x\xC2\xAC:\xC2\xAC', "
        "'it#:#s'), ('HB-X#:#Y', 'C#:#152', ''), ('HB-X''Y', 'C172', '')");
    connection.Execute(
        "INSERT INTO Reservations (Sign, Date_Start, Date_End) VALUES ('D-O#:#K&M', '2030-05-14 10:00:00', "
        "'2030-05-14 12:00:00'), ('HB-X#:#Y', '2030-05-14 10:00:00', '2030-05-14 12:00:00')");
    connection.Close();
  }
  ASSERT_EQ(index_count(), 0);

  ServeAndStop(site.config, site.dir, (site.dir / "stderr.txt").string());
  // Each repair that changed rows says which tables and how many rows.
  std::stringstream said;
  said << std::ifstream(site.dir / "stderr.txt").rdbuf();
  EXPECT_NE(said.str().find("repair \"plain item values\" changed Reservations 1 row, Aircrafts 2 rows\n"),
            std::string::npos)
      << said.str();
  EXPECT_NE(said.str().find("repair \"plain item notes\" changed Aircrafts 1 row\n"), std::string::npos) << said.str();
  // The upgraded file alone, copied before anything opens it again, holds the whole upgrade.
  EXPECT_TRUE(LogIsEmpty(site.database));
  const fs::path copy = CopiedAlone(site.database, site.dir / "copy");
  EXPECT_EQ(testing_support::SqliteTool(copy, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(testing_support::SqliteTool(copy, "SELECT group_concat(Sign, ' ') FROM Aircrafts"),
            "D-O'K&M HB-X#:#Y HB-X'Y");
  EXPECT_EQ(index_count(), 1);
  db::Connection connection;
  connection.OpenFile(site.database);
  EXPECT_FALSE(connection.HasTable("Text_Order"));
  EXPECT_TRUE(connection.HasTable("Standard_Order"));
  // The marked values are as typed, the bookings with their sign; the sign whose plain form the
  // third aircraft bears keeps its markers and its bookings (its type is made plain).
  EXPECT_EQ(connection.Execute("SELECT group_concat(Sign || '|' || Type || '|' || Notes, ' / ') FROM Aircrafts")
                .Field(0)
                .ToText(),
            "D-O'K&M|Piper & Co's <x>|it's / HB-X#:#Y|C'152| / HB-X'Y|C172|");
  EXPECT_EQ(connection.Execute("SELECT group_concat(Sign, ' ') FROM Reservations").Field(0).ToText(),
            "D-O'K&M HB-X#:#Y");
  connection.Close();
}

// A file an earlier build wrote as the club typed: a login id with an invisible character or a
// decomposed letter is stored as it reads when serve opens the file, with the bookings it stamps;
// one that would then be another member's id is left as it stands. The stock sqlite3 tool finds
// the file sound afterwards.
TEST(ServeCommand, LoginIdsStoredAsTypedAreStoredAsTheyReadOnOpen) {
  const InitedSite site("serve_names_test");
  {
    testing_support::OtherProgram earlier(site.database);
    earlier.Run("DROP TABLE Repairs_Done; PRAGMA user_version = 0");  // a file of an earlier build
    earlier.Run(
        "INSERT INTO Users (Login_Id, Lastname, Firstname) VALUES ('bert\xE2\x80\x8B', 'Bert', 'Bo'), "
        "('Mu\xCC\x88ller', 'M\xC3\xBCller', 'Hans'), ('dora\xC2\xA0', 'Dora', 'Di'), ('dora', 'Dora', 'Dan'); "
        "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign) VALUES ('Bert, Bo', 'bert\xE2\x80\x8B', 'HB-A')");
  }
  ServeAndStop(site.config, site.dir);
  testing_support::OtherProgram after(site.database);
  EXPECT_EQ(after.Rows("SELECT Login_Id FROM Users WHERE Lastname IN ('Bert', 'M\xC3\xBCller') ORDER BY Lastname"),
            "bert\nM\xC3\xBCller");
  EXPECT_EQ(after.Rows("SELECT Login_Id FROM Reservations"), "bert");
  EXPECT_EQ(after.Rows("SELECT count(*) FROM Users WHERE Login_Id = 'dora\xC2\xA0'"), "1") << "left: dora's id";
  EXPECT_EQ(testing_support::SqliteTool(site.database, "PRAGMA integrity_check"), "ok");
}

// Every other kind of name an earlier version stored as typed (decomposed, a zero-width space
// inside, a no-break space for a blank) takes the form it reads in when serve opens the file, with
// the bookings (or, for a group, the members) that carry it, past ones too; one whose stored form
// another row of its kind already bears is left, its bookings with it, and logged.
TEST(ServeCommand, NamesOfEveryKindStoredAsTypedAreStoredAsTheyReadOnOpen) {
  // Each statement and condition with "@" where the name goes.
  struct Kind {
    std::string_view logged;
    std::string row;       // a row of the kind
    std::string carrier;   // a booking (a member, for a group) that carries its name
    std::string rows;      // the rows holding the name exactly
    std::string carriers;  // the carriers holding it exactly
  };
  const std::vector<Kind> kinds = {
      {"member name", "INSERT INTO Users (Login_Id, Lastname, Firstname) VALUES ('id @', '@', 'Hans')",
       "INSERT INTO Reservations (Reservation_Name, Sign, Date_Start) VALUES ('@, Hans', 'HB-X', '2020-01-01 10:00')",
       "Users WHERE Lastname = '@'", "Reservations WHERE Reservation_Name = '@, Hans'"},
      {"group name", "INSERT INTO Group_Rights (UserGroup) VALUES ('@')",
       "INSERT INTO Users (Login_Id, Lastname, UserGroup) VALUES ('in @', 'In @', '@')",
       "Group_Rights WHERE UserGroup = '@'", "Users WHERE UserGroup = '@'"},
      {"item sign", "INSERT INTO Aircrafts (Sign) VALUES ('@')",
       "INSERT INTO Reservations (Reservation_Name, Sign, Date_Start) VALUES ('Bo, Bert', '@', '2031-01-01 10:00')",
       "Aircrafts WHERE Sign = '@'", "Reservations WHERE Sign = '@'"},
      {"event name", "INSERT INTO Events (Event) VALUES ('@')",
       "INSERT INTO Reservations (Reservation_Name, Sign, Event, Date_Start) VALUES "
       "('Bo, Bert', 'HB-X', '@', '2020-01-01 10:00')",
       "Events WHERE Event = '@'", "Reservations WHERE Event = '@'"},
  };
  // "rows/carriers" holding `name` exactly.
  const auto count = [](const Kind& kind, const std::string& name) {
    return With("SELECT (SELECT count(*) FROM " + kind.rows + ") || '/' || (SELECT count(*) FROM " + kind.carriers +
                    ")",
                name);
  };
  struct Spelling {
    std::string_view what;
    std::string typed;
    std::string reads;
    bool taken;  // another row of the kind bears the form it reads in
  };
  const std::vector<Spelling> spellings = {
      {"decomposed", "Mu\xCC\x88ller", "M\xC3\xBCller", false},
      {"zero-width space", "Be\xE2\x80\x8Brt", "Bert", false},
      {"no-break space", "Flug\xC2\xA0Team", "Flug Team", false},
      {"taken", "Ko\xCC\x88nig", "K\xC3\xB6nig", true},
  };
  const InitedSite site("serve_kinds_test");
  {
    testing_support::OtherProgram earlier(site.database);
    earlier.Run("DROP TABLE Repairs_Done; PRAGMA user_version = 0");  // a file of an earlier build
    for (const Kind& kind : kinds) {
      for (const Spelling& spelling : spellings) {
        earlier.Run(With(kind.row + "; " + kind.carrier, spelling.typed));
        if (spelling.taken) earlier.Run(With(kind.row, spelling.reads));
      }
    }
  }
  ServeAndStop(site.config, site.dir, (site.dir / "stderr.txt").string());
  std::stringstream errors;
  errors << std::ifstream(site.dir / "stderr.txt").rdbuf();
  testing_support::OtherProgram after(site.database);
  for (const Kind& kind : kinds) {
    for (const Spelling& spelling : spellings) {
      SCOPED_TRACE(std::string(kind.logged) + ", " + std::string(spelling.what));
      EXPECT_EQ(after.Rows(count(kind, spelling.typed)), spelling.taken ? "1/1" : "0/0");
      EXPECT_EQ(after.Rows(count(kind, spelling.reads)), spelling.taken ? "1/0" : "1/1");
    }
    EXPECT_NE(errors.str().find(std::string(kind.logged) + " of row "), std::string::npos) << kind.logged;
  }
  // The keys beside the rewritten names (which the triggers emptied) are filled again.
  EXPECT_EQ(after.Rows("SELECT (SELECT count(*) FROM Users WHERE (Login_Id IS NOT NULL AND Login_Key IS NULL) OR "
                       "Name_Order IS NULL) + (SELECT count(*) FROM Reservations WHERE Name_Order IS NULL OR "
                       "Sign_Order IS NULL OR Event_Order IS NULL)"),
            "0");
  EXPECT_EQ(testing_support::SqliteTool(site.database, "PRAGMA integrity_check"), "ok");
}

// Every column of typed text that an earlier build wrote with the notes' markers ("#:#" for ',
// "@:@" and "¬:¬" for what its forms showed as "&lt;" and "&gt;", the report editor as < and >)
// holds what its form showed once serve has opened the file, each repair logged by its table;
// what is stored since, a typed "#:#" too, is kept over the next start, with the record of the
// repairs dropped.
TEST(ServeCommand, TypedTextOfEveryColumnAnEarlierBuildMarkedBecomesPlainOnce) {
  struct Column {
    std::string_view table;
    std::string row;    // the row, when it is not there already
    std::string write;  // "@" where the value goes
    std::string read;
    std::string_view plain;  // of kMarked
  };
  const std::string kMarked = "it#:#s @:@b\xC2\xAC:\xC2\xAC ?:?";
  const std::string kNotes = "it's &lt;b&gt; ?:?";
  const std::vector<Column> columns = {
      {"Aircrafts", "INSERT INTO Aircrafts (Sign, Notes) VALUES ('HB-N', '@')",
       "UPDATE Aircrafts SET Notes = '@' WHERE Sign = 'HB-N'", "SELECT Notes FROM Aircrafts WHERE Sign = 'HB-N'",
       kNotes},
      {"Reservations", "INSERT INTO Reservations (Reservation_Name, Sign, Notes) VALUES ('Bo, Bert', 'HB-N', '@')",
       "UPDATE Reservations SET Notes = '@' WHERE Sign = 'HB-N'", "SELECT Notes FROM Reservations WHERE Sign = 'HB-N'",
       kNotes},
      {"Comments", "INSERT INTO Comments (Notes, Login_Id) VALUES ('@', 'bert')",
       "UPDATE Comments SET Notes = '@' WHERE Login_Id = 'bert'", "SELECT Notes FROM Comments WHERE Login_Id = 'bert'",
       kNotes},
      {"Users", "INSERT INTO Users (Login_Id, Lastname, Notes) VALUES ('bert', 'Bo', '@')",
       "UPDATE Users SET Notes = '@' WHERE Login_Id = 'bert'", "SELECT Notes FROM Users WHERE Login_Id = 'bert'",
       kNotes},
      {"Group_Rights", "", "UPDATE Group_Rights SET UserGroupNotes = '@' WHERE UserGroup = 'Member'",
       "SELECT UserGroupNotes FROM Group_Rights WHERE UserGroup = 'Member'", kNotes},
      {"Mail_Settings", "", "UPDATE Mail_Settings SET MailSettingsNotes = '@'",
       "SELECT MailSettingsNotes FROM Mail_Settings", kNotes},
      {"Mail_Configuration", "", "UPDATE Mail_Configuration SET Notes = '@' WHERE MenuItemNumber = 1",
       "SELECT group_concat(DISTINCT Notes) FROM Mail_Configuration WHERE MenuItemNumber = 1", kNotes},
      {"Reservation_Queue_Settings", "", "UPDATE Reservation_Queue_Settings SET Notes = '@' WHERE ID = 1",
       "SELECT Notes FROM Reservation_Queue_Settings WHERE ID = 1", kNotes},
      {"Reports", "INSERT INTO Reports (ReportName_Eng) VALUES ('Hours')",
       "UPDATE Reports SET ReportNotes_Eng = '@', ReportNotes_Esp = '@' WHERE ReportName_Eng = 'Hours'",
       "SELECT ReportNotes_Eng || ' / ' || ReportNotes_Esp FROM Reports WHERE ReportName_Eng = 'Hours'",
       "it's <b> ?:? / it's <b> ?:?"},
  };
  const InitedSite site("serve_typed_test");
  {
    testing_support::OtherProgram earlier(site.database);
    earlier.Run("DROP TABLE Repairs_Done; PRAGMA user_version = 0");  // a file of an earlier build
    for (const Column& column : columns) {
      if (!column.row.empty()) earlier.Run(With(column.row, kMarked));
      earlier.Run(With(column.write, kMarked));
    }
  }
  ServeAndStop(site.config, site.dir, (site.dir / "stderr.txt").string());
  std::stringstream errors;
  errors << std::ifstream(site.dir / "stderr.txt").rdbuf();
  const std::string typed = "typed #:# ' < > @:@ \xC2\xAC:\xC2\xAC";
  {
    testing_support::OtherProgram after(site.database);
    for (const Column& column : columns) {
      SCOPED_TRACE(column.table);
      EXPECT_EQ(after.Rows(column.read), column.plain);
      EXPECT_NE(errors.str().find(" changed " + std::string(column.table) + " "), std::string::npos) << errors.str();
      after.Run(With(column.write, typed));  // stored since by another program
    }
    after.Run("DROP TABLE Repairs_Done");
  }
  ServeAndStop(site.config, site.dir);
  testing_support::OtherProgram again(site.database);
  for (const Column& column : columns) {
    SCOPED_TRACE(column.table);
    EXPECT_EQ(again.Rows(column.read), column.table == "Reports" ? typed + " / " + typed : typed);
  }
  EXPECT_EQ(testing_support::SqliteTool(site.database, "PRAGMA integrity_check"), "ok");
}

// The report names an earlier build's editor wrote with markers ("@;@" for a typed apostrophe,
// "@:@" and "¬:¬" for a typed < or > and for "&lt;" and "&gt;", all shown as the characters) read
// as it showed them once serve has opened the file, in every language, and their files' stems
// stay those of the names it showed; a "#:#" it kept as typed stays. A marked name whose plain
// form another report bears already (as the name columns compare, in any language) keeps its
// marked form, and both reports stay, each with a name of its own; the repair logs it and the
// rows it changed. Names stored since, markers typed too, are kept over the next start with the
// record of the repairs dropped.
TEST(ServeCommand, ReportNamesAnEarlierBuildMarkedBecomePlainOnceAndKeepTheirFiles) {
  struct Name {
    std::string_view what;
    std::string column;  // of the report's row, inserted in this order
    std::string stored;  // as the earlier build left it
    std::string after;
    std::string stem;   // the earlier build's stem of it ("" for a name kept marked)
    std::string borne;  // for a name kept marked, its plain form, which another report bears
  };
  const std::vector<Name> names = {
      {"apostrophe", "ReportName_Eng", "O@;@Brien", "O'Brien", "O_Brien-044fc410612a4315"},
      {"plain", "ReportName_Eng", "Club hours", "Club hours", "Club_hours"},
      {"angles, a typed #:#", "ReportName_Eng", "#:# it@;@s @:@b\xC2\xAC:\xC2\xAC club", "#:# it's <b> club",
       "____it_s__b__club-66d4610001aa3df8"},
      {"another language", "ReportName_Ger", "Stunden @;@Flug@;@ @:@1\xC2\xAC:\xC2\xAC", "Stunden 'Flug' <1>",
       "Stunden__Flug___1_-5718085940aba3d7"},
      {"plain by another program", "ReportName_Eng", "Q'A", "Q'A", "Q_A-86032019efffda00"},
      {"its plain form borne by another", "ReportName_Eng", "q@;@a", "q@;@a", "", "q'a"},
      {"first of two alike", "ReportName_Eng", "Z@;@", "Z'", "Z_-09648107b5ef7d9e"},
      {"second of two alike", "ReportName_Eng", "z@;@", "z@;@", "", "z'"},
      {"borne in another language", "ReportName_Ger", "q@;@A", "q@;@A", "", "q'A"},
  };
  const InitedSite site("serve_report_names_test");
  {
    testing_support::OtherProgram earlier(site.database);
    // A file as the build before made it: the record of every repair it had (16 of them), its reports.
    earlier.Run(
        "DELETE FROM Repairs_Done WHERE Repair = 'plain report names'; PRAGMA user_version = 16; "
        "DELETE FROM Reports");
    for (const Name& name : names)
      earlier.Run(With("INSERT INTO Reports (" + name.column + ", SQL) VALUES ('@', 'SELECT 1')", name.stored));
  }
  ServeAndStop(site.config, site.dir, (site.dir / "stderr.txt").string());
  std::stringstream errors;
  errors << std::ifstream(site.dir / "stderr.txt").rdbuf();
  const auto stored = [&](testing_support::OtherProgram& program) {
    return program.Rows(
        "SELECT group_concat(name, '|') FROM (SELECT coalesce(ReportName_Eng, ReportName_Ger) AS name FROM Reports "
        "ORDER BY ID)");
  };
  std::string expected;
  {
    testing_support::OtherProgram after(site.database);
    for (const Name& name : names) {
      SCOPED_TRACE(name.what);
      expected += (expected.empty() ? "" : "|") + name.after;
      if (name.borne.empty()) {
        EXPECT_EQ(pelko::reports::FileStem(name.after), name.stem);
        continue;
      }
      const std::regex logged("repair kept the marked " + name.column + " of Reports row [0-9]+: another row bears \"" +
                              name.borne + "\"");
      EXPECT_TRUE(std::regex_search(errors.str(), logged)) << errors.str();
    }
    EXPECT_EQ(stored(after), expected);
    EXPECT_NE(errors.str().find("repair \"plain report names\" changed Reports 4 rows"), std::string::npos)
        << errors.str();
    after.Run(
        "INSERT INTO Reports (ReportName_Eng, SQL) VALUES ('typed @;@ @:@ #:#', 'SELECT 2'); "
        "DROP TABLE Repairs_Done");  // stored since by another program
    expected += "|typed @;@ @:@ #:#";
  }
  ServeAndStop(site.config, site.dir);
  testing_support::OtherProgram again(site.database);
  EXPECT_EQ(stored(again), expected);
  EXPECT_EQ(testing_support::SqliteTool(site.database, "PRAGMA integrity_check"), "ok");
}

// SIGTERM while a member's report runs an endless query, which may run ten minutes: the query
// stops at once, its visitor is told so, and the server stops then, not after its drain time (ten
// minutes too: only a stop that waits for the query reaches the minute's safety net).
TEST(ServeCommand, SigtermStopsARunningReportQuery) {
  const InitedSite site("serve_query_test",
                        {"default.asp", "login.asp", "view_denied.asp", "report_gen.asp", "report_gen_result.asp"},
                        "off");
  platform::UpdateInstallationSetting(site.config, "query_time_limit_seconds", "600");
  platform::UpdateInstallationSetting(site.config, "stop_drain_seconds", "600");
  {
    db::Connection connection;
    connection.OpenFile(site.database);
    testing_support::AddUser(connection, {.login_id = "jane", .password = "Cub Pilot 12"});
    connection.Execute("UPDATE Group_Rights SET Menuitem10 = 'VS' WHERE UserGroup = 'Member'");
  }

  ServeProcess server({"--config", site.config, "--site", (site.dir / "site").string(), "--port", "0"},
                      (site.dir / "stderr.txt").string());
  const int port = PortOf(server.FirstLine());
  ASSERT_NE(port, 0);
  testing_support::Browser jane(port);
  ASSERT_EQ(testing_support::SignIn(jane, "jane", "Cub Pilot 12").status, 302);
  testing_support::ServedForm fields =
      testing_support::ReadForm(jane.Get("/report_gen.asp").body, "class=\"report-form\"");
  fields.Set("ReportSQL", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n");
  testing_support::HttpConnection waiting(port);
  waiting.Write("POST", "/report_gen_result.asp",
                {{"Cookie", jane.Cookie()},
                 {"Content-Type", "application/x-www-form-urlencoded"},
                 {"Referer", jane.Address("/report_gen.asp")}},
                fields.Body());
  ASSERT_TRUE(WaitReadByServer(port, waiting.LocalPort()));  // in flight: its page runs, or is about to

  const auto [status, rest] = server.Stop(std::chrono::minutes(1));
  EXPECT_EQ(status, 0) << "the stop waited for the query";
  waiting.SetReadLimit(std::chrono::minutes(1));
  const testing_support::HttpReply told = waiting.Read();
  EXPECT_EQ(told.status, 200);
  EXPECT_NE(told.body.find("The query was stopped"), std::string::npos);
}

// A member's booking whose notice the club's worker holds (the club's one turn taken by another
// member's notice, whose section runs on and on) is stored, its notice held in the queue folder
// (its answer waits for it); the server is then killed. The next start sends that notice, exactly
// once: a start after it was sent sends nothing again.
TEST(ServeCommand, ANoticeHeldWhenTheServerIsKilledIsSentOnceAfterTheRestart) {
  const InitedSite site("serve_kill_test",
                        {"default.asp", "login.asp", "home.asp", "reservation_add.asp", "reservation_add_reply.asp"},
                        "off");
  testing_support::SmtpSink sink;
  platform::UpdateInstallationSetting(site.config, "local_relay_port", std::to_string(sink.Port()));
  platform::UpdateInstallationSetting(site.config, "user_query_limit", "1");  // the club's gate: one turn
  platform::UpdateInstallationSetting(site.config, "query_time_limit_seconds", "60");
  {
    db::Connection connection;
    connection.OpenFile(site.database);
    // The subject tells the booking by its note; m0's body runs on (until the kill), the others' at once.
    NoticesOfNewBookings(connection,
                         "Booking {SELECT Notes AS Result1 FROM Reservations WHERE Login_Id = '%login_id' ORDER BY ID "
                         "DESC LIMIT 1}",
                         "New {WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE '%login_id' = "
                         "'m0') SELECT count(*) AS Result1 FROM c}");
    testing_support::AddBookingClub(connection, 2, "Cub Pilot");
  }
  const fs::path notices = site.dir / "mailqueue" / "notices";
  const auto held_notices = [&] {
    std::error_code ec;
    std::size_t held = 0;
    for (const auto& entry : fs::directory_iterator(notices, ec)) held += entry.path().extension() == ".notice";
    return held;
  };
  const std::vector<std::string> args = {"--config", site.config, "--site", (site.dir / "site").string(),
                                         "--port",   "0"};
  const auto book = [](int port, const std::string& login, int day, const std::string& note) {
    testing_support::Browser member(port);
    EXPECT_EQ(testing_support::SignIn(member, login, "Cub Pilot").status, 302);
    const std::string address = "/reservation_add.asp?date=3/" + std::to_string(day) + "/2030&day_time=10:00";
    testing_support::ServedForm form = testing_support::BookingForm(member, address, "D-EABC; C172", "Flight");
    form.Set("Notes", note);
    return testing_support::PostFrom(member, form, address);
  };
  {
    ServeProcess server(args, (site.dir / "stderr-1.txt").string());
    const int port = PortOf(server.FirstLine());
    ASSERT_NE(port, 0);
    // m0's notice takes the club's one turn on its page and holds it.
    std::thread first([&] {
      try {
        book(port, "m0", 1, "note-first");
      } catch (const std::exception&) {
        // Its page dies with the server.
      }
    });
    // Its booking is stored before its notice runs.
    db::Connection reading;
    reading.OpenFile(site.database);
    const auto stored = [&](const char* note) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (
          reading.Execute("SELECT count(*) FROM Reservations WHERE Notes = ?", std::string(note)).Field(0).ToText() ==
              "0" &&
          std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    };
    stored("note-first");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // m1's notice goes to the club's worker, which waits for the turn; his answer waits for it.
    std::thread second([&] {
      try {
        book(port, "m1", 2, "note-second");
      } catch (const std::exception&) {
        // Its answer dies with the server.
      }
    });
    stored("note-second");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (held_notices() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reading.Close();
    EXPECT_EQ(held_notices(), 1u) << "the stored booking's notice is not held in the queue folder";
    server.Kill();
    first.join();
    second.join();
  }
  EXPECT_TRUE(sink.Messages().empty());
  {
    ServeProcess server(args, (site.dir / "stderr-2.txt").string());
    ASSERT_NE(PortOf(server.FirstLine()), 0);
    ASSERT_TRUE(sink.WaitForMessages(1, std::chrono::seconds(30))) << "the held notice was not sent after the restart";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (held_notices() > 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(held_notices(), 0u);
  }
  {
    ServeProcess server(args, (site.dir / "stderr-3.txt").string());
    ASSERT_NE(PortOf(server.FirstLine()), 0);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // what a start takes up, it takes up at once
  }
  const std::vector<testing_support::ReceivedMail> mails = sink.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails.front().subject, "Booking note-second");
  EXPECT_NE(mails.front().body.find("New 1"), std::string::npos) << mails.front().body;
}

// Eight members book at once, three bookings each in every run of the server, with a notice whose
// subject reads the member's newest booking and whose body reads its own (%reservation_id); the
// club's gate has one turn and the body runs a short count, so that notices wait for the club's
// worker in notices/ (slower after the first run). The first run is stopped by SIGTERM and the
// second killed while notices are held there; each next start composes them before it serves the
// members' next bookings, which come at once. In the end every mail names one booking, the same in
// its subject and its body; no booking has two; and every booking answered as stored has its mail.
TEST(ServeCommand, EveryHeldNoticeNamesItsOwnBookingOverAStopAndAKill) {
  constexpr int kMembers = 8;
  constexpr int kBookings = 3;
  const InitedSite site("serve_held_notice_test", kBookingPages, "off");
  testing_support::SmtpSink sink;
  const long long count = WithOneClubTurn(site, sink);
  {
    db::Connection connection;
    connection.OpenFile(site.database);
    connection.Execute("UPDATE Program_Settings SET MailComponent = 'MS CDONTS', Restrict_Reservation = 0");
    connection.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
    connection.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', NoMailToActor = 0, "
        "Subject = 'Booking {SELECT Notes AS Result1 FROM Reservations WHERE Login_Id = ''%login_id'' ORDER BY ID "
        "DESC LIMIT 1}', Body = ? WHERE MenuItemNumber = 1 AND SMTPHostNumber = 1",
        "Own {SELECT Notes AS Result1 FROM Reservations WHERE ID = %reservation_id}. {WITH RECURSIVE c(x) AS (SELECT "
        "1 UNION ALL SELECT x + 1 FROM c WHERE x < " +
            std::to_string(count) +
            " * (SELECT Color FROM Events WHERE Event = 'pace')) SELECT count(*) AS Result1 FROM c}");
    // The count's pace: 1, then slower after the first run (the club's templates read more).
    connection.Execute("INSERT INTO Events (Event, Color, Login_Id) VALUES ('pace', '1', 'boss')");
    connection.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    testing_support::AddBookingClub(connection, kMembers, "Cub Pilot");
    connection.Close();
    db::CloseIdleHandles(site.database);
  }
  const auto files_in = [&](const fs::path& folder, std::string_view extension) {
    std::error_code ec;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files += entry.path().extension() == extension;
    return files;
  };
  const fs::path queue = site.dir / "mailqueue";
  std::mutex mutex;
  std::set<std::string> answered;     // the notes of the bookings answered as stored
  std::vector<std::string> failures;  // the last run's
  // A round of bookings, every member's back to back, all members at once, on threads: a member
  // whose server goes stops booking.
  const auto book_round = [&](int port, int round) {
    std::vector<std::thread> members;
    for (int n = 0; n < kMembers; ++n) {
      members.emplace_back([&, n, port, round] {
        try {
          testing_support::Booker member = ClubMember(port, n, 5);
          for (int b = round * kBookings; b < (round + 1) * kBookings; ++b) {
            const std::string note = "note-" + std::to_string(n) + "-" + std::to_string(b);
            if (BookSlot(member, note, 6 + b)) {
              std::lock_guard lock(mutex);
              answered.insert(note);
            }
          }
        } catch (const std::exception& error) {
          // The server went while the member booked (in the runs that it ends).
          std::lock_guard lock(mutex);
          if (round == 2) failures.push_back(error.what());
        }
      });
    }
    return members;
  };
  // Several notices held at once, so that the next start has a few to compose.
  const auto when_notices_held = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (files_in(queue / "notices", ".notice") < 3 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(files_in(queue / "notices", ".notice"), 3u) << "the notices were not held";
  };
  for (const bool killed : {false, true}) {
    ServeProcess server(site.serve, (site.dir / ("stderr-" + std::to_string(killed) + ".txt")).string());
    const int port = PortOf(server.FirstLine());
    ASSERT_NE(port, 0);
    std::vector<std::thread> members = book_round(port, killed ? 1 : 0);
    when_notices_held();
    if (killed) {
      server.Kill();
    } else {
      EXPECT_EQ(server.Stop().first, 0);
    }
    for (std::thread& member : members) member.join();
    // The notices held now take a while to compose: members post before they could all be.
    db::Connection connection;
    connection.OpenFile(site.database);
    connection.Execute("UPDATE Events SET Color = '10' WHERE Event = 'pace'");
    connection.Close();
    db::CloseIdleHandles(site.database);
  }
  {
    ServeProcess server(site.serve, (site.dir / "stderr-last.txt").string());
    const int port = PortOf(server.FirstLine());
    ASSERT_NE(port, 0);
    for (std::thread& member : book_round(port, 2)) member.join();
    EXPECT_TRUE(sink.WaitForMessages(answered.size(), std::chrono::seconds(120)));
    // What is queued goes out before the server stops.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((files_in(queue, ".mail") > 0 || files_in(queue / "notices", ".notice") > 0) &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(server.Stop().first, 0);
  }
  std::set<std::string> stored;
  {
    db::Connection reading;
    reading.OpenFile(site.database);
    for (db::Recordset rows = reading.Execute("SELECT Notes FROM Reservations"); !rows.Eof(); rows.MoveNext())
      stored.insert(rows.Field("Notes").ToText());
  }
  std::map<std::string, int> mails_of;  // each booking's mails
  for (const testing_support::ReceivedMail& mail : sink.Messages()) {
    const std::string note = mail.subject.substr(std::string_view("Booking ").size());
    ++mails_of[note];
    EXPECT_NE(mail.body.find("Own " + note + "."), std::string::npos)
        << "the mail of " << mail.subject << " names another booking: " << mail.body;
    EXPECT_TRUE(stored.contains(note)) << mail.subject << ": a mail of no booking";
  }
  for (const auto& [note, mails] : mails_of) EXPECT_EQ(mails, 1) << note << " has " << mails << " mails";
  for (const std::string& note : answered) EXPECT_EQ(mails_of.count(note), 1u) << note << " has no mail";
  EXPECT_GE(answered.size(), static_cast<std::size_t>(kMembers * kBookings)) << "the last run's bookings";
  EXPECT_TRUE(failures.empty()) << failures.front();
}

// Eight members book back to back, three bookings each, first while the relay lets clients in at
// once, then twice more while it takes 500 ms to let each client in (as real relays take for TLS
// and the login); between those two the server is stopped by SIGTERM with their mails still going
// out, and started again. The club's gate has one turn and the notice's body runs a short count,
// so that many notices go to the club's worker. Under each mail way of a relay (the local relay,
// the SMTP queue) a booking's answer waits for no other notice's relay login, and under the SMTP
// queue for none at all (a page hands its own mail to the local relay only while none is queued
// ahead of it): with the slow relay the median answer is within half a login of the median with
// the quick one, where a notice composed after the relay took the one before (on the club's worker)
// and a page that logs in for its own mail would wait more than a login. And no mail is lost or
// mixed up: in the end every booking has exactly one mail at the relay, naming that booking, and
// each member's mails came in the order of his bookings.
class SlowRelayServe : public ::testing::TestWithParam<const char*> {};

TEST_P(SlowRelayServe, BookingsAreAnsweredWithoutWaitingForTheRelayAndEveryMailArrivesInOrder) {
  constexpr auto kLogin = std::chrono::milliseconds(500);
  constexpr int kMembers = 8;
  constexpr int kBookingsPerRound = 3;
  const InitedSite site("serve_slow_relay_test", kBookingPages, "off");
  testing_support::SmtpSink sink;
  const long long count = WithOneClubTurn(site, sink);
  {
    db::Connection connection;
    connection.OpenFile(site.database);
    connection.Execute("UPDATE Program_Settings SET MailComponent = ?, Restrict_Reservation = 0",
                       std::string(GetParam()));
    connection.Execute("UPDATE Mail_Settings SET Menuitem1 = 'I'");
    connection.Execute(
        "UPDATE Mail_Configuration SET FromAdress = 'club@club.test', AddTo = 'office@club.test', NoMailToActor = 0, "
        "SMTPHost = '127.0.0.1', SMTPPort = ?, Subject = 'Booking {SELECT Notes AS Result1 FROM Reservations WHERE "
        "Login_Id = ''%login_id'' ORDER BY ID DESC LIMIT 1}', Body = ? WHERE MenuItemNumber = 1 AND "
        "SMTPHostNumber = 1",
        std::to_string(sink.Port()), "New booking {" + testing_support::CountingQuery(count) + "}");
    connection.Execute("UPDATE Group_Rights SET Menuitem10 = 'VIUD' WHERE UserGroup = 'Member'");
    testing_support::AddBookingClub(connection, kMembers, "Cub Pilot");
    connection.Close();
    db::CloseIdleHandles(site.database);
  }

  std::mutex mutex;
  std::map<int, std::vector<std::string>> made;  // each member's booking subjects, in his order
  int refused = 0;
  // The members' bookings of a round, all at once, each member's back to back: the answers' times, in order.
  const auto book_round = [&](int port, int round) {
    std::vector<double> answers;  // milliseconds
    std::vector<std::thread> members;
    for (int n = 0; n < kMembers; ++n) {
      members.emplace_back([&, n] {
        testing_support::Booker member = ClubMember(port, n, 4);
        for (int b = round * kBookingsPerRound; b < (round + 1) * kBookingsPerRound; ++b) {
          const std::string note = "note-" + std::to_string(n) + "-" + std::to_string(b);
          const auto start = std::chrono::steady_clock::now();
          const bool stored = BookSlot(member, note, 6 + b);
          const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
          std::lock_guard lock(mutex);
          answers.push_back(took.count());
          if (stored) {
            made[n].push_back("Booking " + note);
          } else {
            ++refused;
          }
        }
      });
    }
    for (std::thread& member : members) member.join();
    std::sort(answers.begin(), answers.end());
    return answers;
  };
  std::vector<double> quick;
  std::vector<double> slow;  // both rounds'
  const auto book_slowly = [&](int port, int round) {
    const std::vector<double> answers = book_round(port, round);
    slow.insert(slow.end(), answers.begin(), answers.end());
  };
  {
    ServeProcess server(site.serve, (site.dir / "stderr-1.txt").string());
    const int port = PortOf(server.FirstLine());
    ASSERT_NE(port, 0);
    quick = book_round(port, 0);
    ASSERT_TRUE(sink.WaitForMessages(kMembers * kBookingsPerRound, std::chrono::seconds(60)));
    sink.SetLoginDelay(kLogin);
    book_slowly(port, 1);
    EXPECT_LT(sink.Messages().size(), static_cast<std::size_t>(2 * kMembers * kBookingsPerRound))
        << "every mail was out before the stop: it came after the sending, not in its middle";
    EXPECT_EQ(server.Stop().first, 0);
  }
  {
    ServeProcess server(site.serve, (site.dir / "stderr-2.txt").string());
    const int port = PortOf(server.FirstLine());
    ASSERT_NE(port, 0);
    book_slowly(port, 2);
    EXPECT_TRUE(sink.WaitForMessages(3 * kMembers * kBookingsPerRound, std::chrono::seconds(120)));
    EXPECT_EQ(server.Stop().first, 0);
  }
  EXPECT_EQ(refused, 0);
  std::sort(slow.begin(), slow.end());
  const double quick_median = quick[quick.size() / 2];
  const double slow_median = slow[slow.size() / 2];
  const double half_login = std::chrono::duration<double, std::milli>(kLogin).count() / 2;
  EXPECT_LT(slow_median, quick_median + half_login)
      << "the bookings' answers waited for the slow relay (median " << slow_median << " ms, with the quick relay "
      << quick_median << " ms)";

  std::map<std::string, int> times;                         // each subject at the relay
  std::map<std::string, std::vector<std::string>> arrived;  // each member's, in their order
  for (const testing_support::ReceivedMail& mail : sink.Messages()) {
    ++times[mail.subject];
    arrived[mail.subject.substr(0, mail.subject.rfind('-'))].push_back(mail.subject);
  }
  std::size_t booked = 0;
  for (const auto& [n, subjects] : made) {
    for (const std::string& subject : subjects) EXPECT_EQ(times[subject], 1) << subject;
    EXPECT_EQ(arrived["Booking note-" + std::to_string(n)], subjects) << "member m" << n << "'s mails out of order";
    booked += subjects.size();
  }
  EXPECT_EQ(booked, static_cast<std::size_t>(3 * kMembers * kBookingsPerRound));
  EXPECT_EQ(sink.Messages().size(), booked) << "a mail of no booking, or one twice";
}

INSTANTIATE_TEST_SUITE_P(Ways, SlowRelayServe, ::testing::Values("MS CDONTS", "ChilkatSmtpQ"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param[0] == 'M' ? "local_relay" : "smtp_queue");
                         });

// Whenever the server is not running, Reservation.mdb copied alone (nothing opens the original
// first: a connection closing on it would checkpoint it) holds every acknowledged write and no log
// with content stays beside it: after init, after a stop by SIGTERM or SIGINT, and after a refused
// start. A kill loses nothing either: the log left beside the file is replayed by the next open.
TEST(ServeCommand, AStoppedServersFileCopiedAloneHoldsEveryAcknowledgedWrite) {
  const InitedSite site("serve_whole_test", kItemPages, "off");
  const fs::path& database = site.database;
  const auto signs_of_copy = [&] {
    const fs::path copy = CopiedAlone(database, site.dir / "copy");
    EXPECT_EQ(testing_support::SqliteTool(copy, "PRAGMA integrity_check"), "ok");
    return testing_support::SqliteTool(copy,
                                       "SELECT group_concat(Sign, ' ') FROM (SELECT Sign FROM Aircrafts ORDER BY ID)");
  };
  EXPECT_TRUE(LogIsEmpty(database)) << "after init";
  EXPECT_EQ(signs_of_copy(), "");
  AddBoss(database);

  // Each run adds an aircraft through the served form, then stops as the row says.
  const struct {
    const char* sign;
    int signal;  // 0: killed
    const char* copy_holds;
  } runs[] = {
      {"HB-ONE", SIGTERM, "HB-ONE"},
      {"HB-TWO", SIGINT, "HB-ONE HB-TWO"},
      {"HB-THREE", 0, nullptr},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.sign);
    ServeProcess server(site.serve);
    const int port = PortOf(server.FirstLine());
    ASSERT_NE(port, 0);
    ASSERT_EQ(AddItemAsBoss(port, run.sign, "Robin"), 200);
    if (run.signal == 0) {
      server.Kill();
      continue;
    }
    EXPECT_EQ(server.Stop(std::chrono::seconds(60), run.signal).first, 0);
    EXPECT_TRUE(LogIsEmpty(database));
    EXPECT_EQ(signs_of_copy(), run.copy_holds);
  }
  // After the kill, a start that is refused (its port is taken) still opens the file, whose log
  // it replays, and leaves it whole.
  const auto [status, output] = [&] {
    const HeldPort holder;
    return RunServeBounded("--config '" + site.config + "' --site '" + (site.dir / "site").string() + "' --port " +
                           holder.Port());
  }();
  EXPECT_EQ(status, 2) << output;
  EXPECT_TRUE(LogIsEmpty(database));
  EXPECT_EQ(signs_of_copy(), "HB-ONE HB-TWO HB-THREE");
}

// Eight members book back to back, each a slot of his own and a note naming the booking, while
// the server is stopped by the row's signal: SIGTERM (a service manager), SIGINT (Ctrl-C) or
// SIGHUP (the terminal of scripts/run.sh closed). The club's notices are on, as a club has them:
// each booking's answer waits for its notice, composed by the club's worker (the club's gate has
// one turn, the notice's body a short count). The stop answers every request it began: every
// booking stored is one whose member was told it is stored, and every booking a member was told
// of is in the file copied alone after the stop, which holds no log beside it. The drain time is
// long, so that the stop ends by its requests, not by the machine's load.
class StopWhileBooking : public ::testing::TestWithParam<int> {};

TEST_P(StopWhileBooking, EveryStoredBookingIsAnsweredAndInTheFileCopiedAlone) {
  constexpr int kMembers = 8;
  constexpr int kBeforeTheStop = 40;  // bookings answered before the signal
  const InitedSite site("serve_stop_test",
                        {"default.asp", "login.asp", "home.asp", "reservation_add.asp", "reservation_add_reply.asp",
                         "reservation_check_date.asp", "view_denied.asp"},
                        "off");
  platform::UpdateInstallationSetting(site.config, "stop_drain_seconds", "120");
  testing_support::SmtpSink sink;
  platform::UpdateInstallationSetting(site.config, "local_relay_port", std::to_string(sink.Port()));
  platform::UpdateInstallationSetting(site.config, "user_query_limit", "1");  // the club's gate: one turn
  long long count = 0;
  {
    testing_support::FixtureSite timing;  // the count is timed on a database of its own
    count = testing_support::CountTaking(timing, std::chrono::milliseconds(15));
  }
  {
    db::Connection connection;
    connection.OpenFile(site.database);
    NoticesOfNewBookings(connection, "Booking", "New booking {" + testing_support::CountingQuery(count) + "}");
    testing_support::AddBookingClub(connection, kMembers, "Cub Pilot");
    connection.Close();
    db::CloseIdleHandles(site.database);
  }
  const std::string stderr_file = (site.dir / "stderr.txt").string();
  ServeProcess server(site.serve, stderr_file);
  const int port = PortOf(server.FirstLine());
  ASSERT_NE(port, 0);

  std::mutex mutex;
  std::condition_variable answered;
  std::set<std::string> told_stored;  // notes of the bookings whose members were told they are stored
  std::set<std::string> told_not;     // answered otherwise
  std::vector<std::string> failures;  // a member who could not start booking
  std::vector<std::thread> members;
  for (int n = 0; n < kMembers; ++n) {
    members.emplace_back([&, n] {
      try {
        testing_support::Booker member =
            testing_support::SignedInBooker(port, "m" + std::to_string(n), "Cub Pilot",
                                            "/reservation_add.asp?date=3/4/2031&day_time=10:00", "D-EABC; C172",
                                            "Flight");
        for (long long slot = 0;; ++slot) {
          const std::string note = "stop-" + std::to_string(n) + "-" + std::to_string(slot);
          testing_support::SetOwnSlot(member.form, n, slot);
          member.form.Set("Notes", note);
          testing_support::HttpReply reply;
          try {
            reply = testing_support::PostFrom(*member.browser, member.form, member.address);
          } catch (const std::runtime_error&) {
            return;  // no answer: the server refuses new connections, or it has gone
          }
          std::lock_guard lock(mutex);
          (testing_support::BookingStored(reply) ? told_stored : told_not).insert(note);
          answered.notify_all();
        }
      } catch (const std::exception& error) {
        std::lock_guard lock(mutex);
        failures.emplace_back(error.what());
        answered.notify_all();
      }
    });
  }
  {
    std::unique_lock lock(mutex);
    answered.wait_for(lock, std::chrono::minutes(3), [&] {
      return told_stored.size() >= static_cast<std::size_t>(kBeforeTheStop) || !failures.empty();
    });
  }
  const int status = server.Stop(std::chrono::minutes(3), GetParam()).first;
  for (std::thread& member : members) member.join();
  ASSERT_TRUE(failures.empty()) << failures.front();
  EXPECT_GE(told_stored.size(), static_cast<std::size_t>(kBeforeTheStop));
  EXPECT_EQ(status, 0);
  std::stringstream said;
  said << std::ifstream(stderr_file).rdbuf();
  EXPECT_TRUE(said.str().ends_with("pelko: stopped\n")) << said.str();
  EXPECT_TRUE(LogIsEmpty(site.database));

  const fs::path copy = CopiedAlone(site.database, site.dir / "copy");
  EXPECT_EQ(testing_support::SqliteTool(copy, "PRAGMA integrity_check"), "ok");
  std::set<std::string> stored;
  std::stringstream notes(testing_support::SqliteTool(copy,
                                                      "SELECT Notes FROM Reservations WHERE Notes LIKE 'stop-%'"));
  for (std::string note; std::getline(notes, note);) stored.insert(note);
  for (const std::string& note : stored) {
    EXPECT_TRUE(told_stored.contains(note)) << note << " is stored, and its member was not told so"
                                            << (told_not.contains(note) ? " (answered otherwise)" : "");
  }
  for (const std::string& note : told_stored) EXPECT_TRUE(stored.contains(note)) << note << " was told, and is lost";
}

INSTANTIATE_TEST_SUITE_P(Signals, StopWhileBooking, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM  ? "sigterm"
                                              : info.param == SIGINT ? "sigint"
                                                                     : "sighup");
                         });

// SIGTERM while slowlorises from several addresses hold headers that never end (the header time
// and the drain time are long) and a member's booking has been read: the stop answers each
// slowloris 503 or closes it at once, answers the booking, which is stored, and ends then, long
// before the drain time, with the last checkpoint.
TEST(ServeCommand, SlowlorisesDoNotStretchAStopThatAnswersTheBookingInFlight) {
  const InitedSite site("serve_slowloris_stop_test", kBookingPages, "off");
  platform::UpdateInstallationSetting(site.config, "stop_drain_seconds", "600");
  platform::UpdateInstallationSetting(site.config, "header_timeout_seconds", "600");
  {
    db::Connection connection;
    connection.OpenFile(site.database);
    testing_support::AddBookingClub(connection, 1, "Cub Pilot");
    connection.Close();
    db::CloseIdleHandles(site.database);
  }
  const std::string stderr_file = (site.dir / "stderr.txt").string();
  ServeProcess server(site.serve, stderr_file);
  const int port = PortOf(server.FirstLine());
  ASSERT_NE(port, 0);
  testing_support::Booker member = ClubMember(port, 0, 5);
  member.form.Set("Notes", "booked at the stop");
  testing_support::HttpConnection booking(port);
  booking.SetReadLimit(std::chrono::minutes(1));
  std::vector<std::unique_ptr<host_test::RawConnection>> slow;
  for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
    for (int i = 0; i < 2; ++i) {
      slow.push_back(std::make_unique<host_test::RawConnection>(port, 0, from));
      slow.back()->Send("GET /default.asp HTTP/1.1\r\nHost: h\r\nX-Slow: ");  // and never more
      ASSERT_TRUE(WaitReadByServer(port, slow.back()->LocalPort())) << from;
    }
  }
  booking.Write("POST", "/" + member.form.action,
                {{"Cookie", member.browser->Cookie()},
                 {"Content-Type", "application/x-www-form-urlencoded"},
                 {"Referer", member.browser->Address(member.address)}},
                member.form.Body());
  ASSERT_TRUE(WaitReadByServer(port, booking.LocalPort()));

  const auto [status, output] = server.Stop(std::chrono::minutes(1), SIGTERM);
  EXPECT_EQ(status, 0) << "the stop waited for the slowlorises";
  EXPECT_TRUE(testing_support::BookingStored(booking.Read())) << "the booking in flight";
  for (std::size_t i = 0; i < slow.size(); ++i) {
    const std::string answer = slow[i]->ReadToClose(std::chrono::seconds(1));  // the server has gone
    EXPECT_TRUE(answer.empty() || answer.starts_with("HTTP/1.1 503 ")) << i << ": " << answer;
    EXPECT_TRUE(answer.empty() || answer.find("\r\nRetry-After: ") != std::string::npos) << answer;
  }
  std::stringstream said;
  said << std::ifstream(stderr_file).rdbuf();
  EXPECT_TRUE(said.str().ends_with("pelko: stopped\n")) << said.str();
  EXPECT_TRUE(LogIsEmpty(site.database));
  EXPECT_EQ(testing_support::SqliteTool(CopiedAlone(site.database, site.dir / "copy"),
                                        "SELECT count(*) FROM Reservations WHERE Notes = 'booked at the stop'"),
            "1");
}

// The repairs of stored values run on the file of an earlier build once: what is stored after
// them, through the item form or by the sqlite3 tool, keeps its form over the restarts, literal
// markers and names as typed alike, also when the record of the repairs is emptied or dropped
// between them.
TEST(ServeCommand, ARepairOfStoredValuesRunsOnceNeverOnWhatWasStoredSince) {
  const InitedSite site("serve_once_test", kItemPages, "off");
  const fs::path& database = site.database;
  AddBoss(database);
  // The values another program stores between the starts: markers and names as typed.
  const std::string tool_rows =
      "INSERT INTO Aircrafts (Sign, Type, Notes) VALUES ('HB-#:#X', 'Plain #:# type @:@ \xC2\xAC:\xC2\xAC ?:?', "
      "'it#:#s @:@'); "
      "INSERT INTO Group_Rights (UserGroup) VALUES ('Gr#:#up'), ('Flug\xC2\xA0Team'); "
      "INSERT INTO Users (Login_Id, Lastname, Firstname) VALUES ('be\xE2\x80\x8Brt', 'Mu\xCC\x88ller', 'Hans'); "
      "INSERT INTO Events (Event) VALUES ('Ko\xCC\x88nig'); "
      "INSERT INTO Reservations (Reservation_Name, Login_Id, Sign, Event, Date_Start, Date_End) VALUES "
      "('Mu\xCC\x88ller, Hans', 'be\xE2\x80\x8Brt', 'HB-#:#X', 'Ko\xCC\x88nig', '2031-01-01 10:00:00', "
      "'2031-01-01 11:00:00')";
  const std::string stored =
      "SELECT (SELECT group_concat(Sign || '|' || Type || '|' || Notes, ' / ') FROM Aircrafts) || ' ; ' || "
      "(SELECT group_concat(UserGroup, ' / ') FROM Group_Rights WHERE UserGroup IN ('Gr#:#up', "
      "'Flug\xC2\xA0Team')) || ' ; ' || (SELECT Login_Id || '|' || Lastname FROM Users WHERE Firstname = 'Hans') || "
      "' ; ' || (SELECT Event FROM Events) || ' ; ' || (SELECT Reservation_Name || '|' || Login_Id || '|' || Sign || "
      "'|' || Event FROM Reservations)";
  const std::string expected =
      "D-A#:#B|Typed #:# too|Notes #:# typed / HB-#:#X|Plain #:# type @:@ \xC2\xAC:\xC2\xAC ?:?|it#:#s @:@ ; "
      "Gr#:#up / Flug\xC2\xA0Team ; "
      "be\xE2\x80\x8Brt|Mu\xCC\x88ller ; Ko\xCC\x88nig ; Mu\xCC\x88ller, Hans|be\xE2\x80\x8Brt|HB-#:#X|Ko\xCC\x88nig";
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    ServeProcess server(site.serve);
    const int port = PortOf(server.FirstLine());
    ASSERT_NE(port, 0);
    if (start == 1) {
      ASSERT_EQ(AddItemAsBoss(port, "D-A#:#B", "Typed #:# too", "Notes #:# typed"), 200);
    }
    // The edit form serves the notes as typed.
    testing_support::Browser boss(port);
    ASSERT_EQ(testing_support::SignIn(boss, "boss", "Chief Pilot").status, 302);
    const std::string form = boss.Get("/item_edit.asp?ID=1").body;
    EXPECT_NE(form.find(">Notes #:# typed</textarea>"), std::string::npos) << form;
    EXPECT_EQ(server.Stop().first, 0);
    if (start == 1) {
      EXPECT_EQ(testing_support::SqliteTool(database, tool_rows), "");
    }
    EXPECT_EQ(testing_support::SqliteTool(database, stored), expected);
    // The record of the repairs is lost, by hand or by a tool: emptied, then dropped.
    EXPECT_EQ(testing_support::SqliteTool(database,
                                          start == 1 ? "DELETE FROM Repairs_Done" : "DROP TABLE Repairs_Done"),
              "");
  }
  EXPECT_EQ(testing_support::SqliteTool(database, "PRAGMA integrity_check"), "ok");
}

}  // namespace

// A stop while the stock sqlite3 shell is open on the file, over the server's writes: left in a
// transaction that read (`BEGIN; SELECT ...`), it keeps the last checkpoint from finishing, and
// the stop says so in a line of its own (the file, the reason, the log to copy with it), exits
// with code 3 and waits for the shell no more than a few seconds; once the shell is closed, the
// file alone holds every write. A shell open outside a transaction leaves the stop as usual.
TEST(ServeCommand, AStopThatCannotLeaveTheFileWholeSaysSo) {
  const struct {
    const char* what;
    const char* typed;  // into the shell before the server's write
    int status;
    bool says_not_whole;
  } cases[] = {
      {"a shell in a transaction", "BEGIN; SELECT count(*) FROM Aircrafts;", 3, true},
      {"a shell outside a transaction", "SELECT count(*) FROM Aircrafts;", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const InitedSite site("serve_left_test", kItemPages, "off");
    AddBoss(site.database);
    const fs::path errors = site.dir / "stderr.txt";
    testing_support::SqliteShell shell(site.database);
    EXPECT_EQ(shell.Ask(c.typed), "0");
    const auto start = [&] {
      ServeProcess server(site.serve, errors.string());
      const int port = PortOf(server.FirstLine());
      EXPECT_NE(port, 0);
      EXPECT_EQ(AddItemAsBoss(port, "HB-LOG", "Robin"), 200);
      const auto stopping = std::chrono::steady_clock::now();
      EXPECT_EQ(server.Stop().first, c.status);
      return std::chrono::steady_clock::now() - stopping;
    }();
    EXPECT_LT(start, std::chrono::seconds(15)) << "the stop waits on the shell";
    std::stringstream said;
    said << std::ifstream(errors).rdbuf();
    const std::string line = "pelko: the database " + fs::weakly_canonical(site.database).string() +
                             " is not whole: its last checkpoint could not finish (another program holds a read of "
                             "it (a transaction left open, a backup still copying)); Reservation.mdb-wal beside it "
                             "holds writes that the file alone does not: copy Reservation.mdb-wal with it, or close "
                             "the other program first\npelko: stopped\n";
    EXPECT_EQ(said.str().find(line) != std::string::npos, c.says_not_whole) << said.str();
    EXPECT_EQ(LogIsEmpty(site.database), !c.says_not_whole);
    shell.Quit();  // the last program to close the file makes it whole
    EXPECT_TRUE(LogIsEmpty(site.database));
    const fs::path copy = CopiedAlone(site.database, site.dir / "copy");
    EXPECT_EQ(testing_support::SqliteTool(copy, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(testing_support::SqliteTool(copy, "SELECT group_concat(Sign) FROM Aircrafts"), "HB-LOG");
  }
}

// A start on a Reservation.mdb that is not a database (an empty file, other bytes) fails with "not
// a database" and leaves the file as it was: no header, schema or log is written into it.
TEST(ServeCommand, AStartOnAFileThatIsNotADatabaseLeavesItAsItWas) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"an empty file", ""}, {"a text", "the club's notes, not a database\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const InitedSite site("serve_not_db_test");
    fs::remove(site.database);
    std::ofstream(site.database, std::ios::binary) << c.bytes;
    const auto [status, output] =
        RunServeBounded("--config '" + site.config + "' --site '" + (site.dir / "site").string() + "' --port 0");
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("The database file " + site.database.string() + " is not a database"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
    std::stringstream kept;
    kept << std::ifstream(site.database, std::ios::binary).rdbuf();
    EXPECT_EQ(kept.str(), c.bytes);
    EXPECT_FALSE(fs::exists(site.database.string() + "-wal"));
  }
}
