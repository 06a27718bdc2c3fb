// src/host/cross_site_verdict.h: whether a request may run its page, by the page's cross-site mark.
//
// One decision of three things: the page's mark (page_object.h), the request (its method, the
// headers that tell where it comes from, its values) and the session it belongs to (whose link
// key a page that changes data by a link needs). The site handler asks it once, with the session
// looked up and locked, before the page runs. Layer: host (Tessel).
#pragma once

#include <string_view>

#include "host/page_object.h"
#include "host/request.h"
#include "host/session.h"

namespace host {

// Why the request may not run its page ("" when it may): an unmarked page, or a marked page's
// request that carries none of the mark's value, always runs; otherwise the request must show it
// comes from this site (ForeignRequestReason's reasons; an address typed only for a GET of a page
// that changes data by a post), and a page that changes data by a link also needs the session's
// link key in the query ("a link that changes data without this session's key"; `session` null:
// the request has none, so no key matches).
std::string_view CrossSiteVerdict(const CrossSiteMark& mark, const Request& request, const Session* session);

}  // namespace host
