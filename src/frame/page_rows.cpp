// src/frame/page_rows.cpp: the registry lookup, the running page's row and the template check.
#include "frame/page_rows.h"

#include "frame/document_start.h"

#include <string>

#include "frame/frame.h"
#include "frame/frame_host.h"
#include "frame/missing_row.h"
#include "host/response.h"
#include "host/http_message.h"
#include "host/template.h"
#include "host/value_map.h"
#include "platform/db/connection.h"
#include "platform/value/ascii.h"
#include "platform/value/runtime_error.h"
#include "platform/value/no_copy.h"

namespace pelko {

namespace {

// The thread's slot for the row of the page it runs; set for the length of one execute method.
thread_local const PageRow* t_current_row = nullptr;
// Set and restored together with t_current_row, so the row and the registry a page sees belong to
// the same run.
thread_local const PageRegistry* t_running_pages = nullptr;

// Lets CurrentPageRow() and RunningPages() return a reference even when no page runs, so their
// callers need no null check.
const PageRow kNoRow{};
const PageRegistry kNoPages{std::span<const PageEntry>()};

// A page that only a form's post may run answers any other method with 405 and runs nothing.
void RefuseUnlessPosted(const PageRow& row) {
  if (!row.post_only || platform::SameIgnoringCase(Frame::ServerVariable("REQUEST_METHOD").ToText(), "POST")) return;
  host::Response& response = frame_host::Response();
  response.Clear();
  response.SetStatus(405);
  response.AddHeader("Allow", "POST");
  response.SetContentType("text/plain; charset=utf-8");
  response.Write("This address takes the post of its form only.\n");
  // Invoke goes on to the page as soon as this function returns and tests no result, so keeping
  // the page from running rests on End not returning here.
  response.End();
}

// Fills the thread's two slots for its own lifetime and puts back what it found, also when an
// exception passes through. Because the former values are kept instead of resetting to null,
// scopes may nest: the outer page gets its own row back. Row and registry are held by address and
// must outlive the scope.
class CurrentRowScope : private platform::NoCopy {
 public:
  CurrentRowScope(const PageRow& row, const PageRegistry& pages)
      : previous_(t_current_row), previous_pages_(t_running_pages) {
    t_current_row = &row;
    t_running_pages = &pages;
  }
  ~CurrentRowScope() {
    t_current_row = previous_;
    t_running_pages = previous_pages_;
  }

 private:
  const PageRow* previous_;
  const PageRegistry* previous_pages_;
};

// The page object the host drives: the page plus its table row.
class RegisteredPage : public host::PageObject {
 public:
  RegisteredPage(std::unique_ptr<Page> page, const PageEntry& entry, const PageRegistry& pages)
      : page_(std::move(page)), entry_(entry), pages_(pages) {}

  void OnStartPage(host::ScriptingContext& myScriptingContext) override { page_->OnStartPage(myScriptingContext); }

  void Invoke(std::string_view method) override {
    if (!platform::SameIgnoringCase(method, entry_.exec_method)) {
      throw vb::RuntimeError(438, "Object doesn't support this property or method: " + std::string(method));
    }
    // The slots do not hold this page's row yet, so the row is passed in rather than read through
    // CurrentPageRow().
    RefuseUnlessPosted(entry_.row);
    // Declared outside the try block so that AnswerMissingRow still runs with this page's row
    // current; inside it, the slots would be restored before the handler starts.
    const CurrentRowScope scope(entry_.row, pages_);
    try {
      entry_.exec(*page_);
    } catch (const MissingRow& missing) {
      // Any exception other than MissingRow travels on to the caller, after the scope has restored
      // the slots.
      AnswerMissingRow(missing);
    }
  }

