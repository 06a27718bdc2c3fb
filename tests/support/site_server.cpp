// tests/support/site_server.cpp: the site copy, the sign-ins and the running host (see site_server.h).
#include "support/site_server.h"

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>

#include "frame/data_model/bookkeeping.h"
#include "frame/installation.h"
#include "frame/missing_row.h"
#include "pages/page_table.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/page_kit.h"
#include "support/served_form.h"

namespace testing_support {

namespace fs = std::filesystem;

fs::path SourceSite() { return fs::path(SOURCE_DIR) / "site"; }

// `root` must exist, since the folder copies make one level each. A page that is already there, or
// is named twice in `pages`, makes copy_file throw.
void CopySiteFiles(const fs::path& root, std::initializer_list<std::string_view> pages, const fs::path& source) {
  for (const char* folder : {"include", "css", "images"}) {
    fs::copy(source / folder, root / folder, fs::copy_options::recursive);
  }
  // A fixture site's folder holds it already.
  fs::copy_file(source / pelko::kMissingRowTemplate, root / pelko::kMissingRowTemplate,
                fs::copy_options::overwrite_existing);
  for (std::string_view page : pages) fs::copy_file(source / page, root / page);
}

void CopyWholeSite(const fs::path& root) {
  CopySiteFiles(root, {});
  fs::copy(SourceSite() / "scripts", root / "scripts", fs::copy_options::recursive);
  for (const auto& entry : fs::directory_iterator(SourceSite())) {
    if (entry.path().extension() == ".asp") {
      // Replaces a template that is already in `root`, so a page put there by CopySiteFiles does
      // not make the copy throw.
      fs::copy_file(entry.path(), root / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  }
}

void CopyDatabaseFolder(const fs::path& database_file, const fs::path& root) {
  db::CloseIdleHandles(database_file);
  fs::create_directories(root / "database");
  // Takes each entry beside the database file, not just the file itself. The folder must hold
  // plain files, and the target none of the same names, or copy_file throws.
  for (const auto& entry : fs::directory_iterator(database_file.parent_path())) {
    fs::copy_file(entry.path(), root / "database" / entry.path().filename());
  }
}

// Takes the member from the request and gives each one the same name and language, so a test that
// depends on these should sign in through SignIn instead.
void ctest_signin::Execctest_signin() {
  Session().Set("isLoggedIn", vb::Variant(true));
  Session().Set("User_ID", Request()("user"));
  Session().Set("UserName", vb::Variant("Doe, Jane"));
  Session().Set("UserLanguage", vb::Variant("_Eng"));
}

// The template needs a host whose page table holds kSignInHookPage; `root` must exist by then.
void AddSignInHook(const fs::path& root) {
  std::ofstream(root / "test_signin.asp")
      << R"(<% Set obj = Server.CreateObject("Pelko.ctest_signin") : obj.Execctest_signin %>signed in)";
}

HttpReply SignInThroughHook(Browser& browser, std::string_view user) {
  // `user` goes into the query as given, so an id with a space or "&" must come already encoded.
  return browser.Get("/test_signin.asp?user=" + std::string(user));
}

HttpReply SignIn(Browser& browser, std::string_view id, std::string_view password) {
  const HttpReply page = browser.Get("/default.asp");
  if (page.status != 200) throw std::runtime_error("the sign-in page answered " + std::to_string(page.status));
  // Starts from the served form so that its other fields go back as the page gave them; Set
  // replaces the two a person types.
  ServedForm form = ReadForm(page.body, "action=\"login.asp\"");
  form.Set("ID", id);
  form.Set("Password", password);
  // Throws for a sign-in page that does not answer 200, but leaves the result of the sign-in
  // itself to the caller, who looks for a 302.
  return browser.Post("/" + form.action, form.Body(), {{"Referer", browser.Address("/default.asp")}});
}

ServedForm BookingForm(Browser& browser, const std::string& address, std::string_view sign, std::string_view event) {
  const HttpReply page = browser.Get(address);
  if (page.status != 200) throw std::runtime_error(address + " answered " + std::to_string(page.status));
  ServedForm form = ReadForm(page.body, "action=\"reservation_add_reply.asp\"");
  form.Set("Sign", sign);
  form.Set("Event", event);
  return form;
}

HttpReply PostFrom(Browser& browser, const ServedForm& form, const std::string& address) {
  // The form's action is a page name without a leading slash, so one is put before it to make the
  // request path.
  return browser.Post("/" + form.action, form.Body(), {{"Referer", browser.Address(address)}});
}

bool BookingStored(const HttpReply& reply) {
  return (reply.status == 200 && reply.body.find("Your reservation is stored.") != std::string::npos) ||
         (reply.status == 302 && reply.Header("Location").starts_with("reservation_check_date.asp"));
}

// Slots count quarters: four to a day, 28 days to a month so that each date exists, 336 days to a
// year. Slot 1350 is day 337, quarter 2, which gives 2 January 2028 from half past to a quarter
// to. Different slots of one member therefore do not overlap.
void SetOwnSlot(ServedForm& form, int member, long long slot) {
  const long long day = slot / 4;
  const auto quarter = static_cast<std::size_t>(slot % 4);
  for (const char* end : {"Start", "End"}) {
    form.Set(std::string("Date_Day_") + end, std::to_string(1 + day % 28));
    form.Set(std::string("Date_Month_") + end, std::to_string(1 + (day / 28) % 12));
    form.Set(std::string("Date_Year_") + end, std::to_string(2027 + day / 336));
  }
  // The fifth entry is the end of the last quarter, read as kQuarters[quarter + 1] when `quarter`
  // is 3.
  constexpr const char* kQuarters[] = {"00", "15", "30", "45", "00"};
  form.Set("Time_Hour_Start", std::to_string(6 + member));
  form.Set("Time_Minute_Start", kQuarters[quarter]);
  // The last quarter ends on the next full hour: member 2 books 8:45 to 9:00 there, and 8:30 to
  // 8:45 in the quarter before.
  form.Set("Time_Hour_End", std::to_string(quarter == 3 ? 7 + member : 6 + member));
  form.Set("Time_Minute_End", kQuarters[quarter + 1]);
}

// The browser that signed in is handed over with the form, because its session is the one the
// later posts need.
Booker SignedInBooker(int port, const std::string& id, std::string_view password, const std::string& address,
                      std::string_view sign, std::string_view event) {
  auto browser = std::make_unique<Browser>(port);
  const int signed_in = SignIn(*browser, id, password).status;
  if (signed_in != 302) throw std::runtime_error("the sign-in of " + id + " answered " + std::to_string(signed_in));
  ServedForm form = BookingForm(*browser, address, sign, event);
  return {std::move(browser), address, std::move(form)};
}

HttpReply ChooseLanguage(Browser& browser, std::string_view language) {
  const HttpReply chooser =
      browser.Get("/language_selection.asp?ID=Ask_For_Language", {{"Referer", browser.Address("/home.asp")}});
  // The closing "&" ends the language name, so a language whose name merely begins the same way is
  // not chosen.
  const std::string link =
      LinkStartingWith(chooser.body, "language_selection.asp?language=" + std::string(language) + "&");
  if (link.empty()) throw std::runtime_error("the language chooser offers no link to " + std::string(language));
  return browser.Get("/" + link, {{"Referer", browser.Address("/language_selection.asp?ID=Ask_For_Language")}});
}

std::string LinkKeyOf(Browser& browser) {
  const HttpReply chooser =
      browser.Get("/language_selection.asp?ID=Ask_For_Language", {{"Referer", browser.Address("/home.asp")}});
  const std::string link = LinkStartingWith(chooser.body, "language_selection.asp?language=");
  const std::size_t key = link.find("&LinkKey=");
  // Skips the nine characters of "&LinkKey=" and takes all that follows, so the key must be the
  // link's last value. An empty link ends up here as "" too.
  return key == std::string::npos ? std::string() : link.substr(key + 9);
}

// `site_dir` is left for SiteServer, which sets it from its `root` whatever the options say.
host::HostOptions QuietHostOptions() {
  host::HostOptions options;
  options.folder_pages = {{"reports", "report_file.asp"}};
  options.log_requests = false;
  return options;
}

SiteServer::SiteServer(const fs::path& root, const host::PageFactory& pages, host::HostOptions options) {
  options.site_dir = root;
  server_ = std::make_unique<host::WebServer>(options, pages);
  // Binding before the thread starts makes the port known to Port() as soon as the constructor
  // returns.
  port_ = server_->Bind();
  // Listen blocks until the server is stopped, hence the thread. The wait after it lets the
  // constructor return once the server runs, so a test can send its first request at once.
  thread_ = std::thread([this] { server_->Listen(); });
  while (!server_->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SiteServer::~SiteServer() {
  // Stop makes Listen return, which lets the join finish; destroying the thread without joining it
  // would end the program.
  server_->Stop();
  thread_.join();
}

ServedCopy::ServedCopy(const fs::path& database_file, std::string_view name,
                       std::initializer_list<std::string_view> pages, ServedSetup setup)
    : parent_(name),
      root_(parent_.Path() / setup.folder),
      settings_file_(parent_.Path() / "pelko.conf"),
      secret_key_(platform::NewSecretKey()) {
  // The database goes first because its copy creates `root_`, which the folder copies of
  // CopySiteFiles need.
  CopyDatabaseFolder(database_file, root_);
  CopySiteFiles(root_, pages);
  // The caller's lines come before the key and must end with a line break of their own. The stream
  // is a temporary, so the file is written and closed before the host starts.
  std::ofstream(settings_file_) << setup.settings << "secret_key = " << secret_key_ << "\n";
  pelko::Installation installation = std::move(setup.installation);
  // The copy's own settings file, queue folder and key replace whatever the caller's installation
  // held; the relay port changes only when a mail sink is given.
  installation.settings_file = settings_file_;
  if (setup.mail_to != nullptr) installation.mail.local_relay_port = setup.mail_to->Port();
  installation.mail.queue_dir = QueueDir();
  installation.mail.secret_key = secret_key_;
  // The installation is shared by the whole process and must be in place before the host answers
  // its first request.
  pelko::UseInstallation(std::move(installation));
  server_ = std::make_unique<SiteServer>(root_, pelko::Pages(), std::move(setup.host));
}

ServedCopy::ServedCopy(const fs::path& database_file, std::string_view name,
                       std::initializer_list<std::string_view> pages, const std::string& extra_settings,
                       host::HostOptions options)
    : ServedCopy(database_file, name, pages, ServedSetup{.settings = extra_settings, .host = std::move(options)}) {}

ServedCopy::~ServedCopy() {
  // The host stops before the installation is reset, so no request is answered with the emptied
  // one.
  server_.reset();
  pelko::UseInstallation({});
}

db::Connection ServedCopy::Connect() const {
  db::Connection connection;
  connection.OpenFile(root_ / "database" / "Reservation.mdb");
  data_model::EnsureHandleTriggers(connection);  // the test writes as the server does
  return connection;
}

std::string ServedCopy::Stored(const std::string& sql) const {
  db::Connection connection = Connect();
  db::Recordset row = connection.Execute(sql);
  // The value is taken as text before the row and the connection close.
  const std::string value = row.Eof() ? "missing" : row.Field(0).ToText();
  row.Close();
  connection.Close();
  return value;
}

void ServedCopy::Restart(host::HostOptions options) {
  // Assigning alone would start the new host while the old one still ran; the reset makes sure one
  // host at a time serves the folder. Database, settings and installation stay as they are.
  server_.reset();
  server_ = std::make_unique<SiteServer>(root_, pelko::Pages(), std::move(options));
}

AdministratorSite::AdministratorSite(const FixtureSite& site, std::string_view name)
    : parent_(name), root_(parent_.Path() / "club") {
  NewUser boss = Person(std::string(kLogin), "Boss", "Bea", "Administrator");
  boss.password = std::string(kPassword);
  // The administrator is added to `site` itself, before the copy, so the row is in both databases.
  // The members go in reverse order: browser, then host, then folder.
  AddUser(site, boss);
  CopyDatabaseFolder(site.DatabaseFile(), root_);
  CopyWholeSite(root_);
  server_ = std::make_unique<SiteServer>(root_, pelko::Pages());
  browser_ = std::make_unique<Browser>(server_->Port());
  const HttpReply signed_in = SignIn(*browser_, kLogin, kPassword);
  if (signed_in.status != 302) {
    throw std::runtime_error("the administrator's sign-in answered " + std::to_string(signed_in.status));
  }
}

db::Connection AdministratorSite::Connect() const {
  db::Connection connection;
  connection.OpenFile(root_ / "database" / "Reservation.mdb");
  return connection;
}

}  // namespace testing_support
