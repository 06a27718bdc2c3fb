// src/settings/layout_settings_reply.h: layout_settings_reply.asp, the skin store.
//
// Page class `clayout_settings_reply` (ProgID Pelko.clayout_settings_reply): what the skin editor
// posts (token "layout_settings.asp_x", "V" on menu item 12, and "U" for anything but a select):
// without SaveAs it selects the skin chosen and returns to the editor; with SaveAs it saves the
// posted values into the skin (same name), into a copy under a new name, or deletes the skin (no
// name) while another named skin remains. Every post leaves exactly one marked skin, in one
// transaction. Layer: settings subsystem (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class clayout_settings_reply : public Page {
 public:
  void Execclayout_settings_reply();

 private:
  void Select();
  // The skin the post starts from: the lowest ID that carries the posted name.
  std::optional<long long> SourceSkin();
  long long CopySkin(long long source);
  void SaveSkin(long long target);
  bool DeleteSkin();
  void MarkOnly(long long id);
  void ResultPage(int outcome_text);

  Frame frame_;
  std::string skin_name_;
  std::string new_name_;
};

}  // namespace pelko