 private:
  std::unique_ptr<Page> page_;
  const PageEntry& entry_;
  const PageRegistry& pages_;
};

constexpr std::string_view kProgIdPrefix = "Pelko.c";

}  // namespace

std::string_view PageEntry::Name() const {
  // "Pelko.cview_denied" loses its first seven characters and gives "view_denied"; a ProgID
  // without exactly this prefix, letter case included, comes back whole. The view points into the
  // text of prog_id.
  return prog_id.starts_with(kProgIdPrefix) ? prog_id.substr(kProgIdPrefix.size()) : prog_id;
}

const PageRow& CurrentPageRow() { return t_current_row ? *t_current_row : kNoRow; }

const PageRegistry& RunningPages() { return t_running_pages ? *t_running_pages : kNoPages; }

PageRegistry::PageRegistry(std::span<const PageEntry> entries, void (*upkeep)()) : entries_(entries), upkeep_(upkeep) {
  classes_.reserve(entries_.size());
  // One class per entry, in table order, which FindClass relies on for its index.
  for (const PageEntry& entry : entries_) classes_.emplace_back(entry, *this);
}

void PageRegistry::Upkeep() const {
  if (upkeep_ != nullptr) upkeep_();
}

void PageRegistry::ReleaseIdle() const { db::CloseAllIdleHandles(); }

const PageEntry* PageRegistry::Find(std::string_view prog_id) const {
  for (const PageEntry& entry : entries_) {
    if (platform::SameIgnoringCase(entry.prog_id, prog_id)) return &entry;
  }
  return nullptr;
}

const host::PageClass* PageRegistry::FindClass(std::string_view prog_id) const {
  const PageEntry* entry = Find(prog_id);
  // Find returns an address inside the table, so the distance from its start is the index: the
  // third entry gives 2 and thus classes_[2].
  return entry == nullptr ? nullptr : &classes_[static_cast<std::size_t>(entry - entries_.data())];
}

std::unique_ptr<host::PageObject> PageRegistry::EntryClass::Create() const {
  return std::make_unique<RegisteredPage>(entry_->create(), *entry_, *pages_);
}

host::CrossSiteMark PageRegistry::EntryClass::CrossSite() const { return entry_->row.cross_site; }

bool PageRegistry::EntryClass::MayWait() const { return entry_->row.may_wait; }

std::unique_ptr<host::PageObject> PageRegistry::Create(std::string_view prog_id) const {
  const host::PageClass* page_class = FindClass(prog_id);
  return page_class == nullptr ? nullptr : page_class->Create();
}

namespace {

// Whether `query` names `value` ("a=1&language=_Ger" names "language"), the names percent-decoded
// and compared as the host compares request value names.
bool QueryNames(std::string_view query, std::string_view value) {
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    // For "a=1&language=_Ger" the first round compares "a", the second "language". The pair is cut
    // at '=' before decoding, so an encoded "%3D" stays part of the name; a pair without '=' is a
    // name as a whole.
    if (platform::SameIgnoringCase(host::DecodePercent(pair.substr(0, pair.find('='))), value)) return true;
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
  }
  return false;
}

}  // namespace

bool PageRegistry::ChangesData(std::string_view name, std::string_view query) const {
  for (const PageEntry& entry : entries_) {
    if (!platform::SameIgnoringCase(entry.Name(), name)) continue;
    const host::CrossSiteMark& mark = entry.row.cross_site;
    if (mark.rule == CrossSiteRule::kChangesOnPost) return true;
    // With a mark of {kChangesOnGet, "language"}, the query "ID=3&language=_Ger" gives true and
    // "ID=3" false; an empty only_with gives true for any query. The first entry of that name
    // decides, and later ones are not looked at.
    return mark.rule == CrossSiteRule::kChangesOnGet && (mark.only_with.empty() || QueryNames(query, mark.only_with));
  }
  return false;
}

host::CrossSiteMark PageRegistry::CrossSite(std::string_view prog_id) const {
  const host::PageClass* page_class = FindClass(prog_id);
  return page_class == nullptr ? host::CrossSiteMark() : page_class->CrossSite();
}

std::vector<std::string> TemplateMismatches(const PageRegistry& registry, const std::filesystem::path& site) {
  std::vector<std::string> mismatches;
  for (const PageEntry& entry : registry.Entries()) {
    const std::string name(entry.Name());
    const std::filesystem::path file = site / (name + ".asp");
    if (!std::filesystem::exists(file)) continue;  // a page without template answers "not found"
    try {
      const host::Template page_template = host::Template::Load(file, site);
      const int count = page_template.BlockCount();
      if (count != entry.row.blocks) {
        mismatches.push_back(name + ": the template " + file.string() + " holds " + std::to_string(count) +
                             " blocks, the page row says " + std::to_string(entry.row.blocks));
      }
      // Checked whatever the block count gave, so one page can add both lines.
      if (const std::string fault = DocumentStartFault(page_template); !fault.empty()) {
        mismatches.push_back(name + ": the template " + file.string() + ": " + fault);
      }
    } catch (const host::TemplateError& error) {
      // A template that fails to load becomes a line of its own, and the loop goes on to the next
      // page.
      mismatches.push_back(name + ": " + error.what());
    }
  }
  return mismatches;
}

}  // namespace pelko
