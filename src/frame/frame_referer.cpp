// src/frame/frame_referer.cpp: the referer token of form pages, the guard of reply pages, the link key.
//
// A form page writes its token "<form page>.asp_x" into the session and its hidden field
// http_referer; the reply page accepts a post only when the referer header (".asp" read as
// ".asp_x") or, when that header names no such address, the posted field holds the token, and the
// group holds the form's right letters. A post that names another origin than the request's own
// (Sec-Fetch-Site other than same-origin, Origin "null", or an Origin or Referer of another
// scheme, host or port) is refused whatever its token. A link that changes data by its GET carries
// the session's link key, which the host checks before such a page runs. Layer: frame (Pelko).
#include "frame/frame.h"
#include "frame/frame_host.h"
#include "frame/menu_items.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "host/request_origin.h"
#include "host/session.h"
#include "platform/log/event_log.h"
#include "platform/log/log_text.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

// The evidence of where the request comes from, as the host compares it with this site.
std::string_view ForeignReason(host::EvidenceRule rule, bool typed_allowed) {
  const std::string fetch_site = Frame::ServerVariable("HTTP_SEC_FETCH_SITE").ToText();
  const std::string origin = Frame::ServerVariable("HTTP_ORIGIN").ToText();
  const std::string referer = Frame::ServerVariable("HTTP_REFERER").ToText();
  const std::string own_host = Frame::ServerVariable("HTTP_HOST").ToText();
  const bool https = vb::LCase(Frame::ServerVariable("HTTPS").ToText()) == "on";
  return host::ForeignRequestReason({fetch_site, origin, referer, own_host, https}, rule, typed_allowed);
}

}  // namespace

bool Frame::PostFromAnotherSite() { return !ForeignReason(host::EvidenceRule::kOptional, false).empty(); }

bool Frame::RequestFromThisSite() { return ForeignReason(host::EvidenceRule::kRequired, false).empty(); }

void Frame::ComputeRefererText() {
  std::string text = ReplaceAll(TrimBlanks(ServerVariable("HTTP_REFERER").ToText()), ".asp", ".asp_x");
  if (text.find(".asp_x") == std::string::npos) text = TrimBlanks(RequestValue(session_names::kHttpReferer).ToText());
  RefererText = std::move(text);
}

void Frame::RefererGuard(std::string_view sought, std::string_view target, bool extra) {
  ComputeRefererText();
  std::string_view reason;
  if (RefererText.find(sought) == std::string::npos) reason = "form token missing";
  if (reason.empty()) reason = ForeignReason(host::EvidenceRule::kOptional, false);
  if (reason.empty() && !PageRowRightsHeld()) reason = "no right";
  if (reason.empty() && !extra) reason = "refused by the page";
  if (!reason.empty()) LogRefusal(reason);
  ExitRedirectWhen(!reason.empty(), target);
}

void Frame::LogRefusal(std::string_view reason) {
  const std::string page = ServerVariable("SCRIPT_NAME").ToText();
  platform::LogEvent("refused " + page.substr(page.rfind('/') + 1) + " for " +
                     platform::LogQuoted(vb::Left(AdminThenUserId(), 200)) + ": " + std::string(reason));
}

void Frame::RefererToken(std::string_view token) {
  SetSessionValue(session_names::kHttpReferer, vb::Variant(token));
  Blocks.Next();
  Out.Text(SessionValue(session_names::kHttpReferer));
  Blocks.Next();
}

std::string Frame::LinkKey() { return frame_host::Session().LinkKey(); }

std::string Frame::WithLinkKey(std::string address) { return LinkKeyField(std::move(address)) + LinkKey(); }

std::string Frame::LinkKeyField(std::string address) { return address + "&" + std::string(host::kLinkKeyName) + "="; }

void Frame::LinkKeyQuery() const {
  Out.Markup("&amp;");
  Out.Url(std::string(host::kLinkKeyName));
  Out.Markup("=");
  Out.Url(LinkKey());
}

}  // namespace pelko
