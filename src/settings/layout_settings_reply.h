// src/settings/layout_settings_reply.h: layout_settings_reply.asp, the skin store.
//
// Page class `clayout_settings_reply` (ProgID Pelko.clayout_settings_reply): what the skin editor
// posts (token "layout_settings.asp_x", "V" on menu item 12, and "U" for anything but a select):
// without SaveAs it selects the skin chosen and returns to the editor; with SaveAs it saves the
// posted values into the skin the editor showed (named by its field Shown_Skin, never by the
// chooser; same name), into a copy under a new name, or deletes that skin's row (no name) while
// another named skin remains (the last one stays, and the page says so). Skin names
// are unique without regard to letter case: a copy under a name another skin carries is refused
// with a message, and so is a save of a value the pages cannot show in its column or of an empty
// program title, naming the field by its label. Every post leaves exactly one marked skin, in one transaction. Layer: settings
// subsystem (Pelko).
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
  // What a post with SaveAs did; each has its message.
  enum class Outcome {
    kSaved,
    kDeleted,
    kNoSuchSkin,
    kNameTaken,
    kLastSkinKept,
    kNotOfItsKind,
    kNumberOutOfRange,
    kEmptyTitle
  };

  void Select();
  // The skin that carries `name`: the lowest ID of the rows that do.
  std::optional<long long> SkinNamed(const std::string& name);
  std::optional<long long> ShownSkin();
  long long CopySkin(long long source);
  Outcome SaveSkin();
  Outcome ValuesFit();
  Outcome DeleteSkin();
  void MarkOnly(long long id);
  void KeepOneMark();
  void ResultPage(Outcome outcome);

  Frame frame_;
  std::string skin_name_;
  std::string new_name_;
  std::optional<long long> shown_;  // the row of the skin the editor showed
  int refused_label_ = 0;           // the editor's text naming a refused field; 0 for none
  std::string refused_range_;       // " (1–7)": the numbers a refused number field takes
};

}  // namespace pelko
