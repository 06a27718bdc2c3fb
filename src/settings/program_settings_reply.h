// src/settings/program_settings_reply.h: program_settings_reply.asp, the program settings store.
//
// Page class `cprogram_settings_reply` (ProgID Pelko.cprogram_settings_reply): stores what the
// program settings form posts (token "program_settings.asp_x", "V" and "U" on menu item 12) into
// every skin row at once, in one transaction, so that the program-wide columns never differ
// between skins; the footer text only for the fixed administrator id. The texts of one language go
// into the language the form names (Texts_Language, the one it showed them in), never the
// session's language of the moment; a post naming none is refused. A purge age that is neither
// empty nor a whole number of days, or no language ticked (the chooser would offer none), stores
// nothing and says so, naming the field by the form's label. Lists the changed settings for the
// update notification, which names no category of informed users. Layer: settings subsystem
// (Pelko).
#pragma once

#include <string_view>
#include <vector>

#include "frame/frame.h"
#include "frame/page.h"
#include "mail/notification_point.h"
#include "mail/unsendable_rows.h"
#include "platform/value/variant.h"

namespace pelko {

class cprogram_settings_reply : public Page {
 public:
  void Execcprogram_settings_reply();

 private:
  bool ProgramSettingsStore();
  std::string ChangeList();
  std::vector<vb::Variant> ReadSettings(bool selected_row);

  Frame frame_;
  mail::Notifier notifier_{frame_};
  std::vector<vb::Variant> old_settings_;
  std::string_view language_;  // the suffix of the language whose texts the form showed
  // Why nothing was stored: the page's text and the form's label of the field.
  struct Refusal {
    int text = 0;
    int label = 0;
  } refusal_;
  std::vector<mail::UnsendableRow> unsendable_;  // why a chosen mail way was refused
};

}  // namespace pelko
