// src/host/cross_site_verdict.cpp: whether a request may run its page (see cross_site_verdict.h).
#include "host/cross_site_verdict.h"

#include <string>

#include "host/http_message.h"
#include "host/request_origin.h"

namespace host {

std::string_view CrossSiteVerdict(const CrossSiteMark& mark, const Request& request, const Session* session) {
  if (mark.rule == CrossSiteRule::kOpen) return {};
  if (!mark.only_with.empty() && request(mark.only_with).IsEmpty()) return {};  // query or form
  const RequestData& data = request.Data();
  const std::string_view fetch_site = FirstHeader(data.headers, "Sec-Fetch-Site");
  const std::string_view origin = FirstHeader(data.headers, "Origin");
  const std::string_view referer = FirstHeader(data.headers, "Referer");
  const std::string_view host = FirstHeader(data.headers, "Host");
  // A typed address never posts, and opens only a page whose GETs change nothing.
  const bool typed_allowed = mark.rule == CrossSiteRule::kChangesOnPost && data.method != "POST";
  const std::string_view foreign =
      ForeignRequestReason({fetch_site, origin, referer, host, data.https}, EvidenceRule::kRequired, typed_allowed);
  if (!foreign.empty() || mark.rule != CrossSiteRule::kChangesOnGet) return foreign;
  // A page that changes data by a link runs only as a link of this session's own pages, whatever
  // the method: the request carries the session's link key, which no address typed, mailed or
  // planted by someone else holds, nor a form planted on the site's own pages. The served links
  // carry it in their query, so only the query's key counts: a form field never stands in for it.
  if (session == nullptr || !session->LinkKeyMatches(request.QueryString(kLinkKeyName).ToText()))
    return "a link that changes data without this session's key";
  return {};
}

}  // namespace host
