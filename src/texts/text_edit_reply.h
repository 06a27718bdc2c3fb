// src/texts/text_edit_reply.h: text_edit_reply.asp, stores one page's texts and carries them on.
//
// Page class `ctext_edit_reply`: accepts the post of text_edit.asp only with its token, "V" and
// "U" on menu item 12, an edited language (`TextLanguage`) that is one of the five suffixes and a
// page name that the editor offers (compared as the database compares column names); any other
// post goes to view_denied.asp and stores nothing. A post made for another language than the
// session edits now (the form's `language`: another window of the session chose another flag
// since), or whose Col_Nr is not a whole number or would reach the column's end row, stores
// nothing and says so. Otherwise the explanation, field types, limit rows and texts
// (text_store.h) and the page's propagation rule (propagation.h) are written in one
// transaction, and the page names the column it stored. Layer: texts subsystem (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class ctext_edit_reply : public Page {
 public:
  void Execctext_edit_reply();

 private:
  // The line of the result box: the page names the stored column, or the post stored nothing.
  enum class Outcome { kStored, kBadCount, kOtherLanguage };

  void Guard();
  bool SameLanguage() const;
  std::optional<long long> TextCount();
  void Store(long long count);
  void ResultBox(Outcome outcome);

  Frame frame_;
  std::string language_;
  std::string table_;
  std::string page_;    // as posted, trimmed
  std::string column_;  // its column
};

}  // namespace pelko
