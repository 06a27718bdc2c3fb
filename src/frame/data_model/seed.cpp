// src/frame/data_model/seed.cpp: loads the embedded seed/ folder into a new database.
//
// Order: seed/sql/*.sql (settings, menu items, rights, value lists, mail rows, page rows), then
// the text tables from seed/texts/<Lang>/<column>.txt, the menu item captions from the menu
// texts, and the page explanations from seed/pages/<Lang>.txt. Texts and explanations are stored
// in the form the text store keeps them (EncodeEntityText), so that saving them unchanged in the
// text editor stores the same cells. Every value that comes from a text file is bound as a
// parameter; column names come only from the fixed page column set.
// Layer: frame (Pelko).
#include "frame/data_model/seed.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

#include "frame/data_model/bookkeeping.h"
#include "frame/data_model/queue_changes.h"
#include "frame/data_model/schema.h"
#include "frame/data_model/seed_files.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/value/ascii.h"
#include "platform/value/runtime_error.h"

namespace data_model {
namespace {

[[noreturn]] void SeedError(std::string_view file, const std::string& what) {
  throw vb::RuntimeError(vb::kErrDatabase, "seed/" + std::string(file) + ": " + what);
}

// The language of a seed/texts folder or a seed/pages file, named by its suffix without the "_"
// ("Ger"): its place in pelko::kLanguages. Raises for a name that is no language's.
std::size_t LanguageNamed(std::string_view file, std::string_view name, std::string_view what) {
  for (std::size_t i = 0; i < kLanguageSuffixes.size(); ++i) {
    if (kLanguageSuffixes[i].substr(1) == name) return i;
  }
  SeedError(file, "unknown language " + std::string(what));
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The page column a text file stands for, spelled as the schema spells it; empty when none.
std::string CanonicalTextColumn(std::string_view name) {
  auto same = [name](std::string_view other) { return platform::SameIgnoringCase(other, name); };
  if (same("Menu")) return "Menu";
  for (std::string_view page : PageColumns()) {
    if (same(page)) return std::string(page);
  }
  return {};
}

// The words of a statement's text, in capitals; a word is a run of letters, digits and "_".
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      word += platform::AsciiUpper(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// A CREATE TRIGGER statement whose body has not reached its END yet: the semicolons inside the
// body end its statements, not the trigger.
bool OpenTriggerBody(std::string_view statement) {
  const std::vector<std::string> words = Words(statement);
  if (words.size() < 2 || words[0] != "CREATE") return false;
  const bool temporary = words[1] == "TEMP" || words[1] == "TEMPORARY";
  const std::size_t kind = temporary ? 2 : 1;
  if (words.size() <= kind || words[kind] != "TRIGGER") return false;
  const auto last = statement.find_last_not_of(" \t\r\n");
  const bool ends_with_end = last != std::string_view::npos && words.back() == "END" &&
                             (std::isalnum(static_cast<unsigned char>(statement[last])) || statement[last] == '_');
  return !ends_with_end;
}

void RunSqlFiles(db::Connection& connection) {
  for (const SeedFile& file : SeedFiles()) {
    if (!StartsWith(file.path, "sql/") || !EndsWith(file.path, ".sql")) continue;
    for (const std::string& statement : SplitSqlScript(file.content)) {
      try {
        connection.Execute(statement);
      } catch (const vb::RuntimeError& error) {
        SeedError(file.path, error.what());
      }
    }
  }
}

std::string UpperHead(std::string_view text, std::size_t length) {
  return platform::AsciiUpper(text.substr(0, length));
}

// Whether a statement merges a full-text table's segments into one:
// INSERT INTO <table> (<table>) VALUES ('optimize'). Safe to repeat: a merged table stays as it is.
bool IsFullTextMerge(std::string_view statement) {
  std::string words;  // upper case, without blanks
  for (const char c : UpperHead(statement, statement.size())) {
    if (!std::isspace(static_cast<unsigned char>(c))) words += c;
  }
  constexpr std::string_view kInsert = "INSERTINTO";
  const std::size_t open = words.find('(');
  if (!StartsWith(words, kInsert) || open == std::string::npos) return false;
  const std::string table = words.substr(kInsert.size(), open - kInsert.size());
  return !table.empty() && words == std::string(kInsert) + table + "(" + table + ")VALUES('OPTIMIZE')";
}

// Whether a statement makes a temporary trigger of the handle that runs it (on main's tables, for
// the server's own writes: bookkeeping.h).
bool IsHandleTrigger(std::string_view statement) {
  return StartsWith(UpperHead(statement, 80), "CREATE TEMP TRIGGER IF NOT EXISTS ");
}

// Whether a statement only changes the schema and may run again: CREATE ... IF NOT EXISTS, DROP
// TRIGGER IF EXISTS (a trigger an earlier build kept in the file), a handle's temporary trigger, or
// the merge of a full-text table's segments.
bool IsRepeatableSchemaStatement(std::string_view statement) {
  const std::string head = UpperHead(statement, 80);
  const bool creates =
      StartsWith(head, "CREATE INDEX IF NOT EXISTS ") || StartsWith(head, "CREATE UNIQUE INDEX IF NOT EXISTS ") ||
      StartsWith(head, "CREATE TRIGGER IF NOT EXISTS ") || StartsWith(head, "CREATE VIRTUAL TABLE IF NOT EXISTS ") ||
      StartsWith(head, "CREATE TABLE IF NOT EXISTS ") || StartsWith(head, "DROP TRIGGER IF EXISTS ");
  return creates || IsHandleTrigger(statement) || IsFullTextMerge(statement);
}

// The statements of the seed/sql files that EnsureSchemaScripts runs again.
std::vector<std::string> RepeatableScripts() {
  std::vector<std::string> statements;
  for (const SeedFile& file : SeedFiles()) {
    if (!StartsWith(file.path, "sql/") || !EndsWith(file.path, ".sql")) continue;
    const std::vector<std::string> script = SplitSqlScript(file.content);
    if (script.empty() || !std::all_of(script.begin(), script.end(), IsRepeatableSchemaStatement)) continue;
    statements.insert(statements.end(), script.begin(), script.end());
  }
  return statements;
}

// texts[language index][column] = the texts of that column
using LanguageTexts = std::array<std::map<std::string, std::vector<std::string>>, kLanguageSuffixes.size()>;

LanguageTexts ReadTextFiles() {
  LanguageTexts texts;
  for (const SeedFile& file : SeedFiles()) {
    if (!StartsWith(file.path, "texts/")) continue;
    const std::string_view rest = file.path.substr(6);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos || !EndsWith(rest, ".txt")) SeedError(file.path, "not <Lang>/<column>.txt");
    const std::string_view language = rest.substr(0, slash);
    const std::string_view name = rest.substr(slash + 1, rest.size() - slash - 1 - 4);
    const std::size_t found = LanguageNamed(file.path, language, "folder");
    const std::string column = CanonicalTextColumn(name);
    if (column.empty()) SeedError(file.path, "no text column of that name");
    std::vector<std::string> lines = ParseTextLines(file.content);
    for (const std::string& line : lines) {
      if (line == kTextEnd) SeedError(file.path, "a text line holds the end mark; the loader appends it");
    }
    if (!texts[found].emplace(column, std::move(lines)).second) {
      SeedError(file.path, "a second file for the column " + column);
    }
  }
  return texts;
}

// The PROGRAMPAGE list: the columns that the text editor offers, sorted by name.
std::vector<std::string> ProgramPageList() {
  std::vector<std::string> names(PageColumns().begin(), PageColumns().end());
  names.emplace_back("menu");
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return platform::LessIgnoringCase(a, b); });
  return names;
}

void LoadTexts(db::Connection& connection, const LanguageTexts& texts) {
  std::vector<std::string> columns(PageColumns().begin(), PageColumns().end());
  columns.emplace_back("Menu");
  const std::vector<std::string> program_pages = ProgramPageList();

  std::size_t rows = std::max<std::size_t>(kMinimumTextRows, program_pages.size());
  for (const auto& language : texts) {
    for (const auto& [column, lines] : language) rows = std::max(rows, lines.size() + 1);
  }

  std::string insert_head = " (Id, PROGRAMPAGE";
  std::string placeholders = "?, ?";
  for (const std::string& column : columns) {
    insert_head += ", " + QuotedName(column);
    placeholders += ", ?";
  }
  insert_head += ") VALUES (" + placeholders + ")";

  for (std::size_t language = 0; language < kLanguageSuffixes.size(); ++language) {
    const std::string sql = "INSERT INTO " + std::string(kTextTables[language]) + insert_head;
    for (std::size_t row = 0; row < rows; ++row) {
      std::vector<vb::Variant> values;
      values.reserve(columns.size() + 2);
      values.emplace_back(static_cast<long long>(row + 1));
      values.emplace_back(row < program_pages.size() ? program_pages[row] : std::string());
      for (const std::string& column : columns) {
        const auto found = texts[language].find(column);
        const bool has_text = found != texts[language].end() && row < found->second.size();
        values.emplace_back(has_text ? pelko::EncodeEntityText(vb::Variant(found->second[row]))
                                     : std::string(kTextEnd));
      }
      connection.ExecuteWith(sql, values);
    }
  }
}

// Menu text rows of the caption lines of item k: {upper, lower}; 0 for none.
std::array<int, 2> MenuCaptionRows(int item) {
  if (item <= 6) return {2 * item, 2 * item + 1};
  if (item <= 13) return {2 * item + 2, 2 * item + 3};
  if (item == 14) return {30, 0};
  if (item == 15) return {31, 0};
  return {33, 0};
}

void SetMenuItemCaptions(db::Connection& connection, const LanguageTexts& texts) {
  for (std::size_t language = 0; language < kLanguageSuffixes.size(); ++language) {
    const auto menu = texts[language].find("Menu");
    if (menu == texts[language].end()) continue;
    const std::vector<std::string>& lines = menu->second;
    auto line = [&lines](int row) {
      return row >= 1 && static_cast<std::size_t>(row) <= lines.size()
                 ? pelko::EncodeEntityText(vb::Variant(lines[row - 1]))
                 : std::string();
    };
    const std::string suffix(kLanguageSuffixes[language]);
    const std::string sql = "UPDATE Menuitems SET MenuitemUpper" + suffix + " = ?, MenuitemLower" + suffix +
                            " = ? WHERE MenuitemNumber = ?";
    for (int item = 1; item <= pelko::menu_items::kCount; ++item) {
      const auto [upper, lower] = MenuCaptionRows(item);
      connection.Execute(sql, line(upper), line(lower), item);
    }
  }
}

// seed/pages/<Lang>.txt: "<column> = <explanation>" lines; "#" starts a comment line.
void LoadExplanations(db::Connection& connection) {
  for (const SeedFile& file : SeedFiles()) {
    if (!StartsWith(file.path, "pages/") || !EndsWith(file.path, ".txt")) continue;
    const std::string_view language = file.path.substr(6, file.path.size() - 6 - 4);
    const std::string mark(kLanguageSuffixes[LanguageNamed(file.path, language, "file")]);
    for (const std::string& line : ParseTextLines(file.content)) {
      const std::string_view text = Trim(line);
      if (text.empty() || text.front() == '#') continue;
      const auto equals = text.find(" = ");
      if (equals == std::string_view::npos) SeedError(file.path, "a line without \" = \": " + std::string(text));
      const std::string column = CanonicalTextColumn(Trim(text.substr(0, equals)));
      if (column.empty()) SeedError(file.path, "no page column " + std::string(text.substr(0, equals)));
      connection.Execute("UPDATE Pages SET " + QuotedName(column) + " = ? WHERE Mark = ?",
                         pelko::EncodeEntityText(vb::Variant(std::string(Trim(text.substr(equals + 3))))), mark);
    }
  }
}

// The rows of Pages that the text store writes for every page it stores (the explanation of each
// language and the three item limits) hold the empty text where the seed gives none, as a store of
// the page's texts leaves them.
void FillStoredPageRows(db::Connection& connection) {
  std::vector<std::string> columns(PageColumns().begin(), PageColumns().end());
  columns.emplace_back("Menu");
  std::vector<std::string_view> marks(std::begin(kLanguageSuffixes), std::end(kLanguageSuffixes));
  marks.insert(marks.end(), {"MaxTime", "MinTime", "MaxNrRes"});
  for (const std::string& column : columns) {
    const std::string name = QuotedName(column);
    const std::string sql = "UPDATE Pages SET " + name + " = '' WHERE " + name + " IS NULL AND Mark = ?";
    for (const std::string_view mark : marks) connection.Execute(sql, std::string(mark));
  }
}

}  // namespace

