// tests/support/site_server.h: the real page host serving a fixture site in-process, for the
// end-to-end tests and the benches.
//
// CopySiteFiles copies the site's shared folders (include, css, images), the missing-row page
// (every page's answer when a row it needs is missing) and the named page templates from this
// source tree's site/ into a page folder. The test-only page `ctest_signin`
// (template test_signin.asp, written by AddSignInHook; row kSignInHookPage for a test's own
// registry) signs the session in as the member named by the request value "user", as the sign-in
// page does; SignIn signs in through the served sign-in form, as a person does, ChooseLanguage
// chooses a language through the served chooser. SiteServer runs
// host::WebServer on a page folder on a free loopback port with the library's registry or a
// test's own, and stops it when it goes. AdministratorSite serves the whole site with an
// administrator signed in. See README.md.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "frame/installation.h"
#include "frame/page.h"
#include "frame/page_rows.h"
#include "host/web_server.h"
#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/smtp_sink.h"
#include "platform/value/no_copy.h"

namespace testing_support {

// The site/ folder of this source tree.
std::filesystem::path SourceSite();

// Copies include/, css/, images/, the missing-row page and the page templates `pages`
// ("view_denied.asp", ...) from `source` into the page folder `root`.
void CopySiteFiles(const std::filesystem::path& root, std::initializer_list<std::string_view> pages,
                   const std::filesystem::path& source = SourceSite());

// Copies the database folder of `database_file` (a fixture site's, with the rows a test set up)
// into `root`/database, after closing the idle handles on it, so that a host can serve `root`.
void CopyDatabaseFolder(const std::filesystem::path& database_file, const std::filesystem::path& root);

// Test hook: signs the session in as the request value "user" (UserName "Doe, Jane", "_Eng").
class ctest_signin : public pelko::Page {
 public:
  void Execctest_signin();
};
// The hook's row for a test's own page table.
inline constexpr pelko::PageEntry kSignInHookPage = PELKO_PAGE(test_signin, {});
// Writes the hook's template test_signin.asp into the page folder `root`.
void AddSignInHook(const std::filesystem::path& root);
// Signs the browser's session in as `user` through the hook; the hook answers 200.
HttpReply SignInThroughHook(Browser& browser, std::string_view user);
// Signs in as a person does: opens the sign-in page (default.asp), fills its form with `id` and
// `password` (in the clear) and presses its button, the post naming the sign-in page as Referer.
// Gives the sign-in's reply: 302 to home.asp?origin=login when the sign-in is taken.
HttpReply SignIn(Browser& browser, std::string_view id, std::string_view password);

// The booking form at `address` ("/reservation_add.asp?date=3/4/2030&day_time=10:00") as served,
// with the item `sign` ("D-EABC; C172") and the event `event` chosen; throws when the
// page does not answer 200 (std::runtime_error).
ServedForm BookingForm(Browser& browser, const std::string& address, std::string_view sign, std::string_view event);
// Posts `form` to its action as the browser does from the page at `address` (its Referer).
HttpReply PostFrom(Browser& browser, const ServedForm& form, const std::string& address);
// Whether the reply to a booking form's post tells of a stored booking: the answer says so, or it
// sends the browser on to the check of the stored booking.
bool BookingStored(const HttpReply& reply);

// A member signed in through the served sign-in form, with the booking form of the page at
// `address` as served (BookingForm), who books by posting it (PostFrom).
struct Booker {
  std::unique_ptr<Browser> browser;
  std::string address;
  ServedForm form;
};
// Throws std::runtime_error when the sign-in is not taken.
Booker SignedInBooker(int port, const std::string& id, std::string_view password, const std::string& address,
                      std::string_view sign, std::string_view event);

// Sets the served booking form of member number `member` (0 to 17) to its slot number `slot`, a
// booking of its own that is stored, none queued: each member books its own hour of the day, a
// quarter of it at a time, from 2027 on.
void SetOwnSlot(ServedForm& form, int member, long long slot);

// Chooses `language` ("_Ger") as a person does: opens the language chooser from the home page
// and follows the chooser's link for that language, which carries the session's link key. Gives
// the choice's reply (200); throws std::runtime_error when the chooser offers no such link.
HttpReply ChooseLanguage(Browser& browser, std::string_view language);
// The link key of the browser's session, as the language chooser's links carry it ("" when the
// chooser shows no link).
std::string LinkKeyOf(Browser& browser);

// The whole site of this source tree into the page folder `root`: what CopySiteFiles copies, the
// scripts/ folder and every page template.
void CopyWholeSite(const std::filesystem::path& root);

// Host options of a test host: the defaults (127.0.0.1, a free port) without the request log.
host::HostOptions QuietHostOptions();

// The host serving `root` (options.site_dir) with `pages` on its own thread, from construction
// until destruction.
class SiteServer : private platform::NoCopy {
 public:
  SiteServer(const std::filesystem::path& root, const host::PageFactory& pages,
             host::HostOptions options = QuietHostOptions());
  ~SiteServer();

