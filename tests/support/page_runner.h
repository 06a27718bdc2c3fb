// tests/support/page_runner.h: runs a page in-process against a fixture site and database.
//
// FixtureSite makes a temporary page folder with database/Reservation.mdb created by the schema
// and filled with the initial rows. RunPage runs one request of a page class on it: the request
// (query and form values, headers, script name), the session values before, and a marker template
// whose block n is the text "[n]"; it returns the output, the redirect, the headers, the session
// afterwards and any untrapped error. Tests then compare whole outputs as strings. See README.md.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/page_rows.h"
#include "host/application.h"
#include "host/request.h"
#include "host/value_map.h"
#include "platform/db/connection.h"
#include "platform/value/variant.h"
#include "platform/value/no_copy.h"

namespace testing_support {

// A temporary page folder with a fresh database; removed when it goes.
class FixtureSite : private platform::NoCopy {
 public:
  FixtureSite();
  ~FixtureSite();

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path DatabaseFile() const { return root_ / "database" / "Reservation.mdb"; }
  // A new connection to the fixture database (for setting up rows and checking them).
  db::Connection Connect() const;
  // Runs one statement on the fixture database.
  template <typename... Params>
  void Execute(std::string_view sql, const Params&... params) const {
    db::Connection connection = Connect();
    connection.Execute(sql, params...);
    connection.Close();
  }
  // The application object shared by every run on this site (as the host's is).
  host::Application& App() { return *application_; }
  const std::shared_ptr<host::Application>& AppPtr() const { return application_; }

 private:
  std::filesystem::path root_;
  std::shared_ptr<host::Application> application_;
};

// One request.
struct PageRequest {
  std::string page;                                          // page name: "view_denied" runs Pelko.cview_denied
  std::string script_name;                                   // default "/<page>.asp"
  host::NameValueList query;                                 // decoded query values
  host::NameValueList form;                                  // decoded posted values
  std::string method;                                        // "": POST when form values are given, else GET
  host::NameValueList headers;                               // e.g. {"Referer", "http://x/item_add.asp"}
  std::string remote_addr = "127.0.0.1";                     // the client's address, REMOTE_ADDR
  std::vector<std::pair<std::string, vb::Variant>> session;  // session values before the run
  long session_id = 4711;
  std::size_t session_max_bytes = 0;  // the bound on the session's values (0: none; the host's is 64 KB)
  // Blocks of the marker template ("[0]" .. "[blocks-1]"); 0: the page's own count, as its row in
  // the page table states it (1000 for a test's page whose row states none).
  int blocks = 0;
  // Names of the marker blocks (block_names[n] names block n); empty: those of the page's
  // template in the source tree's site/ folder, when it has one.
  std::vector<std::string> block_names;

  // A signed-in member: isLoggedIn True, User_ID, UserLanguage "_Eng".
  static PageRequest SignedIn(std::string page, std::string user_id = "member");
};

// What one request produced.
struct PageRun {
  std::string output;    // the response body as sent (after a redirect: what is left)
  std::string redirect;  // the redirect address, "" when none
  bool ended = false;    // the response was ended (End or Redirect)
  std::vector<std::pair<std::string, std::string>> headers;
  host::ValueMap session;  // the session values after the run
  bool session_abandoned = false;
  std::vector<std::string> other_sessions_ended;  // login ids whose other sessions the page ended
  std::string link_key;                           // the session's link key, which its links that change data carry
  std::string error;                              // the message of an untrapped error, "" when none
  bool failed() const { return !error.empty(); }
};

// Runs the page named by request.page from `registry` (default: the library's own pages).
PageRun RunPage(FixtureSite& site, const PageRequest& request);
PageRun RunPage(FixtureSite& site, const PageRequest& request, const pelko::PageRegistry& registry);

// The block count that the library's page table states for page `page` ("home"): the marker
// template a run gets by default, for a test that checks the page's last block.
int PageBlockCount(std::string_view page);

// "[a][a+1]...[b]": the marker text of the consecutive blocks a to b.
std::string Blocks(int first, int last);
// "[n]".
std::string Block(int n);
// What the frame writes before the head's block: the doctype and the html start tag up to the
// end of its lang attribute, in the language of `code` ("en", "de", ...).
std::string DocumentStart(std::string_view code = "en");

// The names page tests read by, for a test's namespace to take in one line
// (`using namespace testing_support::page_test;`) rather than a using line each.
namespace page_test {
using testing_support::Block;
using testing_support::Blocks;
using testing_support::DocumentStart;
using testing_support::FixtureSite;
using testing_support::PageRequest;
using testing_support::PageRun;
using testing_support::RunPage;
}  // namespace page_test

}  // namespace testing_support
