// src/host/site_handler.cpp: routing, pages, static files and sessions (see site_handler.h).
#include "host/site_handler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/cross_site_verdict.h"
#include "host/static_files.h"
#include "host/value_map.h"
#include "platform/log/event_log.h"
#include "platform/log/log_text.h"
#include "platform/threads/gated_work.h"
#include "platform/threads/idle_wait.h"
#include "platform/value/ascii.h"

namespace host {

namespace fs = std::filesystem;

namespace {

std::string HttpDate(fs::file_time_type written) {
  auto system = std::chrono::file_clock::to_sys(written);
  std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

// The template file of page `name` in the page folder: the exact name, else the one whose name
// differs only in letter case (addresses are not case-sensitive for pages).
std::optional<fs::path> FindTemplate(const fs::path& site_root, std::string_view name) {
  std::error_code error;
  fs::path exact = site_root / name;
  if (fs::is_regular_file(exact, error)) return exact;
  for (const auto& entry : fs::directory_iterator(site_root, error)) {
    if (platform::SameIgnoringCase(entry.path().filename().string(), name) && entry.is_regular_file(error))
      return entry.path();
  }
  return std::nullopt;
}

// The last name of a path's text (as its filename(), without taking the path apart).
std::string_view FileName(std::string_view file) { return file.substr(file.rfind('/') + 1); }

bool EndsWithAsp(std::string_view name) {
  return name.size() > 4 && platform::SameIgnoringCase(name.substr(name.size() - 4), ".asp");
}

HttpResponse Redirect(std::string location) {
  HttpResponse response;
  response.status = 302;
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

}  // namespace

void LogError(const std::string& line) {
  const std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

SiteHandler::SiteHandler(const HostOptions& options, const PageFactory& pages)
    : options_(options),
      pages_(pages),
      site_root_(fs::absolute(options.site_dir).lexically_normal()),
      cookie_name_(options.https ? "__Host-PelkoSession" : "PelkoSession"),
      sessions_(*application_,
                SessionLimits{options.session_timeout_minutes, static_cast<std::size_t>(options.max_anonymous_sessions),
                              static_cast<std::size_t>(options.max_session_bytes),
                              std::chrono::minutes(options.session_absolute_minutes)}),
      templates_(site_root_),
      not_found_(site_root_, options.language),
      root_folder_(site_root_.has_relative_path() && !site_root_.has_filename() ? site_root_.parent_path()
                                                                                : site_root_),
      root_prefix_(root_folder_.native().ends_with('/') ? root_folder_.native() : root_folder_.native() + '/'),
      root_server_(std::make_shared<Server>(site_root_)) {}

HttpResponse SiteHandler::Handle(const HttpRequest& request, const Route* route) {
  try {
    if (route && route->kind == RouteKind::kPage && route->page_template)
      return ServePage(request, route->file, route->page_template, route->page_class);
    if (request.path == "/") {
      // The site's address leads to the sign-in page by its name, so that the pages' referer
      // checks (which look for ".asp" in the referring address) see where a visitor came from.
      return Redirect(request.has_query ? "default.asp?" + request.query : "default.asp");
    }
    const auto names = SplitSafePath(request.path);
    if (names && names->size() == 1 && EndsWithAsp(names->front())) {
      const std::string exact = std::string(root_prefix_).append(names->front());  // as site_root_ / name
      if (auto kept = templates_.Current(exact)) return ServePage(request, exact, std::move(kept));
      if (auto file = FindTemplate(site_root_, names->front()))
        return ServePage(request, file->native(), templates_.Get(*file));
      return NotFound(request);
    }
    if (names && names->size() >= 2) {
      for (const HostOptions::FolderPage& folder_page : options_.folder_pages) {
        if (!platform::SameIgnoringCase(names->front(), folder_page.folder)) continue;
        fs::path file = site_root_;
        for (const std::string_view name : *names) file /= name;
        return ServePage(request, file.native(), templates_.Get(site_root_ / folder_page.template_file));
      }
    }
    if (auto file = names ? ResolveStaticFile(site_root_, *names, options_.static_folders) : std::nullopt) {
      return ServeStatic(request, *file);
    }
    return NotFound(request);
  } catch (const std::exception& error) {
    LogError("error: " + request.path + ": " + error.what());
    return StatusPage(500, options_.language);
  }
}

SiteHandler::Route SiteHandler::RouteOf(const HttpRequest& request) {
  Route route;
  if (request.path == "/") return route;
  const auto names = SplitSafePath(request.path);
  if (!names || names->empty()) return route;
  if (names->size() == 1) {
    if (!EndsWithAsp(names->front())) return route;
    route.file.reserve(root_prefix_.size() + names->front().size());  // as site_root_ / name, made from the text
    route.file.append(root_prefix_).append(names->front());
  } else {
    const auto folder_page = std::find_if(options_.folder_pages.begin(), options_.folder_pages.end(),
                                          [&](const HostOptions::FolderPage& page) {
                                            return platform::SameIgnoringCase(names->front(), page.folder);
                                          });
    if (folder_page == options_.folder_pages.end()) return route;
    route.file = (site_root_ / folder_page->template_file).native();
  }
  route.kind = RouteKind::kPageThatWaits;
  auto kept = templates_.Current(route.file);
  if (!kept) return route;
  route.page_class = pages_.FindClass(kept->ProgId());
  if (route.page_class && route.page_class->MayWait()) return route;
  route.kind = RouteKind::kPage;
  // A folder page sees the addressed file, which Handle works out; a page of its own address is
  // run with the template found here.
  if (names->size() == 1) route.page_template = std::move(kept);
  return route;
}

HttpResponse SiteHandler::NotFound(const HttpRequest& request) {
  return StatusResponse(404, not_found_.Html(sessions_.SignedIn(SessionToken(request))));
}

RequestData SiteHandler::MakeRequestData(const HttpRequest& request, std::string_view file) const {
  RequestData data;
  data.method = request.method;
  // The page's own name whatever the letter case typed: pages take their name from it.
  const std::string_view name = FileName(file);
  data.script_name.reserve(name.size() + 1);
  data.script_name.assign(1, '/').append(name);
  data.query_string = request.query;
  data.query = ParseUrlEncoded(data.query_string);
  if (request.method == "POST") {
    const std::string type = platform::AsciiLower(request.Header("Content-Type"));
    if (type.starts_with("application/x-www-form-urlencoded")) data.form = ParseUrlEncoded(request.body);
  }
  data.headers = request.headers;
  data.path_translated = file;
  data.remote_addr = request.client.Text();
  const std::string_view host = request.Header("Host");
  const std::size_t colon = host.rfind(':');
  const bool has_port = colon != std::string::npos && host.back() != ']';
  data.server_name = host.empty() ? options_.address : host.substr(0, has_port ? colon : host.size());
  data.server_port = request.local_port;
  data.https = options_.https;
  return data;
}

std::string_view SiteHandler::SessionToken(const HttpRequest& request) const {
  for (const auto& [name, header] : request.headers) {
    if (!platform::SameIgnoringCase(name, "Cookie")) continue;
    std::string_view rest = header;
    while (!rest.empty()) {
      const std::size_t semi = rest.find(';');
      std::string_view part = rest.substr(0, semi);
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      const std::size_t eq = part.find('=');
      if (eq != std::string_view::npos && part.substr(0, eq) == cookie_name_) return part.substr(eq + 1);
    }
  }
  return {};
}

std::string SiteHandler::CookieHeader(const std::string& token) const {
  std::string cookie = cookie_name_ + "=" + token + "; Path=/; HttpOnly; SameSite=Lax";
  if (options_.https) cookie += "; Secure";
  return cookie;
}

bool SiteHandler::IsSignedIn(const Session& session) const {
  const vb::Variant value = session.Get(options_.signed_in_value);
  if (value.IsEmpty() || value.IsNull()) return false;
  try {
    return vb::CBool(value);
  } catch (const std::exception&) {
    return false;
  }
}

std::string SiteHandler::LoginOf(const Session& session) const {
  for (const std::string& name : options_.login_id_values) {
    const vb::Variant value = session.Get(name);
    if (!value.IsEmpty() && !value.IsNull() && !value.ToText().empty()) return value.ToText();
  }
  return {};
}

void SiteHandler::FindOwner(HttpRequest& request) {
  std::string login;
  request.session = sessions_.Find(SessionToken(request), &login);
  request.owner = OwnerText(login, request.client.Key().Text());
}

std::string SiteHandler::OwnerText(std::string_view login_key, std::string_view address_key) const {
  // The public account is everybody's: its visitors count by their addresses, as the signed-out do.
  // The prefixes keep logins and addresses apart.
  const bool by_address = login_key.empty() || platform::SameIgnoringCase(login_key, options_.public_login_id);
  const std::string_view prefix = by_address ? "address " : "login ";
  const std::string_view name = by_address ? address_key : login_key;
  std::string owner;
  owner.reserve(prefix.size() + name.size());
  owner.append(prefix).append(name);
  return owner;
}

void SiteHandler::LogRefusal(const Session* session, std::string_view file, std::string_view reason) const {
  const std::string login = session ? LoginOf(*session) : std::string();
  platform::LogEvent("refused " + std::string(FileName(file)) + " for " + platform::LogQuoted(login.substr(0, 200)) +
                     ": " + std::string(reason));
}

std::shared_ptr<Server> SiteHandler::ServerFor(std::string_view file) const {
  // A page's file is the page folder's path and a name (it was made so): told by its text, without
  // taking either path apart into names.
  std::string_view rest = file;
  const std::string& root = root_folder_.native();
  if (rest.starts_with(root)) {
    rest.remove_prefix(root.size());
    const bool separated = !rest.empty() && rest.front() == '/';
    if (separated) rest.remove_prefix(1);
    if ((separated || root.ends_with('/')) && !rest.empty() && rest.find('/') == std::string_view::npos)
      return root_server_;
  }
  const fs::path folder = fs::path(file).parent_path();
  if (folder == root_folder_) return root_server_;
  return std::make_shared<Server>(site_root_, folder);
}

std::shared_ptr<SessionEntry> SiteHandler::LockedSession(std::shared_ptr<SessionEntry> entry,
                                                         std::unique_lock<std::mutex>& lock) {
  if (!entry) return nullptr;
  lock = std::unique_lock(entry->request_mutex, std::try_to_lock);
  if (!lock.owns_lock()) {
    // The session's other request runs: this one waits for it without working, so its turn (and,
    // on a reading thread, the reading) goes to others meanwhile.
    const platform::IdleWait idle;
    lock.lock();
  }
  if (!sessions_.Removed(*entry)) return entry;
  lock.unlock();
  return nullptr;
}

const SessionEntry::SignIn& SiteHandler::SignInOf(SessionEntry& entry) const {
  SessionEntry::SignIn& read = entry.sign_in;
  const Session& session = *entry.session;
  const std::uint64_t changes = session.Values().Changes();
  if (read.changes == changes) return read;
  read.signed_in = IsSignedIn(session);
  read.login = read.signed_in ? LoginOf(session) : std::string();
  read.changes = changes;
  return read;
}

std::string SiteHandler::KeepSession(const std::shared_ptr<SessionEntry>& entry, bool is_new, bool signed_in_after) {
  Session& session = *entry->session;
  const std::string_view login = signed_in_after ? std::string_view(SignInOf(*entry).login) : std::string_view();
  const bool bounded = signed_in_after && login != options_.public_login_id;
  std::string new_token;
  if (session.Abandoned()) {
    if (!is_new) sessions_.Remove(entry);
  } else if (is_new) {
    if (!session.Values().IsEmpty() || session.IdWasRead())
      new_token = sessions_.Insert(entry, signed_in_after, bounded, login);
  } else {
    sessions_.Touch(*entry, signed_in_after, bounded, login);
    if (session.RenewRequested()) {
      new_token = sessions_.Renew(entry);
      session.DropLinkKey();
    }
  }
  for (const std::string& ended : session.OtherSessionsToEnd()) sessions_.EndSessionsOf(ended, entry.get());
  return new_token;
}

HttpResponse SiteHandler::ServePage(const HttpRequest& request, const std::string& file,
                                    platform::Kept<Template> page_template, const PageClass* page_class) {
  if (page_class == nullptr) page_class = pages_.FindClass(page_template->ProgId());
  std::unique_ptr<PageObject> page = page_class ? page_class->Create() : nullptr;
  if (!page) {
    LogError("error: " + request.path + ": no page class registered as " + page_template->ProgId());
    return NotFound(request);
  }
  auto page_request = std::make_shared<Request>(MakeRequestData(request, file));
  // Whose work it is and the cookie's session: as the HTTP layer found them (FindOwner), else (a
  // request run without it) found here, by the same rule.
  std::string own_owner;
  std::shared_ptr<SessionEntry> found = request.session;
  if (request.owner.empty()) {
    std::string login;
    found = sessions_.Find(SessionToken(request), &login);
    own_owner = OwnerText(login, request.client.Key().Text());
  }
  const std::string_view owner_of_work = request.owner.empty() ? std::string_view(own_owner) : request.owner;
  // The session: the cookie's, locked for this request, or a new one.
  std::unique_lock<std::mutex> session_lock;
  std::shared_ptr<SessionEntry> entry = LockedSession(std::move(found), session_lock);
  const std::string_view foreign =
      CrossSiteVerdict(page_class->CrossSite(), *page_request, entry ? entry->session.get() : nullptr);
  if (!foreign.empty()) {
    // Refused as the pages' guard refuses, before the page runs: the session stays as it was.
    LogRefusal(entry ? entry->session.get() : nullptr, file, foreign);
    return Redirect("view_denied.asp");
  }
  const bool is_new = entry == nullptr;
  if (is_new) entry = sessions_.Create();
  Session& session = *entry->session;
  session.BeginRequest();
  const bool signed_in_before = SignInOf(*entry).signed_in;

  auto response = std::make_shared<Response>(page_template, buffers_.Take());
  response->SetClientTest(&request.client_connected);  // taken away when the page has run
  auto context = std::make_shared<ScriptingContext>(std::move(page_request), response, entry->session, application_,
                                                    ServerFor(file));
  const std::uint64_t changes_before = session.Values().Changes();
  std::string failure;
  std::shared_ptr<platform::HashChecks> awaited;
  bool awaits_club_turn = false;
  platform::AnswerHolds answer_holds;  // the club's work the page hands over holds its answer
  try {
    const platform::WorkOwner owner(owner_of_work);
    const platform::HashScope hashes(request.hashes.get(), request.may_park);
    const platform::ClubTurnScope club_turn(request.may_park && !request.club_turn_resumed);
    ExecutePage(*page, page_template->ExecMethod(), *context);
  } catch (const platform::HashesAwaited& wait) {
    awaited = wait.checks;
  } catch (const platform::ClubTurnAwaited&) {
    awaits_club_turn = true;
  } catch (const std::exception& error) {
    failure = error.what();
    if (failure.empty()) failure = "unknown failure";
  } catch (...) {
    failure = "unknown failure";
  }
  page.reset();  // the page object and its page variables end with the page's script
  response->SetClientTest(nullptr);
  if (awaited || awaits_club_turn) {
    // The page awaits its password checks, or a turn of the club's gate, and runs again once they
    // are done: this run changed nothing, so the session stays as it was (a new one is not kept).
    buffers_.Give(response->TakeBody());
    if (session.Values().Changes() == changes_before) {
      HttpResponse parked;
      parked.awaited = std::move(awaited);
      parked.awaits_club_turn = awaits_club_turn;
      return parked;
    }
    failure = awaits_club_turn ? "the page awaited the club's turn after it changed its session"
                               : "the page awaited password checks after it changed its session";
  }

  // Session bookkeeping, whatever the page did.
  const bool signed_in_after = !session.Abandoned() && SignInOf(*entry).signed_in;
  const std::string new_token = KeepSession(entry, is_new, signed_in_after);

  HttpResponse out;
  if (!failure.empty()) {
    LogError("error: " + request.path + ": " + failure);
    out = StatusPage(500, options_.language);
  } else {
    out.headers = response->TakeHeaders();
    if (response->Redirected()) {
      out.status = 302;
      out.Set("Location", response->RedirectLocation());
    } else {
      out.status = response->Status();
      out.Set("Content-Type", response->TakeContentType());
      out.body = response->TakeBody();
      // Room for a page that grew a little; a kept answer sent compressed says nothing of what a page writes.
      if (out.Header("Content-Encoding").empty())
        page_template->OutputSize().Note(out.body.size() + out.body.size() / 8);
    }
  }
  out.not_before = response->AnswerHeldUntil();
  out.held_by = answer_holds.Take();
  if (out.body.empty()) buffers_.Give(response->TakeBody());  // a failure or a redirect sends none of it
  if (!new_token.empty()) out.headers.emplace_back("Set-Cookie", CookieHeader(new_token));
  // A signed-in page, and any page that may carry the session's link key (the language chooser
  // shows its links to a visitor who has not signed in), is kept by no cache.
  if (signed_in_before || signed_in_after || session.LinkKeyWasRead()) out.Set("Cache-Control", "no-store");
  return out;
}

HttpResponse SiteHandler::ServeStatic(const HttpRequest& request, const fs::path& file) const {
  std::error_code error;
  const std::string modified = HttpDate(fs::last_write_time(file, error));
  HttpResponse response;
  response.headers.emplace_back("Cache-Control", "public, max-age=3600");
  response.headers.emplace_back("Last-Modified", modified);
  if (request.Header("If-Modified-Since") == modified) {
    response.status = 304;
    return response;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return StatusResponse(404, not_found_.Html(false));
  std::ostringstream body;
  body << in.rdbuf();
  response.headers.emplace_back("Content-Type", StaticContentType(file.filename().string()));
  response.body = body.str();
  return response;
}

}  // namespace host
