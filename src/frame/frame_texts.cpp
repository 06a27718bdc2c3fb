// src/frame/frame_texts.cpp: the page name, the session language and the page texts.
//
// LanguagePick settles the session's language (one of the five suffixes; else the users' most
// common one; else "_Eng"); TextLoad reads the page's column, the Menu column and, on the pages
// that need them, the month and weekday names of Calendar from Texts_<lang>, decoding the
// stored-text markers (a text list in windows of rows, up to its end row); TextClose closes what
// TextLoad left open. Layer: frame (Pelko).
#include <functional>
#include <span>

#include "frame/data_model/schema.h"
#include "frame/frame.h"
#include "frame/frame_host.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "host/value_map.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

namespace pelko {
namespace {

constexpr int kMaxTexts = 500;

// The suffix in its own spelling, or "" when `language` (trimmed) is none of the five.
std::string CanonicalLanguage(std::string_view language) {
  const std::string trimmed = TrimBlanks(language);
  for (const std::string_view suffix : data_model::kLanguageSuffixes) {
    if (host::NamesEqual(suffix, trimmed)) return std::string(suffix);
  }
  return {};
}

}  // namespace

std::string Frame::Language() const {
  std::string language = CanonicalLanguage(SessionValue(session_names::kUserLanguage).ToText());
  return language.empty() ? std::string("_Eng") : language;
}

void Frame::LanguagePick() {
  if (DbUpgradePending == "true") return;
  Blocks.Next();
  PageName = PageNameFromScript(ServerVariable("script_name").ToText());
  Blocks.Next();
  if (CanonicalLanguage(SessionValue(session_names::kUserLanguage).ToText()).empty()) {
    db::Recordset counts;
    counts.Open(
        "SELECT count(UserLanguage) AS MostCommonLanguage, UserLanguage FROM Users "
        "WHERE ifnull(Login_Id, '') <> '' AND ifnull(UserLanguage, '') <> '' GROUP BY UserLanguage",
        Connection(), db::adOpenKeyset, db::adLockOptimistic);
    double highest = 0;
    while (!counts.Eof()) {
      const double count = vb::CDbl(counts.Field("MostCommonLanguage"));
      if (count > highest) {
        SetSessionValue(session_names::kUserLanguage, vb::Variant(TrimBlanks(counts.Field("UserLanguage").ToText())));
        highest = count;
      }
      counts.MoveNext();
    }
    counts.Close();
  }
  if (CanonicalLanguage(SessionValue(session_names::kUserLanguage).ToText()).empty()) {
    SetSessionValue(session_names::kUserLanguage, vb::Variant("_Eng"));
  }
  Blocks.Next();
}

namespace {

// A text list is read in windows of rows, the first of kFirstTextWindow rows, each next one twice
// as long: most lists end within the first window, so the rows after a list's end row (a text
// table holds at least 200) are never fetched.
constexpr int kFirstTextWindow = 16;

using OpenRows = std::function<db::Recordset&(const std::string& sql, std::span<const vb::Variant> params)>;

// Reads a text column forward, in Id order, into slots 1.. until its end row (Null or exactly
// "¬"). A column that ends without an end row, or holds more than 500 texts, ends the request.
// `select` is "Select <column>, Id From <table>".
void ReadTextList(const OpenRows& open, const std::string& select, std::string_view column,
                  std::string_view entity_prefix, std::vector<std::string>& slots) {
  int window = kFirstTextWindow;
  db::Recordset* rows = &open(select + " Order by Id Limit " + std::to_string(window), {});
  int read_in_window = 0;
  vb::Variant last_id;
  int n = 1;
  while (true) {
    if (rows->Eof()) {
      if (read_in_window < window) {
        throw vb::RuntimeError(vb::kErrDatabase, "Text column " + std::string(column) + " has no end row");
      }
      window *= 2;
      const vb::Variant after[] = {last_id};
      rows = &open(select + " Where Id > ? Order by Id Limit " + std::to_string(window), after);
      read_in_window = 0;
      continue;
    }
    const vb::Variant value = rows->Field(0);
    if (value.IsNull() || value.ToText() == kTextListEnd) break;
    if (n > kMaxTexts) {
      throw vb::RuntimeError(vb::kErrSubscriptOutOfRange,
                             "Text column " + std::string(column) + " holds more than 500 texts");
    }
    slots[static_cast<std::size_t>(n)] = DecodePageText(value.ToText(), entity_prefix);
    ++n;
    last_id = rows->Field(1);
    ++read_in_window;
    rows->MoveNext();
  }
}

// Reads exactly `count` rows of Calendar into slots 1..count.
void ReadCalendarRows(db::Recordset& rows, int count, std::vector<std::string>& slots) {
  for (int k = 1; k <= count; ++k) {
    slots[static_cast<std::size_t>(k)] = DecodePageText(rows.Field(0).ToText(), "&");
    rows.MoveNext();
  }
}

}  // namespace

void Frame::TextLoad() {
  if (DbUpgradePending == "true") return;
  const std::string entity_prefix = CurrentPageRow().texts_as_source ? "&amp;" : "&";
  const std::string table = "Texts" + Language();
  // The column is named by the page: only a known page column is put into the statement.
  if (!data_model::IsTextColumn(PageName)) {
    throw vb::RuntimeError(vb::kErrDatabase, "No text column for the page " + PageName);
  }
  db::Connection& connection = Connection();
  const OpenRows open = [&](const std::string& sql, std::span<const vb::Variant> params) -> db::Recordset& {
    auto rows = std::make_unique<db::Recordset>();
    rows->Open(sql, connection, db::adOpenDynamic, db::adLockPessimistic, params);
    text_records_.push_back(std::move(rows));
    return *text_records_.back();
  };
  texts_loaded_ = true;

  // Quoted, since some page names are words of SQL ("default").
  ReadTextList(open, "Select \"" + PageName + "\", Id From " + table, PageName, entity_prefix, PageTexts);
  Blocks.Next();
  ReadTextList(open, "Select Menu, Id From " + table, "Menu", "&", MenuTexts);
  Blocks.Next();
  const PageRow& row = CurrentPageRow();
  if (row.month_names) {
    ReadCalendarRows(open("Select Calendar From " + table + " Where Id >= 44 And Id <= 67 Order by Id", {}), 24,
                     MonthNames);
  }
  Blocks.Next();
  if (row.weekday_names) {
    ReadCalendarRows(open("Select Calendar From " + table + " Where Id >= 2 And Id <= 15 Order by Id", {}), 14,
                     WeekdayNames);
  }
}

void Frame::TextClose() {
  if (DbUpgradePending == "true") return;
  for (const std::unique_ptr<db::Recordset>& rows : text_records_) {
    if (rows->IsOpen()) rows->Close();
  }
  text_records_.clear();
  texts_loaded_ = false;
}

}  // namespace pelko
