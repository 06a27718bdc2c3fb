// src/host/server_object.h: the server object: path mapping and encodings for pages.
//
// MapPath maps a relative path ("reports\x.csv", "database/Reservation.mdb") below the folder of
// the requested page, and a path starting with "/" or "\" below the page folder (the site root);
// a result outside the page folder raises vb::RuntimeError. Layer: host (Tessel).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

class Server {
 public:
  Server() = default;
  // `site_root`: the page folder; `page_folder`: the folder of the requested page (below it).
  Server(std::filesystem::path site_root, std::filesystem::path page_folder);
  explicit Server(std::filesystem::path site_root) : Server(site_root, site_root) {}

  std::string MapPath(std::string_view path) const;
  std::string HTMLEncode(std::string_view text) const;
  std::string URLEncode(std::string_view text) const;

  const std::filesystem::path& SiteRoot() const { return site_root_; }

 private:
  std::filesystem::path site_root_;
  std::filesystem::path page_folder_;
  std::string page_folder_text_;         // page_folder_ without a trailing separator
  bool page_folder_below_root_ = false;  // so a plain name under it stays under the root
};

}  // namespace host
