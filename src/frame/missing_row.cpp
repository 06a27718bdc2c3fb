// src/frame/missing_row.cpp: the missing row's error and the page that answers it.
#include "frame/missing_row.h"

#include "frame/frame.h"
#include "frame/frame_host.h"
#include "frame/languages.h"
#include "frame/stored_text.h"
#include "host/response.h"
#include "host/template.h"
#include "platform/db/recordset.h"
#include "platform/log/event_log.h"

namespace pelko {
namespace {

// Text `n` of record_not_found in the session's language; empty when the database gives none.
StoredMarkup MessageText(Frame& frame, int n) {
  try {
    return frame.OtherPageText("record_not_found", n);
  } catch (const std::exception&) {
    return StoredMarkup("");
  }
}

// Text `n`, or the template's English text in its place (the block named `english`), when the
// database gives none; the block named `after` is next either way.
void WriteText(Frame& frame, int n, std::string_view english, std::string_view after) {
  const StoredMarkup text = MessageText(frame, n);
  if (text.ToText().empty()) {
    frame.Blocks.Next(english);
  } else {
    frame.Out.Markup(text);
    frame.Blocks.SkipTo(after);
  }
}

}  // namespace

MissingRow::MissingRow(std::string_view row)
    : std::runtime_error("the row " + std::string(row) + " is missing"), row_(row) {}

void RequireRow(const db::Recordset& rows, std::string_view row) {
  if (rows.Eof()) throw MissingRow(row);
}

void AnswerMissingRow(const MissingRow& missing) {
  platform::LogEvent(Frame::ServerVariable("script_name").ToText() + ": " + missing.what());
  const std::filesystem::path& site = frame_host::Server().SiteRoot();
  host::Response& response = frame_host::Response();
  response.AnswerWith(platform::Kept<host::Template>(
      std::make_shared<const host::Template>(host::Template::Load(site / kMissingRowTemplate, site))));
  response.SetStatus(503);
  response.AddHeader("Cache-Control", "no-store");  // it tells of this one request
  response.SetContentType("text/html; charset=utf-8");
  Frame frame;
  WriteMissingRowPage(frame, missing.Row());
  response.End();
}

void WriteMissingRowPage(Frame& frame, std::string_view row) {
  try {
    frame.DbConnect();
  } catch (const std::exception&) {
    // No texts then: the page is written in English.
  }
  // The session's language as it stands: settling it would read the database that lacks a row.
  const Language& language = LanguageOrEnglish(frame.Language());
  frame.Blocks.Next();
  frame.DocumentStart(language);
  frame.Blocks.Next();
  // The title names the missing row; opened by its own address, the record-not-found heading.
  std::string title(row);
  if (title.empty()) title = TrimBlanks(MessageText(frame, 1).ToText());
  if (title.empty()) title = "Record not found";
  frame.Out.Text(title);
  frame.Blocks.Next();
  WriteText(frame, 8, "missing in English", "row");
  frame.Blocks.Next("row");
  frame.Out.Text(row);
  frame.Blocks.Next();
  WriteText(frame, 9, "advice in English", "end");
  frame.Blocks.Next("end");
}

}  // namespace pelko