std::vector<std::string> SplitSqlScript(std::string_view script) {
  std::vector<std::string> statements;
  std::string current;
  auto flush = [&] {
    const auto first = current.find_first_not_of(" \t\r\n");
    if (first != std::string::npos) {
      const auto last = current.find_last_not_of(" \t\r\n");
      statements.push_back(current.substr(first, last - first + 1));
    }
    current.clear();
  };
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == '\'' || c == '"') {  // a quoted text or name, with doubled quotes inside
      const char quote = c;
      current += c;
      for (++i; i < script.size(); ++i) {
        current += script[i];
        if (script[i] == quote) {
          if (i + 1 < script.size() && script[i + 1] == quote) {
            current += script[++i];
          } else {
            break;
          }
        }
      }
    } else if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {  // comment to the line end
      while (i < script.size() && script[i] != '\n') ++i;
      current += '\n';
    } else if (c == ';' && OpenTriggerBody(current)) {  // a statement of the trigger's body
      current += c;
    } else if (c == ';') {
      flush();
    } else {
      current += c;
    }
  }
  flush();
  return statements;
}

std::string SeedText(std::string_view suffix, std::string_view column, int n) {
  if (n < 1 || suffix.size() < 2) return {};
  const std::string path = "texts/" + std::string(suffix.substr(1)) + "/";
  for (const SeedFile& file : SeedFiles()) {
    if (!StartsWith(file.path, path)) continue;
    const std::string_view name = file.path.substr(path.size());
    if (!EndsWith(name, ".txt") || !platform::SameIgnoringCase(name.substr(0, name.size() - 4), column)) continue;
    const std::vector<std::string> lines = ParseTextLines(file.content);
    return static_cast<std::size_t>(n) <= lines.size() ? lines[static_cast<std::size_t>(n) - 1] : std::string();
  }
  return {};
}