  int Port() const { return port_; }
  host::WebServer& Server() { return *server_; }

 private:
  std::unique_ptr<host::WebServer> server_;
  std::thread thread_;
  int port_ = 0;
};

// What a served copy states beyond its database and pages; each test sets only what differs.
struct ServedSetup {
  // Lines of the copy's settings file before its secret key ("admin_password_hash = ...\n").
  std::string settings;
  // The loopback SMTP server that takes the mail of the local relay (the CDONTS stand-in); none:
  // the relay's default.
  const SmtpSink* mail_to = nullptr;
  // Further installation values. The copy names its own settings file and gives the mail its
  // relay (above), its queue folder (QueueDir) and the settings file's secret key.
  pelko::Installation installation;
  host::HostOptions host = QuietHostOptions();
  // The page folder's name below the copy's own folder (which the hosted-installation list reads).
  std::string folder = "club";
};

// The real host serving a copy of a fixture site: its database folder (with the rows the test set
// up) and the page templates `pages`, under a settings file of its own holding a new secret key,
// the library's page table, as `setup` says. The installation is reset when it goes.
class ServedCopy : private platform::NoCopy {
 public:
  ServedCopy(const std::filesystem::path& database_file, std::string_view name,
             std::initializer_list<std::string_view> pages, ServedSetup setup);
  ServedCopy(const std::filesystem::path& database_file, std::string_view name,
             std::initializer_list<std::string_view> pages, const std::string& extra_settings = "",
             host::HostOptions options = QuietHostOptions());
  ~ServedCopy();

  int Port() const { return server_->Port(); }
  const std::filesystem::path& Root() const { return root_; }
  // The folder that holds the page folder, the settings file and the mail queue.
  const std::filesystem::path& Parent() const { return parent_.Path(); }
  const std::filesystem::path& SettingsFile() const { return settings_file_; }
  std::filesystem::path QueueDir() const { return parent_.Path() / "queue"; }
  // The settings file's secret key (the mail queue's too).
  const std::string& SecretKey() const { return secret_key_; }
  // A new connection to the served database.
  db::Connection Connect() const;
  // The first column of the first row `sql` gives, as text ("missing" when there is no row).
  std::string Stored(const std::string& sql) const;
  // Stops the host and serves the same folder again on `options` (a new port).
  void Restart(host::HostOptions options);

 private:
  TempDir parent_;
  std::filesystem::path root_;
  std::filesystem::path settings_file_;
  std::string secret_key_;
  std::unique_ptr<SiteServer> server_;
};

// The whole site (CopyWholeSite) served by the library's page table on a copy of `site`'s
// database, with a member of the Administrator group added (login "boss", password
// kAdministratorPassword) and signed in through the served sign-in form: the browser holds the
// administrator's session. Throws std::runtime_error when the sign-in is not taken.
class AdministratorSite {
 public:
  static constexpr std::string_view kLogin = "boss";
  static constexpr std::string_view kPassword = "Chief Pilot";

  AdministratorSite(const FixtureSite& site, std::string_view name);

  Browser& Client() { return *browser_; }
  const std::filesystem::path& Root() const { return root_; }
  // A new connection to the served database.
  db::Connection Connect() const;

 private:
  TempDir parent_;
  std::filesystem::path root_;
  std::unique_ptr<SiteServer> server_;
  std::unique_ptr<Browser> browser_;
};

}  // namespace testing_support
