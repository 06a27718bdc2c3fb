// src/frame/pages/message_box.h: the page body that the three message pages share.
//
// view_denied.asp and delete_denied.asp run one body (RunMessagePage) and differ only by their
// page name; record_not_found.asp runs the same frame with a back link (RunRecordNotFoundPage).
// Layer: frame (Pelko), message pages.
#pragma once

#include <string>
#include <string_view>

#include "frame/frame.h"

namespace pelko {

// The address of a link that goes one page back (the site's script scripts/links.js acts on it).
inline constexpr std::string_view kHistoryBack = "#back";

// The back link of record_not_found.asp: its label (a page text) and its target (a fixed address,
// plain text).
struct BackLink {
  StoredMarkup label = "";
  std::string_view target = kHistoryBack;
};

// The back link for the request value `what` (trimmed, compared case-sensitively).
BackLink BackLinkFor(const Frame& frame, std::string_view what);

// The whole request of view_denied.asp / delete_denied.asp (37 template blocks).
void RunMessagePage(Frame& frame);
// The whole request of record_not_found.asp (39 template blocks).
void RunRecordNotFoundPage(Frame& frame);

}  // namespace pelko
