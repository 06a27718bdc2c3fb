// src/frame/page_registry.cpp: the page library's table of pages and the registry lookup.
//
// Every page class of the library has one row below; a page's issue adds its row (and its header).
#include "frame/page_registry.h"

#include <array>
#include <string>

#include "frame/pages/delete_denied.h"
#include "frame/pages/record_not_found.h"
#include "frame/pages/view_denied.h"
#include "host/value_map.h"
#include "mail/event_add_reply.h"
#include "mail/mail_settings_select.h"
#include "platform/value/runtime_error.h"
#include "session/default.h"
#include "session/loggedin.h"
#include "session/loggedout.h"
#include "session/login.h"
#include "session/logout.h"
#include "session/pw_reset.h"

namespace pelko {

namespace {

// The page object the host drives: the page plus its table row.
class RegisteredPage : public host::PageObject {
 public:
  RegisteredPage(std::unique_ptr<Page> page, const PageEntry& entry) : page_(std::move(page)), entry_(entry) {}

  void OnStartPage(host::ScriptingContext& myScriptingContext) override { page_->OnStartPage(myScriptingContext); }

  void Invoke(std::string_view method) override {
    if (!host::NamesEqual(method, entry_.exec_method)) {
      throw vb::RuntimeError(438, "Object doesn't support this property or method: " + std::string(method));
    }
    entry_.exec(*page_);
  }

 private:
  std::unique_ptr<Page> page_;
  const PageEntry& entry_;
};

// The pages of the library, one row each: PELKO_PAGE(<page>, <refuses cross-site requests>).
const std::array kPages = {
    PELKO_PAGE(delete_denied, false),
    PELKO_PAGE(event_add_reply, true),
    PELKO_PAGE(mail_settings_select, false),
    PELKO_PAGE(record_not_found, false),
    PELKO_PAGE(view_denied, false),
    PELKO_PAGE(default, false),
    PELKO_PAGE(login, false),
    PELKO_PAGE(logout, false),
    PELKO_PAGE(loggedout, false),
    PELKO_PAGE(loggedin, false),
    PELKO_PAGE(pw_reset, false),
};

}  // namespace

const PageEntry* PageRegistry::Find(std::string_view prog_id) const {
  for (const PageEntry& entry : entries_) {
    if (host::NamesEqual(entry.prog_id, prog_id)) return &entry;
  }
  return nullptr;
}

std::unique_ptr<host::PageObject> PageRegistry::Create(std::string_view prog_id) const {
  const PageEntry* entry = Find(prog_id);
  if (!entry) return nullptr;
  return std::make_unique<RegisteredPage>(entry->create(), *entry);
}

bool PageRegistry::RefusesCrossSite(std::string_view prog_id) const {
  const PageEntry* entry = Find(prog_id);
  return entry != nullptr && entry->refuses_cross_site;
}

const PageRegistry& Pages() {
  static const PageRegistry registry{std::span<const PageEntry>(kPages)};
  return registry;
}

}  // namespace pelko
