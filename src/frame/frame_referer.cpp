// src/frame/frame_referer.cpp: the referer token of form pages and the guard of reply pages.
//
// A form page writes its token "<form page>.asp_x" into the session and its hidden field
// http_referer; the reply page accepts a post only when the referer header (".asp" read as
// ".asp_x") or, when that header names no such address, the posted field holds the token, and the
// group holds the form's right letters. Layer: frame (Pelko).
#include "frame/frame.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"

namespace pelko {

void Frame::ComputeRefererText() {
  std::string text = ReplaceAll(TrimBlanks(ServerVariable("HTTP_REFERER").ToText()), ".asp", ".asp_x");
  if (text.find(".asp_x") == std::string::npos) text = TrimBlanks(RequestValue(session_names::kHttpReferer).ToText());
  RefererText = std::move(text);
}

void Frame::RefererGuard(std::string_view sought, int item, std::string_view letters, std::string_view target,
                         bool extra) {
  ComputeRefererText();
  bool refuse = RefererText.find(sought) == std::string::npos;
  if (item != 0 && !RightHoldsEach(item, letters)) refuse = true;
  if (!extra) refuse = true;
  ExitRedirectWhen(refuse, target);
}

void Frame::RefererToken(std::string_view token) {
  SetSessionValue(session_names::kHttpReferer, vb::Variant(token));
  Blocks.Next();
  Out.Text(SessionValue(session_names::kHttpReferer));
  Blocks.Next();
}

}  // namespace pelko
