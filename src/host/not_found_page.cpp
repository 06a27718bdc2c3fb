// src/host/not_found_page.cpp: the 404 page from the page folder (see not_found_page.h).
#include "host/not_found_page.h"

#include <fstream>
#include <sstream>

namespace host {

namespace {

constexpr const char* kWhenSignedIn = "<!--#when signed in-->";
constexpr const char* kElse = "<!--#else-->";
constexpr const char* kEnd = "<!--#end-->";
constexpr const char* kPlainPage =
    "<!DOCTYPE html>\n<html><head><title>Not found</title></head><body><h1>Not found</h1>"
    "<p>There is no such page.</p></body></html>\n";

}  // namespace

NotFoundPage::NotFoundPage(const std::filesystem::path& site_root) : signed_in_(kPlainPage), anonymous_(kPlainPage) {
  std::ifstream in(site_root / "include" / "not_found.htm", std::ios::binary);
  if (!in) return;
  std::ostringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  const std::size_t when = text.find(kWhenSignedIn);
  const std::size_t otherwise = text.find(kElse, when == std::string::npos ? 0 : when);
  const std::size_t end = text.find(kEnd, otherwise == std::string::npos ? 0 : otherwise);
  if (when == std::string::npos || otherwise == std::string::npos || end == std::string::npos) return;
  const std::string before = text.substr(0, when);
  const std::string after = text.substr(end + std::char_traits<char>::length(kEnd));
  const std::size_t signed_in_start = when + std::char_traits<char>::length(kWhenSignedIn);
  const std::size_t anonymous_start = otherwise + std::char_traits<char>::length(kElse);
  signed_in_ = before + text.substr(signed_in_start, otherwise - signed_in_start) + after;
  anonymous_ = before + text.substr(anonymous_start, end - anonymous_start) + after;
}

}  // namespace host
