// src/host/not_found_page.h: the page the host answers 404 with.
//
// The page folder's `include/not_found.htm` (read once, at start) holds the whole page with one
// part that depends on the visitor:
//   <!--#when signed in--> links for a signed-in visitor <!--#else--> for others <!--#end-->
// Without the file (or without the markers) the host uses a short page of its own. The file's
// addresses must be absolute ("/css/...", "/default.asp"): a 404 may answer any path.
// Layer: host (Tessel).
#pragma once

#include <filesystem>
#include <string>

namespace host {

class NotFoundPage {
 public:
  explicit NotFoundPage(const std::filesystem::path& site_root);
  const std::string& Html(bool signed_in) const { return signed_in ? signed_in_ : anonymous_; }

 private:
  std::string signed_in_;
  std::string anonymous_;
};

}  // namespace host
