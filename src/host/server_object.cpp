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

// True when every segment of a relative path (separators "/") is a plain name: no empty
// segment, no "." and no "..". Such a path added to a normal folder stays normal.
bool IsPlainRelative(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find('/', start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view segment = relative.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = end + 1;
  }
  return true;
}

// A lexically normal folder as text without its trailing separator ("/" stays "/").
std::string FolderText(const std::filesystem::path& folder) {
  std::string text = folder.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}
}  // namespace

Server::Server(std::filesystem::path site_root, std::filesystem::path page_folder)
    : site_root_(std::filesystem::absolute(site_root).lexically_normal()),
      page_folder_(std::filesystem::absolute(page_folder).lexically_normal()),
      page_folder_text_(FolderText(page_folder_)),
      page_folder_below_root_(IsBelow(page_folder_, site_root_)) {}

std::string Server::MapPath(std::string_view path) const {
  if (path.find('\0') != std::string_view::npos) {
    throw vb::RuntimeError(vb::kErrInvalidProcedureCall, "MapPath: invalid path");
  }
  std::string relative;
  if (path.find('\\') != std::string_view::npos) {
    relative = path;
    for (char& c : relative) {
      if (c == '\\') c = '/';
    }
    path = relative;
  }
  // The common case, a plain path below the page's folder: joined as text, already normal.
  if (page_folder_below_root_ && IsPlainRelative(path)) {
    const bool separated = page_folder_text_.back() == '/';
    std::string text;
    text.reserve(page_folder_text_.size() + 1 + path.size());
    text.append(page_folder_text_);
    if (!separated) text += '/';
    text.append(path);
    return text;
  }
  if (relative.empty()) relative = path;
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
