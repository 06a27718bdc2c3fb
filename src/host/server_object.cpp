// src/host/server_object.cpp: path mapping and encodings (see server_object.h).
#include "host/server_object.h"

#include "platform/value/runtime_error.h"
#include "platform/vb/encoding.h"

namespace host {

namespace {
// True when `path` (lexically normal) lies at or below `root` (lexically normal).
bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}
}  // namespace

Server::Server(std::filesystem::path site_root, std::filesystem::path page_folder)
    : site_root_(std::filesystem::absolute(site_root).lexically_normal()),
      page_folder_(std::filesystem::absolute(page_folder).lexically_normal()) {}

std::string Server::MapPath(std::string_view path) const {
  std::string relative(path);
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  if (relative.find('\0') != std::string::npos) {
    throw vb::RuntimeError(vb::kErrInvalidProcedureCall, "MapPath: invalid path");
  }
  std::filesystem::path base = page_folder_;
  if (!relative.empty() && relative.front() == '/') {
    base = site_root_;
    relative.erase(0, relative.find_first_not_of('/') == std::string::npos ? relative.size()
                                                                          : relative.find_first_not_of('/'));
  }
  std::filesystem::path mapped = (base / relative).lexically_normal();
  if (!IsBelow(mapped, site_root_)) {
    throw vb::RuntimeError(vb::kErrInvalidProcedureCall, "MapPath: the path leads outside the page folder");
  }
  std::string text = mapped.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string Server::HTMLEncode(std::string_view text) const { return vb::HTMLEncode(text); }

std::string Server::URLEncode(std::string_view text) const { return vb::URLEncode(text); }

}  // namespace host
