// src/texts/text_store.h: what one post of the text editor stores, and what its rules share.
//
// StoreScope names where a post goes: the connection (inside the post's one write transaction),
// the edited language and its text table, the page column and the page name as posted.
// StorePostedTexts writes, in this order, the page's explanation (Pages row of the language),
// the field types (Pages rows marked with the row number; for "item_add" also item_edit's), the
// three item limit rows and the texts 1..count of the column, every text in the stored-text form.
// Layer: texts subsystem (Pelko).
#pragma once

#include <string>

namespace db {
class Connection;
}

namespace pelko::texts {

struct StoreScope {
  db::Connection& connection;
  std::string language;  // the edited language, exactly one of the five suffixes
  std::string table;     // its text table
  std::string column;    // the edited page column (the data model's spelling)
  std::string page;      // the page name as posted, trimmed
};

// The posted text n (request value "PageText<n>") in the stored-text form; "" when absent.
std::string PostedText(long long n);

// Stores the explanation, field types, limit rows and texts 1..count of one post.
void StorePostedTexts(const StoreScope& scope, long long count);

}  // namespace pelko::texts
