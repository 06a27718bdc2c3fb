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

class PageFactory {
 public:
  virtual ~PageFactory() = default;
  // A new page object for `prog_id` ("Pelko.cview_denied", any letter case), or null when no
  // page class is registered under it.
  virtual std::unique_ptr<PageObject> Create(std::string_view prog_id) const = 0;
  // Whether the page refuses requests that a browser marks as coming from another site.
  virtual bool RefusesCrossSite(std::string_view prog_id) const = 0;
};

// Runs a page as the template does: OnStartPage, then the execute method. A redirect or an end of
// the response (ResponseEnded) returns normally; any other error travels on to the caller.
void ExecutePage(PageObject& page, std::string_view exec_method, ScriptingContext& context);

}  // namespace host
