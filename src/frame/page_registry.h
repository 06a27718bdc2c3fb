// src/frame/page_registry.h: the table of the page library's page classes, by ProgID.
//
// One explicit table (page_registry.cpp) lists every page: its ProgID "Pelko.c<page>", how to
// create it, the name of its execute method and whether it refuses cross-site requests. The
// registry is the host's PageFactory. Tests build registries of their own pages from their own
// tables. Layer: frame (Pelko).
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "frame/page.h"
#include "host/page_object.h"

namespace pelko {

struct PageEntry {
  std::string_view prog_id;                 // "Pelko.cview_denied"
  std::unique_ptr<Page> (*create)();        // a new page object
  std::string_view exec_method;             // "Execcview_denied"
  void (*exec)(Page& page);                 // runs the execute method on a page from create()
  bool refuses_cross_site;                  // pages that change data on a plain link
};

// Helpers for table rows: NewPage<cview_denied>, RunExec<cview_denied, &cview_denied::Execcview_denied>.
template <class P>
std::unique_ptr<Page> NewPage() {
  return std::make_unique<P>();
}
template <class P, void (P::*kExec)()>
void RunExec(Page& page) {
  (static_cast<P&>(page).*kExec)();
}

// One table row for page class c<name>: PELKO_PAGE(view_denied, false).
#define PELKO_PAGE(name, refuses_cross_site)                                                   \
  ::pelko::PageEntry {                                                                         \
    "Pelko.c" #name, &::pelko::NewPage<c##name>, "Execc" #name,                                \
        &::pelko::RunExec<c##name, &c##name::Execc##name>, refuses_cross_site                  \
  }

class PageRegistry : public host::PageFactory {
 public:
  // `entries` must outlive the registry (tables are static).
  explicit PageRegistry(std::span<const PageEntry> entries) : entries_(entries) {}

  std::unique_ptr<host::PageObject> Create(std::string_view prog_id) const override;
  bool RefusesCrossSite(std::string_view prog_id) const override;
  const PageEntry* Find(std::string_view prog_id) const;

 private:
  std::span<const PageEntry> entries_;
};

// The page library's registry of all its pages.
const PageRegistry& Pages();

}  // namespace pelko
