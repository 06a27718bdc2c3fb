// src/platform/db/guarded_query.cpp: private copies and SQLite's authorizer around a user's statement.
// Layer: platform (Tessel), database layer.
#include "platform/db/guarded_query.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/db/internal.h"

namespace db {

using internal::RaiseDatabase;

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string Quoted(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

bool Is(const char* text, std::string_view expected) { return text != nullptr && std::string_view(text) == expected; }

}  // namespace

bool HiddenColumn(std::string_view column) {
  const std::string lower = Lower(column);
  return lower.find("password") != std::string::npos || lower == "secret_answer";
}

struct GuardedQuery::State {
  std::vector<std::string> copy_names;        // the copies as made (the originals' own spelling)
  std::vector<std::string> copy_names_lower;  // for the authorizer's comparisons
  bool authorizer_installed = false;

  bool IsCopied(const char* table) const {
    if (table == nullptr) return false;
    const std::string lower = Lower(table);
    return std::find(copy_names_lower.begin(), copy_names_lower.end(), lower) != copy_names_lower.end();
  }
};

namespace {

int Authorize(void* data, int action, const char* first, const char* second, const char* database,
              const char* /*inner*/) {
  const auto& state = *static_cast<const GuardedQuery::State*>(data);
  const bool own_rows = !state.copy_names.empty();
  switch (action) {
    case SQLITE_READ:
      if (own_rows && database != nullptr && !Is(database, "temp") && state.IsCopied(first)) return SQLITE_DENY;
      if (second != nullptr && HiddenColumn(second)) return SQLITE_IGNORE;
      return SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT: return SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      if (!own_rows) return SQLITE_OK;
      return Is(database, "temp") && state.IsCopied(first) ? SQLITE_OK : SQLITE_DENY;
    default: return own_rows ? SQLITE_DENY : SQLITE_OK;
  }
}

}  // namespace

GuardedQuery::GuardedQuery(Connection& connection, QueryPolicy policy)
    : connection_(connection), state_(std::make_unique<State>()) {
  const auto& lease = connection_.SharedLease();
  internal::Handle& handle = lease->Use();
  try {
    for (const PrivateCopy& copy : policy.private_copies) {
      // The original's own definition, made a temporary table of the same name: the same columns,
      // declared types and collations, so that the copy reads back as the table does.
      std::string definition;
      std::string name;
      {
        internal::Statement find = handle.PrepareUncached(
            "SELECT name, sql FROM main.sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE");
        internal::Bind(find.Get(), 1, vb::Variant(copy.table));
        lease->Run(find.Get(), [&](sqlite3_stmt* row) {
          name = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
          definition = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        });
      }
      const std::size_t columns = definition.find('(');
      if (name.empty() || columns == std::string::npos) RaiseDatabase("Database error: no such table: " + copy.table);
      handle.Exec("DROP TABLE IF EXISTS temp." + Quoted(name));
      handle.Exec("CREATE TEMP TABLE " + Quoted(name) + " " + definition.substr(columns));
      state_->copy_names.push_back(name);
      state_->copy_names_lower.push_back(Lower(name));
      internal::Statement fill = handle.PrepareUncached("INSERT INTO temp." + Quoted(name) + " SELECT * FROM main." +
                                                        Quoted(name) + " WHERE " + copy.condition);
      for (std::size_t i = 0; i < copy.parameters.size(); ++i)
        internal::Bind(fill.Get(), static_cast<int>(i) + 1, copy.parameters[i]);
      lease->Run(fill.Get());
    }
    sqlite3_set_authorizer(handle.Db(), &Authorize, state_.get());
    state_->authorizer_installed = true;
  } catch (...) {
    Undo();
    throw;
  }
}

GuardedQuery::~GuardedQuery() { Undo(); }

void GuardedQuery::Undo() noexcept {
  try {
    const auto& lease = connection_.SharedLease();
    internal::Handle& handle = lease->Raw();
    if (state_->authorizer_installed) sqlite3_set_authorizer(handle.Db(), nullptr, nullptr);
    state_->authorizer_installed = false;
    for (const std::string& name : state_->copy_names) handle.Exec("DROP TABLE IF EXISTS temp." + Quoted(name));
    state_->copy_names.clear();
    state_->copy_names_lower.clear();
  } catch (...) {
    // The connection was closed first: its handle went back to the pool's end of life with it.
  }
}

bool GuardedQuery::ForEachRow(std::string_view sql, const std::function<void(const RowView&)>& on_row) {
  const auto& lease = connection_.SharedLease();
  internal::Handle& handle = lease->Use();
  internal::Statement statement = handle.PrepareUncached(sql);
  const int columns = sqlite3_column_count(statement.Get());
  std::vector<int> kinds(static_cast<std::size_t>(columns), -1);
  lease->Run(statement.Get(), [&](sqlite3_stmt* row) { on_row(RowView(row, kinds)); });
  return columns > 0;
}

std::vector<std::string> GuardedQuery::CopiesPresent() const {
  std::vector<std::string> present;
  const auto& lease = connection_.SharedLease();
  internal::Handle& handle = lease->Use();
  sqlite3_set_authorizer(handle.Db(), nullptr, nullptr);
  {
    internal::Statement list = handle.PrepareUncached(
        "SELECT name FROM temp.sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite@_%' ESCAPE '@' ORDER BY "
        "name");
    lease->Run(list.Get(), [&](sqlite3_stmt* row) {
      present.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
    });
  }
  if (state_->authorizer_installed) sqlite3_set_authorizer(handle.Db(), &Authorize, state_.get());
  return present;
}

}  // namespace db
