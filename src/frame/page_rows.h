// src/frame/page_rows.h: what the frame knows of a page (its row) and the registry of page rows.
//
// Every page has one row in the page table (src/pages/page_table.cpp): its ProgID
// "Pelko.c<page>", how to create it, the name of its execute method, and the facts the frame
// needs of it (PageRow). The registry is the host's PageFactory; while a page runs, its row is
// the thread's CurrentPageRow(). Tests build registries of their own pages from their own
// tables. Layer: frame (Pelko); names no page.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/page.h"
#include "host/page_object.h"
#include "platform/value/no_copy.h"

namespace pelko {

using CrossSiteRule = host::CrossSiteRule;

// The page text a page's heading shows, which its title names before the club: text `text` of
// the texts of `page` ("" the page's own; "Menu" the menu's), in the session's language. Most
// pages head with their first text; a reply page whose heading tells the outcome names the
// heading of its form's page instead (the title says where one is, whatever the outcome). Text 0:
// the page has no heading, its title is the club's name alone.
struct PageHeading {
  std::string_view page;
  int text = 1;
};

// The facts the frame needs of a page, declared in its row (designated initialisers, in this
// order): PELKO_PAGE(item_add_reply, {.cross_site = {CrossSiteRule::kChangesOnPost},
// .guard_item = menu_items::kNewItem, .guard_letters = "VI", .blocks = 205, .post_only = true}).
struct PageRow {
  // Where a request must come from to run the page (host/page_object.h): {} any request;
  // {CrossSiteRule::kChangesOnPost} the pages that change data by a post, refused cross-site;
  // {CrossSiteRule::kChangesOnGet} the pages that change data by a link (a deletion, the purge, a
  // language choice), which run only as links of this site's own pages that carry the session's
  // link key, whatever the method, never as an address typed or opened from a mail or chat
  // program nor as a post; {rule, "value"} holds only the requests that carry that request value
  // (in its query or its form, any letter case) to the rule, any other runs the page as an open
  // one does (the language chooser shows its flags to anyone and stores only a `language` chosen
  // on this site's own pages).
  host::CrossSiteMark cross_site = {};
  // Menu item of the page's guard (frame/menu_items.h): Opening(), AccessGuard() and
  // RefererGuard(token) let the page in only when that item's right string holds each of
  // `guard_letters`. menu_items::kNoGuard (0): no rights condition, the guard's block is skipped.
  int guard_item = 0;
  std::string_view guard_letters = "V";
  bool month_names = false;    // TextLoad loads the month names of Calendar
  bool weekday_names = false;  // TextLoad loads the weekday names of Calendar
  int blocks = 0;              // the template's block count, checked at start-up
  // TextLoad decodes the entity markers of the page's own texts as "&amp;" so that the page
  // shows them as written (the text editor); other pages get the entities themselves.
  bool texts_as_source = false;
  // StyleSheet adds the calendar's link classes (a.cal, a.caltoday, a.opera).
  bool calendar_styles = false;
  // Only a form's post runs the page (a reply page that stores data, the sign-in): any other
  // method is answered 405 before the page runs.
  bool post_only = false;
  // RightsLookup serves the public calendar account (User_ID "FreeCalendar") with the
  // administrator's rights here (the calendar, the day overview); other pages end its session.
  bool public_calendar = false;
  // The page's form takes a password or a secret answer (the sign-in, the forgotten-password
  // dialogue, the member forms, the mail accounts): the skin's page prefix and postfix, markup
  // fetched from another server, are never written into it.
  bool takes_password = false;
  // The page may wait long: it runs statements that users wrote (a report, a mail template's
  // section), hands mail to a relay (the notifying pages, the reminders, the test mail) or checks
  // a password (its hash). The host runs it on its worker pool; every other page runs on the
  // thread that read its request (host/worker_pool.h).
  bool may_wait = false;
  // The heading the page's title names (TitleWrite).
  PageHeading heading = {};
};

struct PageEntry {
  std::string_view prog_id;           // "Pelko.cview_denied"
  std::unique_ptr<Page> (*create)();  // a new page object
  std::string_view exec_method;       // "Execcview_denied"
  void (*exec)(Page& page);           // runs the execute method on a page from create()
  PageRow row;

  // The page's name, "view_denied" (the ProgID after "Pelko.c").
  std::string_view Name() const;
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

// One table row for page class c<name>: PELKO_PAGE(view_denied, {.blocks = 200}); a test's
// page of defaults: PELKO_PAGE(probe, {}).
#define PELKO_PAGE(name, ...)                                                                                      \
  ::pelko::PageEntry {                                                                                             \
    "Pelko.c" #name, &::pelko::NewPage<c##name>, "Execc" #name, &::pelko::RunExec<c##name, &c##name::Execc##name>, \
        __VA_ARGS__                                                                                                \
  }

// The row of the page the thread is running (a row of defaults outside a registered page).
const PageRow& CurrentPageRow();

class PageRegistry;
// The registry whose page the thread is running (one without pages outside a registered page).
const PageRegistry& RunningPages();

class PageRegistry : public host::PageFactory, private platform::NoCopy {  // its classes point to it
 public:
  // `entries` must outlive the registry (tables are static); `upkeep`, if any, is its Upkeep.
  explicit PageRegistry(std::span<const PageEntry> entries, void (*upkeep)() = nullptr);

  // The host's: the class of the entry of `prog_id` (any letter case), null for none.
  const host::PageClass* FindClass(std::string_view prog_id) const override;
  void Upkeep() const override;
  void ReleaseIdle() const override;  // the database's idle handles close (db::CloseAllIdleHandles)
  // As the entry's class answers (null and {} for a ProgID that names no page).
  std::unique_ptr<host::PageObject> Create(std::string_view prog_id) const;
  host::CrossSiteMark CrossSite(std::string_view prog_id) const;
  const PageEntry* Find(std::string_view prog_id) const;
  // Whether the page named `name` ("user_delete_reply", any letter case) changes data when it is
  // opened with the names of `query` ("ID=3&language=_Ger"; names percent-decoded): its row's rule
  // is kChangesOnPost, or kChangesOnGet and the query names the value its mark holds to the rule
  // (or the mark holds every request).
  bool ChangesData(std::string_view name, std::string_view query = {}) const;
  std::span<const PageEntry> Entries() const { return entries_; }

 private:
  // An entry as the host asks of it.
  class EntryClass final : public host::PageClass {
   public:
    EntryClass(const PageEntry& entry, const PageRegistry& pages) : entry_(&entry), pages_(&pages) {}
    std::unique_ptr<host::PageObject> Create() const override;
    host::CrossSiteMark CrossSite() const override;
    bool MayWait() const override;

   private:
    const PageEntry* entry_;
    const PageRegistry* pages_;
  };

  std::span<const PageEntry> entries_;
  void (*upkeep_)();
  std::vector<EntryClass> classes_;  // one per entry, in the entries' order
};

// Checks each row's block count against its template <site>/<page>.asp, and that the template
// opens its document with nothing before it (frame/document_start.h): one line per page whose
// template is unreadable, holds another number of blocks or has text before its doctype (empty
// when all agree). A page
// without a template in `site` is passed over: the host answers "not found" for it.
std::vector<std::string> TemplateMismatches(const PageRegistry& registry, const std::filesystem::path& site);

}  // namespace pelko
