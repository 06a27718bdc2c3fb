// src/frame/kept_parts.cpp: the kept parts of the frame's opening and closing, and the step that
// writes a part kept or runs its steps and keeps what they wrote.
// Layer: frame (Pelko).
#include "frame/kept_parts.h"

#include <functional>

#include "frame/frame.h"
#include "frame/frame_cache.h"
#include "frame/frame_host.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "host/response.h"
#include "host/template.h"
#include "platform/db/connection.h"

namespace pelko {

std::size_t KeptPartKeyHash::operator()(const KeptPartKey& key) const {
  const std::hash<const void*> address;
  const std::hash<std::string_view> text;
  std::size_t hash = text(key.part);
  for (const void* object : {key.page_row, key.page_template, key.settings, key.rights, key.texts})
    MixHash(hash, address(object));
  for (const std::string_view part :
       {std::string_view(key.language), std::string_view(key.group), std::string_view(key.page)})
    MixHash(hash, text(part));
  MixHash(hash, static_cast<std::size_t>(key.position));
  MixHash(hash, static_cast<std::size_t>(key.sign_in));
  return hash;
}

std::shared_ptr<const KeptPart> KeptParts::Find(const KeptPartKey& key) const {
  std::lock_guard<std::mutex> guard(mutex_);
  const auto found = parts_.find(key);
  return found == parts_.end() ? nullptr : found->second;
}

void KeptParts::Keep(KeptPartKey key, std::shared_ptr<const KeptPart> part) {
  key.language = part->language;
  key.group = part->group;
  key.page = part->page;
  std::lock_guard<std::mutex> guard(mutex_);
  if (parts_.size() >= kLimit && !parts_.contains(key)) parts_.clear();
  // A part kept anew under a key kept before replaces the entry whole: the key's views then view
  // the texts of the part they stand with.
  parts_.erase(key);
  parts_.emplace(key, std::move(part));
}

void Frame::KeptSteps(std::string_view part, const std::function<void()>& steps) {
  host::Response& response = frame_host::Response();
  const std::shared_ptr<const void> page_template = response.PageTemplate().Owner();
  // Only a run over the request's own kept rows and texts is kept: nothing else goes into it.
  if (DbUpgradePending == "true" || !connection_ || !settings_ || !texts_owner_ || !page_template) return steps();
  KeptPartKey key{.part = part,
                  .position = Blocks.Position(),
                  .page_row = &CurrentPageRow(),
                  .page_template = page_template.get(),
                  .settings = settings_.Owner().get(),
                  .rights = rights_.Owner().get(),
                  .texts = texts_owner_.get(),
                  .language = Language(),
                  .group = RequestGroup,
                  .page = PageName,
                  .sign_in = SignInKind()};

  KeptParts& kept = db::SharedWithFile<KeptParts>(Connection());
  if (const std::shared_ptr<const KeptPart> found = kept.Find(key)) {
    response.Write(found->bytes);
    Blocks.SkipTo(found->next_block);
    return;
  }
  auto made = std::make_shared<KeptPart>();
  made->language = key.language;
  made->group = key.group;
  made->page = key.page;
  const std::size_t from = response.Mark();
  steps();
  if (response.Body().size() < from) return;
  made->inputs = {page_template, settings_.Owner(), rights_.Owner(), texts_owner_};
  // Both ends are marks: what the part wrote is what its copies write, whatever follows it.
  made->bytes = response.Body().substr(from, response.Mark() - from);
  made->next_block = Blocks.Position();
  kept.Keep(std::move(key), std::move(made));
}

}  // namespace pelko
