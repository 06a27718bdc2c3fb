// src/host/not_found_page.h: the page the host answers 404 with.
//
// The page folder's `include/not_found.htm` (read once, at start) holds the whole page with parts
// that depend on the visitor, each written as
//   <!--#when signed in--> for a signed-in visitor <!--#else--> for others <!--#end-->
// (a signed-in visitor must not be sent to the sign-in page: it signs out). Without the file, or
// with a part not closed, the host uses a short page of its own. The file's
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
