// tests/host/serve_command_test.cpp: `pelko serve` starts the host on --site and --port, prints
// its one "listening on" line, serves, refuses a second serve on the same site, and stops
// cleanly on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/http_client.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(ServeCommand, ListensServesAndStopsOnSigterm) {
  fs::path dir = fs::temp_directory_path() / ("serve_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "site" / "images");
  fs::create_directories(dir / "site" / "database");
  std::ofstream(dir / "pelko.conf") << "";
  std::ofstream(dir / "site" / "images" / "a.txt") << "static text";

  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string config = (dir / "pelko.conf").string();
  const std::string site = (dir / "site").string();
  std::vector<std::string> args = {PELKO_BINARY, "serve", "--config", config, "--site", site, "--port", "0"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, PELKO_BINARY, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);

  std::string line;
  char c;
  while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
  std::smatch match;
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+)/)"))) << line;
  const int port = std::stoi(match[1].str());

  EXPECT_EQ(testing_support::HttpGet(port, "/images/a.txt").body, "static text");
  EXPECT_EQ(testing_support::HttpGet(port, "/nothing.asp").status, 404);

  // A second server on the same site refuses with a message and does not start.
  {
    // Bounded, so that a second server that wrongly starts fails the test instead of hanging it.
    const std::string command = std::string("timeout 20 '") + PELKO_BINARY + "' serve --config '" + config +
                                "' --site '" + site + "' --port 0 2>&1";
    FILE* second = ::popen(command.c_str(), "r");
    ASSERT_NE(second, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, second) != nullptr) output += buffer;
    const int second_status = ::pclose(second);
    EXPECT_TRUE(WIFEXITED(second_status) && WEXITSTATUS(second_status) != 0) << output;
    EXPECT_NE(output.find("already being served"), std::string::npos) << output;
    EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
  }

  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Nothing more was printed on standard output.
  std::string rest;
  while (::read(out[0], &c, 1) == 1) rest += c;
  EXPECT_EQ(rest, "");
  ::close(out[0]);
  fs::remove_all(dir);
}

}  // namespace
