// src/frame/missing_row.cpp: the missing row's error and the page that answers it.
#include "frame/missing_row.h"

#include "frame/frame.h"
#include "frame/frame_host.h"
#include "frame/languages.h"
#include "host/response.h"
#include "platform/db/recordset.h"
#include "platform/log/event_log.h"

namespace pelko {
namespace {

constexpr const char* kFallbackMissing = "This page cannot be shown: a row it needs is missing from the database:";
constexpr const char* kFallbackAdvice =
    "Please tell the administrator, who can restore the row from a backup or from a new database.";

// Text `n` of record_not_found in the session's language; empty when the database gives none.
StoredMarkup MessageText(Frame& frame, int n) {
  try {
    return frame.OtherPageText("record_not_found", n);
  } catch (const std::exception&) {
    return StoredMarkup("");
  }
}

void WriteText(Frame& frame, int n, const char* fallback) {
  const StoredMarkup text = MessageText(frame, n);
  if (text.ToText().empty()) {
    frame.Out.Text(fallback);
  } else {
    frame.Out.Markup(text);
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
  host::Response& response = frame_host::Response();
  response.Clear();
  response.SetStatus(503);
  response.SetContentType("text/html; charset=utf-8");
  Frame frame;
  try {
    frame.DbConnect();
  } catch (const std::exception&) {
    // No texts then: the page is written in English.
  }
  frame.Out.Markup(StoredMarkup("<!DOCTYPE html>\n<html lang=\""));
  const Language* language = FindLanguage(frame.Language());
  frame.Out.Text(language ? language->code : kLanguages.front().code);
  frame.Out.Markup(
      StoredMarkup("\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width\">"
                   "<link rel=\"stylesheet\" href=\"css/site.css\"><title>"));
  frame.Out.Text(missing.Row());
  frame.Out.Markup(StoredMarkup("</title></head>\n<body><main class=\"panel\"><p>"));
  WriteText(frame, 8, kFallbackMissing);
  frame.Out.Markup(StoredMarkup(" <code>"));
  frame.Out.Text(missing.Row());
  frame.Out.Markup(StoredMarkup("</code></p>\n<p>"));
  WriteText(frame, 9, kFallbackAdvice);
  frame.Out.Markup(StoredMarkup("</p></main></body></html>\n"));
  response.End();
  throw missing;  // not reached: End() ends the request
}

}  // namespace pelko
