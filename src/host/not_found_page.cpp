// src/host/not_found_page.cpp: the 404 page from the page folder (see not_found_page.h).
#include "host/not_found_page.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

namespace host {

namespace {

constexpr std::string_view kWhenSignedIn = "<!--#when signed in-->";
constexpr std::string_view kElse = "<!--#else-->";
constexpr std::string_view kEnd = "<!--#end-->";
constexpr const char* kPlainPage =
    "<!DOCTYPE html>\n<html><head><title>Not found</title></head><body><h1>Not found</h1>"
    "<p>There is no such page.</p></body></html>\n";

// The text with each part "when signed in … else … end" replaced by its branch for the visitor;
// nothing when a part is not closed.
std::optional<std::string> ForVisitor(std::string_view text, bool signed_in) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t when = text.find(kWhenSignedIn, at);
    if (when == std::string_view::npos) return out.append(text.substr(at));
    const std::size_t first = when + kWhenSignedIn.size();
    const std::size_t otherwise = text.find(kElse, first);
    if (otherwise == std::string_view::npos) return std::nullopt;
    const std::size_t second = otherwise + kElse.size();
    const std::size_t end = text.find(kEnd, second);
    if (end == std::string_view::npos) return std::nullopt;
    out.append(text.substr(at, when - at));
    out.append(signed_in ? text.substr(first, otherwise - first) : text.substr(second, end - second));
    at = end + kEnd.size();
  }
}

}  // namespace

NotFoundPage::NotFoundPage(const std::filesystem::path& site_root) : signed_in_(kPlainPage), anonymous_(kPlainPage) {
  std::ifstream in(site_root / "include" / "not_found.htm", std::ios::binary);
  if (!in) return;
  std::ostringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  std::optional<std::string> signed_in = ForVisitor(text, true);
  std::optional<std::string> anonymous = ForVisitor(text, false);
  if (!signed_in || !anonymous) return;
  signed_in_ = std::move(*signed_in);
  anonymous_ = std::move(*anonymous);
}

}  // namespace host
