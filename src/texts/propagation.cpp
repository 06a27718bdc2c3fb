// src/texts/propagation.cpp: the choice of the propagation rule and the shared read.
#include "texts/propagation.h"

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko::texts {

// Runs at most one branch for the posted page; a name without a branch writes nothing. The rules
// read values kept in the database through StoredText, which shares their scope and connection.
void Propagate(const StoreScope& scope, std::string_view posted_page) {
  if (posted_page == "menu") {
    MenuCaptions(scope);
    MenuLabelPrefixes(scope);
  } else if (posted_page == "item_add") {
    ItemTexts(scope);
  } else if (posted_page == "event_add") {
    EventTexts(scope);
  } else if (posted_page == "user_add") {
    UserFormTexts(scope);
  } else if (posted_page == "group_settings") {
    GroupBoxLabel(scope);
  } else if (posted_page == "mail_config") {
    MailBoxLabel(scope);
  }
}

std::string StoredText(const StoreScope& scope, const std::string& table, std::string_view column, long long id) {
  // Only the id can be bound; column and table become part of the statement, so callers must pass
  // fixed names.
  db::Recordset row =
      scope.connection.Execute("SELECT " + std::string(column) + " FROM " + table + " WHERE Id = ?", id);
  if (row.Eof()) return {};
  return row.Field(0).ToText();
}

}  // namespace pelko::texts
