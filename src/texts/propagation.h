// src/texts/propagation.h: the rules that carry a stored page's texts to the places that repeat them.
//
// Chosen by the page name exactly as posted (case-sensitive, untrimmed): "menu" (menu item
// captions, then the prefixes of the box labels of items 8, 5 and 7), "item_add" (item box labels
// in all five languages, item_edit, item_view), "event_add" (box 14, event_edit), "user_add"
// (boxes 10 and 11, user_edit, then user_main), "group_settings" (box 12) and "mail_config"
// (box 13). Every rule but the item rule's labels writes the edited language only. A text copied
// into another page's column never holds the end mark "¬" alone (CopiedText). Each rule is one
// function; each runs inside the post's write transaction. Layer: texts subsystem (Pelko).
#pragma once

#include <string_view>

#include "texts/text_store.h"

namespace pelko::texts {

// Runs the rule of `posted_page` (as posted), if it has one.
void Propagate(const StoreScope& scope, std::string_view posted_page);

void MenuCaptions(const StoreScope& scope);
void MenuLabelPrefixes(const StoreScope& scope);
void GroupBoxLabel(const StoreScope& scope);
void MailBoxLabel(const StoreScope& scope);
void ItemTexts(const StoreScope& scope);
void EventTexts(const StoreScope& scope);
void UserFormTexts(const StoreScope& scope);

// The stored text of row `id` in column `column` (a fixed name) of `table`; "" for Null or no row.
std::string StoredText(const StoreScope& scope, const std::string& table, std::string_view column, long long id);

}  // namespace pelko::texts
