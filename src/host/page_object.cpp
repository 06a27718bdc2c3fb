// src/host/page_object.cpp: running a page object as its template does (see page_object.h).
#include "host/page_object.h"

namespace host {

void ExecutePage(PageObject& page, std::string_view exec_method, ScriptingContext& context) {
  try {
    page.OnStartPage(context);
    page.Invoke(exec_method);
  } catch (const ResponseEnded&) {
    // A redirect or an end of the response: the request is complete.
  }
}

}  // namespace host
