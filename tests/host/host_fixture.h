// tests/host/host_fixture.h: a temporary page folder with the probe pages, static files and
// files that must never be served, and the host serving it on a free loopback port.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "host/test_pages.h"
#include "host/web_server.h"
#include "support/site_server.h"

namespace host_test {

namespace fs = std::filesystem;

// Pages that begin with this run the probe object before their own text; the raw literal keeps the
// quotes of the page source unescaped.
inline constexpr const char* kProbeHead = R"(<% Set obj = Server.CreateObject("Pelko.cprobe") : obj.Execcprobe %>)";

// A temporary page folder and a host serving it on an ephemeral port.
class HostFixture {
 public:
  // Takes the options by value because it adjusts them below, and starts the server last, over a
  // complete folder.
  explicit HostFixture(host::HostOptions options = {}) {
    // The process id keeps parallel test processes apart and the counter keeps fixtures within one
    // process apart: process 4242 gets host_test_4242_0, then host_test_4242_1.
    root_ = fs::temp_directory_path() / ("host_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    fs::remove_all(root_);
    // Write creates no folders, so these must exist before the files below them.
    fs::create_directories(root_ / "images");
    fs::create_directories(root_ / "database");
    fs::create_directories(root_ / "include");
    fs::copy_file(testing_support::SourceSite() / "include" / "not_found.htm", root_ / "include" / "not_found.htm");
    Write("probe.asp", std::string(kProbeHead) + "B0<%'1%>B1<!--#include file=\"shared.inc\"--><%'4%>B4");
    Write("shared.inc", "<%%>I2<%%>I3");
    Write("default.asp", std::string(kProbeHead) + "home page");
    Write("guarded.asp", R"(<% Set obj = Server.CreateObject("Pelko.cguarded") : obj.Execcguarded %>)");
    Write("deleting.asp", R"(<% Set obj = Server.CreateObject("Pelko.cdeleting") : obj.Execcdeleting %>)");
    Write("choosing.asp", R"(<% Set obj = Server.CreateObject("Pelko.cchoosing") : obj.Execcchoosing %>)");
    Write("unregistered.asp", R"(<% Set obj = Server.CreateObject("Pelko.cnothing") : obj.Execcnothing %>)");
    Write("broken.asp", std::string(kProbeHead) + "x\n<%'5%>y");
    Write("images/logo.png", "\x89PNG fake image");
    Write("images/style.css", "body{}");
    Write("images/page.asp", std::string(kProbeHead) + "not here");
    Write("images/.hidden.png", "hidden");
    Write("images/data.bin", "unknown type");
    Write("database/Reservation.mdb", "database");
    Write("Session.html", "log");
    Write("pelko.conf", "secret_key = abc");
    // The name climbs out of root_, giving the first link below a target outside the served
    // folder.
    Write("../host_test_outside.png", "outside");
    fs::create_symlink(root_.parent_path() / "host_test_outside.png", root_ / "images" / "link.png");
    fs::create_symlink(root_ / "database" / "Reservation.mdb", root_ / "images" / "database.png");

    options.port = 0;  // on options.address, 127.0.0.1 unless the test says otherwise
    // A test that names a log file keeps its own log_requests setting.
    if (options.log_file.empty()) options.log_requests = false;
    server_ = std::make_unique<testing_support::SiteServer>(root_, host_test::TestPages(), options);
  }
  ~HostFixture() {
    // Members are destroyed only after this body, so without the reset the folder would vanish
    // under a live server.
    server_.reset();
    fs::remove_all(root_);
  }
  // Replaces a file of the same name; the temporary stream closes with the statement, so the text
  // is in place on return.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  int Port() const { return server_->Port(); }
  const fs::path& Root() const { return root_; }
  host::WebServer& Server() { return server_->Server(); }

 private:
  // Shared by all fixtures of the process, and atomic so that concurrent constructors draw
  // different numbers.
  static inline std::atomic<int> counter_ = 0;
  fs::path root_;
  std::unique_ptr<testing_support::SiteServer> server_;
};

}  // namespace host_test
