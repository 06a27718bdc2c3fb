// src/host/web_server.cpp: the page host on the HTTP library (the only file that includes it).
//
// One handler serves every request: a page address runs its page object (template from the
// cache, session locked for the request, error response on an untrapped failure), an address
// below a static folder serves the file, anything else is 404. Logs one line per request.
#include "host/web_server.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "host/session_store.h"
#include "host/static_files.h"
#include "host/template.h"
#include "host/value_map.h"
#include "host/worker_pool.h"
#include "platform/value/runtime_error.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSessionCookie = "PelkoSession";
constexpr const char* kErrorPage =
    "<!DOCTYPE html>\n<html><head><title>Server error</title></head><body><h1>Server error</h1>"
    "<p>The page could not be shown. Please try again later.</p></body></html>\n";
constexpr const char* kNotFoundPage =
    "<!DOCTYPE html>\n<html><head><title>Not found</title></head><body><h1>Not found</h1>"
    "<p>There is no such page.</p></body></html>\n";

// Hands httplib's connection jobs to the growing pool.
class PoolQueue : public httplib::TaskQueue {
 public:
  PoolQueue(int min_threads, int max_threads) : pool_(min_threads, max_threads) {}
  void enqueue(std::function<void()> fn) override { pool_.Submit(std::move(fn)); }
  void shutdown() override { pool_.Shutdown(); }

 private:
  WorkerPool pool_;
};

void Log(const std::string& line) {
  std::string text = line + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
}

std::string HttpDate(fs::file_time_type written) {
  auto system = std::chrono::file_clock::to_sys(written);
  std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
  return text;
}

std::string CookieToken(const httplib::Request& req) {
  std::size_t count = req.get_header_value_count("Cookie");
  for (std::size_t i = 0; i < count; ++i) {
    const std::string header = req.get_header_value("Cookie", i);
    std::string_view rest = header;
    while (!rest.empty()) {
      std::size_t semi = rest.find(';');
      std::string_view part = rest.substr(0, semi);
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
      std::size_t eq = part.find('=');
      if (eq != std::string_view::npos && part.substr(0, eq) == kSessionCookie) {
        return std::string(part.substr(eq + 1));
      }
    }
  }
  return {};
}

// The template file of page `name` in the page folder: the exact name, else the one whose name
// differs only in letter case (addresses are not case-sensitive for pages).
std::optional<fs::path> FindTemplate(const fs::path& site_root, const std::string& name) {
  std::error_code error;
  fs::path exact = site_root / name;
  if (fs::is_regular_file(exact, error)) return exact;
  for (const auto& entry : fs::directory_iterator(site_root, error)) {
    if (NamesEqual(entry.path().filename().string(), name) && entry.is_regular_file(error)) return entry.path();
  }
  return std::nullopt;
}

bool EndsWithAsp(const std::string& name) {
  return name.size() > 4 && NamesEqual(std::string_view(name).substr(name.size() - 4), ".asp");
}

}  // namespace

struct WebServer::Impl {
  HostOptions options;
  const PageFactory& pages;
  fs::path site_root;
  httplib::Server http;
  std::shared_ptr<Application> application = std::make_shared<Application>();
  SessionStore sessions;
  TemplateCache templates;

  Impl(HostOptions host_options, const PageFactory& page_factory)
      : options(std::move(host_options)),
        pages(page_factory),
        site_root(fs::absolute(options.site_dir).lexically_normal()),
        sessions(*application, options.session_timeout_minutes),
        templates(site_root) {}

  void Handle(const httplib::Request& req, httplib::Response& res);
  void LogRequest(const httplib::Request& req, const httplib::Response& res,
                  std::chrono::steady_clock::time_point started) const;
  void ServePage(const httplib::Request& req, httplib::Response& res, const fs::path& file,
                 const std::string& script_name);
  void ServeStatic(const httplib::Request& req, httplib::Response& res, const fs::path& file);
  RequestData MakeRequestData(const httplib::Request& req, const fs::path& file, const std::string& script_name) const;
  std::string CookieHeader(const std::string& token) const;
};

