// src/frame/kept_parts.cpp: the kept parts of the frame's opening and closing, and the step that
// writes a part kept or runs its steps and keeps what they wrote.
// Layer: frame (Pelko).
#include "frame/kept_parts.h"

#include <cstdint>

#include "frame/administrator.h"
#include "frame/frame.h"
#include "frame/frame_cache.h"
#include "frame/frame_host.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "host/response.h"
#include "host/template.h"
#include "platform/db/connection.h"

namespace pelko {

std::shared_ptr<const KeptPart> KeptParts::Find(const std::string& key) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto found = parts_.find(key);
  return found == parts_.end() ? nullptr : found->second;
}

void KeptParts::Keep(const std::string& key, std::shared_ptr<const KeptPart> part) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (parts_.size() >= kLimit && !parts_.contains(key)) parts_.clear();
  parts_[key] = std::move(part);
}

namespace {

// An object of the key by its address (held by the kept part, so the address stays its own).
void AddObject(std::string& key, const std::shared_ptr<const void>& object) {
  AddKeyPart(key, std::to_string(reinterpret_cast<std::uintptr_t>(object.get())));
}

}  // namespace

void Frame::KeptSteps(std::string_view part, const std::function<void()>& steps) {
  host::Response& response = frame_host::Response();
  const std::shared_ptr<const void> page_template = response.PageTemplate().Owner();
  // Only a run over the request's own kept rows and texts is kept: nothing else goes into it.
  if (DbUpgradePending == "true" || !connection_ || !settings_ || !texts_owner_ || !page_template) return steps();
  const PageRow& row = CurrentPageRow();
  const std::string admin_id = SessionValue(session_names::kAdminId).ToText();
  std::string key;
  AddKeyPart(key, part);
  AddKeyPart(key, std::to_string(Blocks.Position()));
  AddKeyPart(key, std::to_string(reinterpret_cast<std::uintptr_t>(&row)));
  AddObject(key, page_template);
  AddObject(key, settings_.Owner());
  AddObject(key, rights_.Owner());
  AddObject(key, texts_owner_);
  AddKeyPart(key, Language());
  AddKeyPart(key, RequestGroup);
  AddKeyPart(key, PageName);
  AddKeyPart(key, admin_id.empty() ? "" : IsAdministrator(admin_id) ? "administrator" : "admin");

  KeptParts& kept = db::SharedWithFile<KeptParts>(Connection());
  if (const std::shared_ptr<const KeptPart> found = kept.Find(key)) {
    response.Write(found->bytes);
    Blocks.SkipTo(found->next_block);
    return;
  }
  const std::size_t from = response.Body().size();
  steps();
  if (response.Body().size() < from) return;
  auto made = std::make_shared<KeptPart>();
  made->inputs = {page_template, settings_.Owner(), rights_.Owner(), texts_owner_};
  made->bytes = response.Body().substr(from);
  made->next_block = Blocks.Position();
  kept.Keep(key, std::move(made));
}

}  // namespace pelko
