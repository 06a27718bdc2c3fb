// tests/support/page_runner.cpp: the in-process page runner and its fixture site (see page_runner.h).
#include "support/page_runner.h"

#include <cstdlib>
#include <stdexcept>

#include "frame/data_model/bookkeeping.h"
#include "frame/data_model/schema.h"
#include "frame/data_model/seed.h"
#include "frame/missing_row.h"
#include "host/page_object.h"
#include "host/response.h"
#include "host/scripting_context.h"
#include "pages/page_table.h"
#include "platform/value/ascii.h"
#include "host/server_object.h"
#include "host/session.h"
#include "host/template.h"

namespace testing_support {

// Builds a throwaway site folder with a seeded database and runs page classes against it in the
// test's own process. RunPage finds the page in a registry, puts a marker template, request and
// session around it, executes it, and then reads the outcome from the response and the session.
// Those objects are new for each run. The database and the Application object belong to the
// FixtureSite, so what one run leaves there is seen by the next run on the same site.
FixtureSite::FixtureSite() : application_(std::make_shared<host::Application>()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "pelko-site-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the string must be writable and holds the real
  // folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary site folder");
  root_ = pattern;
  std::filesystem::create_directories(root_ / "database");
  // A page whose row is missing answers with the missing-row page's template, as when served.
  std::filesystem::copy_file(std::filesystem::path(SOURCE_DIR) / "site" / pelko::kMissingRowTemplate,
                             root_ / pelko::kMissingRowTemplate);
  db::Connection connection;
  connection.OpenFile(DatabaseFile(), true);
  data_model::CreateSchema(connection);
  data_model::SeedInitialData(connection);
  connection.Close();
}

FixtureSite::~FixtureSite() {
  // The error code overload reports a failed removal here instead of throwing, which a destructor
  // must not do.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

db::Connection FixtureSite::Connect() const {
  db::Connection connection;
  connection.OpenFile(DatabaseFile());
  data_model::EnsureHandleTriggers(connection);  // the fixture writes as the server does
  return connection;
}

PageRequest PageRequest::SignedIn(std::string page, std::string user_id) {
  // Method and script name stay empty, so RunPage takes "/<page>.asp" and GET, or POST once the
  // test adds form values.
  PageRequest request;
  request.page = std::move(page);
  request.session = {{"isLoggedIn", vb::Variant(true)},
                     {"User_ID", vb::Variant(user_id)},
                     {"UserLanguage", vb::Variant("_Eng")}};
  return request;
}

std::string DocumentStart(std::string_view code) { return "<!DOCTYPE html>\n<html lang=\"" + std::string(code) + "\""; }

std::string Block(int n) { return "[" + std::to_string(n) + "]"; }

std::string Blocks(int first, int last) {
  std::string text;
  // Both ends are included: Blocks(2, 4) gives "[2][3][4]". When first is greater than last the
  // text is empty.
  for (int n = first; n <= last; ++n) text += Block(n);
  return text;
}

namespace {

// The block names of the page's template in the source tree's site folder (none for a page
// without one, such as a test's own page), so that the cursor finds named blocks in the markers.
// The page is found in any letter case of its name, as the host finds it ("DEFAULT" runs
// default.asp).
std::vector<std::string> SiteBlockNames(const std::string& page) {
  const std::filesystem::path site = std::filesystem::path(SOURCE_DIR) / "site";
  const std::string wanted = page + ".asp";
  std::error_code error;
  // With the error code, a site folder that cannot be opened gives an empty iteration instead of a
  // throw, and the page simply has no block names.
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(site, error)) {
    if (entry.is_regular_file(error) && platform::SameIgnoringCase(entry.path().filename().string(), wanted)) {
      return host::Template::Load(entry.path(), site).BlockNames();
    }
  }
  return {};
}

}  // namespace

int PageBlockCount(std::string_view page) {
  const pelko::PageEntry* entry = pelko::Pages().Find("Pelko.c" + std::string(page));
  if (entry == nullptr) throw std::runtime_error("no page registered as " + std::string(page));
  // This is the count as the row states it, which may be 0; the fallback of 1000 in RunPage is not
  // applied here.
  return entry->row.blocks;
}

PageRun RunPage(FixtureSite& site, const PageRequest& request) { return RunPage(site, request, pelko::Pages()); }

PageRun RunPage(FixtureSite& site, const PageRequest& request, const pelko::PageRegistry& registry) {
  const std::string prog_id = "Pelko.c" + request.page;
  const pelko::PageEntry* entry = registry.Find(prog_id);
  if (entry == nullptr) throw std::runtime_error("no page registered as " + prog_id);

  std::vector<std::string> markers;
  // The request's own count wins, then the page's row, then 1000. With request.blocks at 0 and a
  // row that states 12, the markers run from "[0]" to "[11]".
  const int blocks = request.blocks > 0 ? request.blocks : entry->row.blocks > 0 ? entry->row.blocks : 1000;
  for (int n = 0; n < blocks; ++n) markers.push_back(Block(n));
  const platform::Kept<host::Template> page_template(std::make_shared<const host::Template>(
      host::Template::FromBlocks(std::move(markers), prog_id, std::string(entry->exec_method),
                                 request.block_names.empty() ? SiteBlockNames(request.page) : request.block_names)));

  host::RequestData data;
  // An explicit method wins even when form values are given; otherwise the presence of form values
  // decides.
  data.method = !request.method.empty() ? request.method : request.form.empty() ? "GET" : "POST";
  data.script_name = request.script_name.empty() ? "/" + request.page + ".asp" : request.script_name;
  data.query = request.query;
  data.form = request.form;
  data.headers = request.headers;
  data.remote_addr = request.remote_addr;
  data.path_translated = (site.Root() / (request.page + ".asp")).string();
  // The raw query string is joined from the same pairs the page reads as values, so a=1 and b=2
  // give "a=1&b=2". The values go in as they stand, with no encoding.
  for (const auto& [name, value] : request.query) {
    if (!data.query_string.empty()) data.query_string += "&";
    data.query_string += name + "=" + value;
  }

  host::ValueMap values;
  for (const auto& [name, value] : request.session) values.Set(name, value);
  // Session and response are shared with the context and also held here, because the results are
  // read from them after the page has run.
  auto session = std::make_shared<host::Session>(request.session_id, std::move(values), 20, request.session_max_bytes);
  auto response = std::make_shared<host::Response>(page_template);
  auto context =
      std::make_shared<host::ScriptingContext>(std::make_shared<host::Request>(std::move(data)), response, session,
                                               site.AppPtr(), std::make_shared<host::Server>(site.Root()));

  PageRun run;
  {
    // The page object lives only in this block, so it is destroyed before the output and the
    // session are read, and whatever its destructor changes there is part of the result.
    std::unique_ptr<host::PageObject> page = registry.Create(prog_id);
    try {
      host::ExecutePage(*page, entry->exec_method, *context);
    } catch (const std::exception& error) {
      run.error = error.what();
      // failed() tests for a non-empty message, so an exception with an empty one still needs some
      // text. After an error the fields below are filled all the same, with whatever the page had
      // produced by then.
      if (run.error.empty()) run.error = "error";
    }
  }
  run.output = response->Body();
  run.redirect = response->RedirectLocation();
  run.ended = response->Ended();
  run.headers = response->Headers();
  run.session = session->Values();
  run.session_abandoned = session->Abandoned();
  run.other_sessions_ended = session->OtherSessionsToEnd();
  run.link_key = session->LinkKey();
  return run;
}

}  // namespace testing_support