WebServer::WebServer(HostOptions options, const PageFactory& pages)
    : impl_(std::make_unique<Impl>(std::move(options), pages)) {
  httplib::Server& http = impl_->http;
  Impl* impl = impl_.get();
  http.new_task_queue = [impl] {
    return new PoolQueue(impl->options.min_threads, impl->options.max_threads);
  };
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(static_cast<std::size_t>(impl->options.keep_alive_max_count));
  http.set_keep_alive_timeout(impl->options.keep_alive_seconds);
  http.set_read_timeout(impl->options.read_timeout_seconds, 0);
  http.set_write_timeout(impl->options.write_timeout_seconds, 0);
  http.set_payload_max_length(static_cast<std::size_t>(impl->options.max_body_bytes));
  auto handler = [impl](const httplib::Request& req, httplib::Response& res) { impl->Handle(req, res); };
  http.Get(".*", handler);
  http.Post(".*", handler);
  http.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    Log("error: " + req.path + ": unexpected failure in the HTTP layer");
    res.status = 500;
    res.set_content(kErrorPage, "text/html; charset=utf-8");
  });
}

WebServer::~WebServer() { Stop(); }

int WebServer::Bind() {
  int port = impl_->options.port;
  if (port == 0) {
    port = impl_->http.bind_to_any_port(impl_->options.address);
    if (port < 0) throw std::runtime_error("cannot listen on " + impl_->options.address);
  } else if (!impl_->http.bind_to_port(impl_->options.address, port)) {
    throw std::runtime_error("cannot listen on " + impl_->options.address + ":" + std::to_string(port));
  }
  return port;
}

void WebServer::Listen() { impl_->http.listen_after_bind(); }

void WebServer::Stop() {
  if (impl_) impl_->http.stop();
}

bool WebServer::IsRunning() const { return impl_->http.is_running(); }

Application& WebServer::App() { return *impl_->application; }

void WebServer::Impl::Handle(const httplib::Request& req, httplib::Response& res) {
  auto started = std::chrono::steady_clock::now();
  try {
    if (req.path == "/") {
      // The site's address leads to the sign-in page by its name, so that the pages' referer
      // checks (which look for ".asp" in the referring address) see where a visitor came from.
      std::string target = "default.asp";
      const auto query = req.target.find('?');
      if (query != std::string::npos) target += req.target.substr(query);
      res.status = 302;
      res.set_header("Location", target);
      LogRequest(req, res, started);
      return;
    }
    const std::string& path = req.path;
    auto names = SplitSafePath(path);
    if (names && names->size() == 1 && EndsWithAsp(names->front())) {
      if (auto file = FindTemplate(site_root, names->front())) {
        ServePage(req, res, *file, path);
      } else {
        res.status = 404;
        res.set_content(kNotFoundPage, "text/html; charset=utf-8");
      }
    } else if (auto file = names ? ResolveStaticFile(site_root, *names, options.static_folders) : std::nullopt) {
      ServeStatic(req, res, *file);
    } else {
      res.status = 404;
      res.set_content(kNotFoundPage, "text/html; charset=utf-8");
    }
  } catch (const std::exception& error) {
    Log("error: " + req.path + ": " + error.what());
    res = httplib::Response();
    res.status = 500;
    res.set_content(kErrorPage, "text/html; charset=utf-8");
  }
  LogRequest(req, res, started);
}

void WebServer::Impl::LogRequest(const httplib::Request& req, const httplib::Response& res,
                                 std::chrono::steady_clock::time_point started) const {
  if (!options.log_requests) return;
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  char timing[32];
  std::snprintf(timing, sizeof timing, "%.1fms", ms);
  Log(req.method + " " + req.path + " " + std::to_string(res.status) + " " + timing);
}

RequestData WebServer::Impl::MakeRequestData(const httplib::Request& req, const fs::path& file,
                                             const std::string& script_name) const {
  RequestData data;
  data.method = req.method;
  data.script_name = script_name;
  std::size_t question = req.target.find('?');
  if (question != std::string::npos) {
    data.query_string = req.target.substr(question + 1);
    data.query = ParseUrlEncoded(data.query_string);
  }
  if (req.method == "POST") {
    std::string type = req.get_header_value("Content-Type");
    if (type.starts_with("application/x-www-form-urlencoded")) {
      data.form = ParseUrlEncoded(req.body);
    } else if (req.is_multipart_form_data()) {
      for (const auto& [name, part] : req.files) data.form.emplace_back(name, part.content);
    }
  }
  for (const auto& [name, value] : req.headers) data.headers.emplace_back(name, value);
  data.path_translated = file.string();
  data.remote_addr = req.remote_addr;
  std::string host = req.get_header_value("Host");
  data.server_name = host.empty() ? options.address : host.substr(0, host.rfind(':') == std::string::npos ||
                                                                            host.back() == ']'
                                                                        ? host.size()
                                                                        : host.rfind(':'));
  data.server_port = req.local_port;
  data.https = options.https;
  return data;
}

