// src/host/static_files.cpp: the static file rules (see static_files.h).
#include "host/static_files.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/value_map.h"
#include "platform/value/ascii.h"

namespace host {

namespace fs = std::filesystem;

// The views point into the caller's text, which must outlive them. "/images/a.png" gives "images"
// and "a.png"; "/" and "/images/" give nothing, since the name after the last slash is empty.
std::optional<std::vector<std::string_view>> SplitSafePath(std::string_view path) {
  std::vector<std::string_view> names;
  if (path.empty() || path.front() != '/') return std::nullopt;
  path.remove_prefix(1);
  while (true) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    // The test for a leading dot covers ".", ".." and hidden names at once. A backslash is refused
    // because std::filesystem takes it for a separator on Windows, so one name could become two.
    if (name.empty() || name.front() == '.' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
      return std::nullopt;
    }
    names.push_back(name);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return names;
}

std::string StaticContentType(std::string_view file_name) {
  static const std::array<std::pair<std::string_view, std::string_view>, 19> kTypes = {{
      {".png", "image/png"},
      {".gif", "image/gif"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".ico", "image/x-icon"},
      {".svg", "image/svg+xml; charset=utf-8"},
      {".webp", "image/webp"},
      {".bmp", "image/bmp"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},
      {".csv", "text/csv; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".html", "text/html; charset=utf-8"},
      {".pdf", "application/pdf"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".xml", "text/xml; charset=utf-8"},
  }};
  // The last dot decides: "a.asp.png" counts as ".png". A name that ends in a dot leaves ".",
  // which matches no entry.
  std::size_t dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view extension = file_name.substr(dot);
  for (const auto& [known, type] : kTypes) {
    if (platform::SameIgnoringCase(extension, known)) return std::string(type);
  }
  return {};
}

std::optional<fs::path> ResolveStaticFile(const fs::path& site_root, const std::vector<std::string_view>& names,
                                          const std::vector<std::string>& folders) {
  // The first name is taken as the folder and the last as the file, so a file directly in the page
  // folder is not served.
  if (names.size() < 2) return std::nullopt;
  if (std::find(folders.begin(), folders.end(), names.front()) == folders.end()) return std::nullopt;
  if (StaticContentType(names.back()).empty()) return std::nullopt;
  fs::path file = site_root;
  for (const std::string_view name : names) file /= name;
  std::error_code error;
  // Resolves links and fails for a path that does not exist, so a missing file ends at the test
  // below.
  fs::path real = fs::canonical(file, error);
  if (error || !fs::is_regular_file(real, error)) return std::nullopt;
  // The real file must lie in the static folder itself: a link there never reaches the
  // database folder, a template or anything else of the page folder.
  fs::path root = fs::canonical(site_root / names.front(), error);
  if (error) return std::nullopt;
  auto r = root.begin();
  auto p = real.begin();
  // Compares whole path names rather than text: "/site/images2/a.png" is not below "/site/images",
  // though its text begins the same way.
  for (; r != root.end(); ++r, ++p) {
    if (p == real.end() || *p != *r) return std::nullopt;
  }
  return real;
}

}  // namespace host
