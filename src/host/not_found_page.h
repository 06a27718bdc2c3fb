// src/host/not_found_page.h: the page the host answers 404 with.
//
// The page folder's `include/not_found.htm` (read once, at start) holds the whole page with parts
// that depend on the visitor, each written as
//   <!--#when signed in--> for a signed-in visitor <!--#else--> for others <!--#end-->
// (a signed-in visitor must not be sent to the sign-in page: it signs out), and marks that the
// host fills with its words in the installation's language: <!--#language--> (its code, for the
// html element), <!--#title-->, <!--#text--> (the 404's StatusWordsOf), <!--#to home--> and
// <!--#sign out--> (the captions of its links). Without the file, or with a part not closed, the
// host uses its short 404 page (StatusPage). The file's addresses must be absolute ("/css/...",
// "/default.asp"): a 404 may answer any path. Layer: host (Tessel).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

class NotFoundPage {
 public:
  NotFoundPage(const std::filesystem::path& site_root, std::string_view language);
  const std::string& Html(bool signed_in) const { return signed_in ? signed_in_ : anonymous_; }

 private:
  std::string signed_in_;
  std::string anonymous_;
};

}  // namespace host
