// src/frame/frame_referer.cpp: the referer token of form pages and the guard of reply pages.
//
// A form page writes its token "<form page>.asp_x" into the session and its hidden field
// http_referer; the reply page accepts a post only when the referer header (".asp" read as
// ".asp_x") or, when that header names no such address, the posted field holds the token, and the
// group holds the form's right letters. A post whose Origin header (or, without one, Referer)
// names another site than the request's Host is refused whatever its token. Layer: frame (Pelko).
#include "frame/frame.h"
#include "frame/menu_items.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

// The host name of an authority "[user@]host[:port]" or "[v6]:port", in lower case.
std::string AuthorityHost(std::string_view authority) {
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    return vb::LCase(authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1));
  }
  return vb::LCase(authority.substr(0, authority.find(':')));
}

// The host name of an absolute address "scheme://authority/...": "" for a relative one.
std::string AddressHost(std::string_view address) {
  const auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos) return {};
  address.remove_prefix(scheme_end + 3);
  return AuthorityHost(address.substr(0, address.find_first_of("/?#")));
}

}  // namespace

bool Frame::PostFromAnotherSite() {
  const std::string own = AuthorityHost(TrimBlanks(ServerVariable("HTTP_HOST").ToText()));
  if (own.empty()) return false;
  const std::string origin = TrimBlanks(ServerVariable("HTTP_ORIGIN").ToText());
  const std::string named = AddressHost(origin.empty() ? TrimBlanks(ServerVariable("HTTP_REFERER").ToText()) : origin);
  return !named.empty() && named != own;
}

void Frame::ComputeRefererText() {
  std::string text = ReplaceAll(TrimBlanks(ServerVariable("HTTP_REFERER").ToText()), ".asp", ".asp_x");
  if (text.find(".asp_x") == std::string::npos) text = TrimBlanks(RequestValue(session_names::kHttpReferer).ToText());
  RefererText = std::move(text);
}

void Frame::RefererGuard(std::string_view sought, int item, std::string_view letters, std::string_view target,
                         bool extra) {
  ComputeRefererText();
  bool refuse = RefererText.find(sought) == std::string::npos || PostFromAnotherSite();
  if (item != menu_items::kNoGuard && !RightHoldsEach(item, letters)) refuse = true;
  if (!extra) refuse = true;
  ExitRedirectWhen(refuse, target);
}

void Frame::RefererGuard(std::string_view sought, std::string_view target, bool extra) {
  const PageRow& row = CurrentPageRow();
  RefererGuard(sought, row.guard_item, row.guard_letters, target, extra);
}

void Frame::RefererToken(std::string_view token) {
  SetSessionValue(session_names::kHttpReferer, vb::Variant(token));
  Blocks.Next();
  Out.Text(SessionValue(session_names::kHttpReferer));
  Blocks.Next();
}

}  // namespace pelko