std::string WebServer::Impl::CookieHeader(const std::string& token) const {
  std::string cookie = std::string(kSessionCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Lax";
  if (options.https) cookie += "; Secure";
  return cookie;
}

void WebServer::Impl::ServePage(const httplib::Request& req, httplib::Response& res, const fs::path& file,
                                const std::string& script_name) {
  std::shared_ptr<const Template> page_template = templates.Get(file);
  std::unique_ptr<PageObject> page = pages.Create(page_template->ProgId());
  if (!page) {
    Log("error: " + req.path + ": no page class registered as " + page_template->ProgId());
    res.status = 404;
    res.set_content(kNotFoundPage, "text/html; charset=utf-8");
    return;
  }
  if (NamesEqual(req.get_header_value("Sec-Fetch-Site"), "cross-site") &&
      pages.RefusesCrossSite(page_template->ProgId())) {
    res.status = 302;
    res.set_header("Location", "view_denied.asp");
    return;
  }

  // The session: the cookie's, locked for this request, or a new one.
  std::shared_ptr<SessionEntry> entry = sessions.Find(CookieToken(req));
  std::unique_lock<std::mutex> session_lock;
  if (entry) {
    session_lock = std::unique_lock(entry->request_mutex);
    if (sessions.Removed(*entry)) {
      session_lock.unlock();
      entry = nullptr;
    }
  }
  const bool is_new = entry == nullptr;
  if (is_new) entry = sessions.Create();
  entry->session->BeginRequest();

  auto response = std::make_shared<Response>(page_template);
  auto context = std::make_shared<ScriptingContext>(
      std::make_shared<Request>(MakeRequestData(req, file, script_name)), response, entry->session, application,
      std::make_shared<Server>(site_root, file.parent_path()));

  std::string failure;
  try {
    ExecutePage(*page, page_template->ExecMethod(), *context);
  } catch (const std::exception& error) {
    failure = error.what();
    if (failure.empty()) failure = "unknown failure";
  } catch (...) {
    failure = "unknown failure";
  }
  page.reset();  // the page object and its page variables end with the page's script

  // Session bookkeeping, whatever the page did.
  Session& session = *entry->session;
  std::string new_token;
  if (session.Abandoned()) {
    if (!is_new) sessions.Remove(entry);
  } else if (is_new) {
    if (!session.Values().IsEmpty() || session.IdWasRead()) new_token = sessions.Insert(entry);
  } else {
    sessions.Touch(*entry);
    if (session.RenewRequested()) new_token = sessions.Renew(entry);
  }

  if (!failure.empty()) {
    Log("error: " + req.path + ": " + failure);
    res.status = 500;
    res.set_content(kErrorPage, "text/html; charset=utf-8");
    if (!new_token.empty()) res.set_header("Set-Cookie", CookieHeader(new_token));
    return;
  }
  for (const auto& [name, value] : response->Headers()) res.set_header(name, value);
  if (!new_token.empty()) res.set_header("Set-Cookie", CookieHeader(new_token));
  if (response->Redirected()) {
    res.status = 302;
    res.set_header("Location", response->RedirectLocation());
    return;
  }
  res.status = response->Status();
  res.set_content(response->Body(), response->ContentType());
}

void WebServer::Impl::ServeStatic(const httplib::Request& req, httplib::Response& res, const fs::path& file) {
  std::error_code error;
  std::string modified = HttpDate(fs::last_write_time(file, error));
  res.set_header("Cache-Control", "public, max-age=3600");
  res.set_header("Last-Modified", modified);
  if (req.get_header_value("If-Modified-Since") == modified) {
    res.status = 304;
    return;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    res.status = 404;
    res.set_content(kNotFoundPage, "text/html; charset=utf-8");
    return;
  }
  std::ostringstream body;
  body << in.rdbuf();
  res.status = 200;
  res.set_content(body.str(), StaticContentType(file.filename().string()));
}

}  // namespace host
