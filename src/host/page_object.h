// src/host/page_object.h: how the host knows pages: a page object and the factory that makes one.
//
// The page library implements PageFactory (its registry of page classes); the host creates one
// page object per request by the ProgID that the template names, calls OnStartPage with the
// request's scripting context, then the execute method by name. Layer: host (Tessel).
#pragma once

#include <memory>
#include <string_view>

#include "host/scripting_context.h"

namespace host {

class PageObject {
 public:
  virtual ~PageObject() = default;
  virtual void OnStartPage(ScriptingContext& myScriptingContext) = 0;
  // Runs the method named `method` ("Execcview_denied"); an unknown name raises vb::RuntimeError.
  virtual void Invoke(std::string_view method) = 0;
};

// What a page asks of where a request comes from.
enum class CrossSiteRule {
  kOpen,  // any request runs the page
  // Only requests from this site run the page: a post or link of its own pages, or a GET typed or
  // opened from a favourite (Sec-Fetch-Site "none"), since the page's GETs change nothing.
  kChangesOnPost,
  // Only a link of this site's own pages runs the page: it changes data by a link (a deletion, the
  // purge, a language choice), so an address opened from a mail or chat program is refused like
  // another site's, and every request, whatever its method, runs only with this session's link
  // key in its query (a post or a form planted on the site's own pages holds none).
  kChangesOnGet,
};

// A page's rule, and the request value whose presence makes a request one that changes data:
// only such requests are held to the rule, any other runs the page as kOpen (the language
// chooser's `language`). Empty: every request of the page. Written as {} (open), {rule} or
// {rule, "value"}; a value with kOpen would be a mark that holds nothing and does not compile.
struct CrossSiteMark {
  CrossSiteRule rule = CrossSiteRule::kOpen;
  std::string_view only_with;

  constexpr CrossSiteMark() = default;
  consteval CrossSiteMark(CrossSiteRule page_rule, std::string_view value = {}) : rule(page_rule), only_with(value) {
    if (page_rule == CrossSiteRule::kOpen && !value.empty()) throw "an open page holds no request value to the rule";
  }
};

// One page class of a factory, found by its ProgID (PageFactory::FindClass): what the host asks of
// it before a request runs it, and a new page object of it. A request finds its page's class once
// and asks it the rest.
class PageClass {
 public:
  virtual ~PageClass() = default;
  // A new page object of the class.
  virtual std::unique_ptr<PageObject> Create() const = 0;
  // Where a request must come from to run the page.
  virtual CrossSiteMark CrossSite() const = 0;
  // Whether the page may wait long (users' statements, a mail relay, a password hash): it runs
  // on the worker pool instead of the thread that read its request.
  virtual bool MayWait() const = 0;
};

class PageFactory {
 public:
  virtual ~PageFactory() = default;
  // The page class registered as `prog_id` ("Pelko.cview_denied", any letter case), or null when
  // none is; it lives as long as the factory.
  virtual const PageClass* FindClass(std::string_view prog_id) const = 0;
  // The upkeep of what the pages keep between requests and forget with time (the sign-in
  // limits): called on the server's timer, a few times a second, on a reading thread; it does a
  // bounded part of its work a call.
  virtual void Upkeep() const {}
  // After a flood ended (many connections gone at once): what the pages keep idle for the next
  // requests (the database's idle handles) goes, so that its memory and descriptors go back with
  // the connections'. On a reading thread.
  virtual void ReleaseIdle() const {}
};

// Runs a page as the template does: OnStartPage, then the execute method. A redirect or an end of
// the response (ResponseEnded) returns normally; any other error travels on to the caller.
void ExecutePage(PageObject& page, std::string_view exec_method, ScriptingContext& context);

}  // namespace host