std::vector<std::string> ParseTextLines(std::string_view content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    auto end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view raw = content.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string line;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
        line += "\r\n";
        ++i;
      } else if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') {
        line += '\\';
        ++i;
      } else {
        line += raw[i];
      }
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> HandleTriggerScripts() {
  std::vector<std::string> statements = RepeatableScripts();
  std::erase_if(statements, [](const std::string& statement) { return !IsHandleTrigger(statement); });
  return statements;
}

void EnsureSchemaScripts(db::Connection& connection) {
  // A handle's temporary triggers are each handle's own (bookkeeping.h).
  std::vector<std::string> statements = RepeatableScripts();
  std::erase_if(statements, [](const std::string& statement) { return IsHandleTrigger(statement); });
  if (statements.empty()) return;
  // A table made here over rows that exist already is filled from them: a full-text table by its
  // rebuild, the record of changed queues with every item, so that the first recomputation after
  // it covers every queue.
  const bool new_queue_record = !HasQueueChanges(connection) && connection.HasTable("Reservations");
  constexpr std::string_view kVirtualTable = "CREATE VIRTUAL TABLE IF NOT EXISTS ";
  std::vector<std::string> new_tables;
  for (const std::string& statement : statements) {
    if (UpperHead(statement, kVirtualTable.size()) != kVirtualTable) continue;
    const std::string rest = statement.substr(kVirtualTable.size());
    const std::string name = rest.substr(0, rest.find_first_of(" \t\r\n("));
    if (!connection.HasTable(name)) new_tables.push_back(name);
  }
  db::Transaction transaction = connection.BeginTransaction();
  for (const std::string& statement : statements) {
    if (!IsFullTextMerge(statement)) connection.Execute(statement);
  }
  // The table names come from the seed files, never from a request.
  for (const std::string& name : new_tables) {
    connection.Execute("INSERT INTO " + name + " (" + name + ") VALUES ('rebuild')");
  }
  // The merges last, after the tables they merge are filled.
  for (const std::string& statement : statements) {
    if (IsFullTextMerge(statement)) connection.Execute(statement);
  }
  if (new_queue_record && HasQueueChanges(connection)) {
    connection.Execute(
        "INSERT INTO Queue_Changes (Sign) SELECT DISTINCT Sign FROM Reservations WHERE Sign IS NOT NULL");
  }
  transaction.Commit();
}

void SeedInitialData(db::Connection& connection) {
  const LanguageTexts texts = ReadTextFiles();
  db::Transaction transaction = connection.BeginTransaction();
  RunSqlFiles(connection);
  LoadTexts(connection, texts);
  SetMenuItemCaptions(connection, texts);
  LoadExplanations(connection);
  FillStoredPageRows(connection);
  MarkBookkeepingSettled(connection);  // the seed's writes went through the seed files' triggers
  transaction.Commit();
}

}  // namespace data_model
