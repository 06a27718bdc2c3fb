// src/host/not_found_page.cpp: the 404 page from the page folder (see not_found_page.h).
#include "host/not_found_page.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "host/http_message.h"

namespace host {

using namespace std::string_view_literals;

namespace {

// Builds both forms of the 404 page once, in the constructor, so that answering a request only
// picks a finished string. The template is split by visitor first, then the host's words are
// filled into each form; any failure on the way leaves the short page in both.
constexpr std::string_view kWhenSignedIn = "<!--#when signed in-->";
constexpr std::string_view kElse = "<!--#else-->";
constexpr std::string_view kEnd = "<!--#end-->";

// The text with each part "when signed in … else … end" replaced by its branch for the visitor;
// nothing when a part is not closed.
std::optional<std::string> ForVisitor(std::string_view text, bool signed_in) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t when = text.find(kWhenSignedIn, at);
    // An else or end mark outside a part stays in the text as it is.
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

// The text with each of the host's marks replaced by its words in `language`.
std::string WithWords(std::string text, std::string_view language) {
  const StatusWords words = StatusWordsOf(404, language);
  for (const auto& [mark, word] : {std::pair{"<!--#language-->"sv, words.language},
                                   {"<!--#title-->"sv, words.title},
                                   {"<!--#text-->"sv, words.text},
                                   {"<!--#to home-->"sv, words.to_home},
                                   {"<!--#sign out-->"sv, words.sign_out}}) {
    // The search goes on behind the inserted word, so a word that held its own mark could not loop
    // forever.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + word.size()))
      text.replace(at, mark.size(), word);
  }
  return text;
}

}  // namespace

// The short page goes in first, so each early return below leaves a usable page. anonymous_ copies
// signed_in_, which must therefore stay declared before it.
NotFoundPage::NotFoundPage(const std::filesystem::path& site_root, std::string_view language)
    : signed_in_(StatusPage(404, language).body), anonymous_(signed_in_) {
  std::ifstream in(site_root / "include" / "not_found.htm", std::ios::binary);
  if (!in) return;
  std::ostringstream read;
  read << in.rdbuf();
  const std::string text = read.str();
  std::optional<std::string> signed_in = ForVisitor(text, true);
  std::optional<std::string> anonymous = ForVisitor(text, false);
  // Both forms are replaced or neither is.
  if (!signed_in || !anonymous) return;
  signed_in_ = WithWords(std::move(*signed_in), language);
  anonymous_ = WithWords(std::move(*anonymous), language);
}

}  // namespace host
