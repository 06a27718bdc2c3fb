// src/session/busy_answer.cpp: the 503 page of an attempt whose check found no place in time.
#include "session/busy_answer.h"

#include <optional>
#include <string>
#include <string_view>

#include "frame/frame_host.h"
#include "frame/languages.h"
#include "frame/stored_text.h"
#include "host/response.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

constexpr int kBusyText = 8;    // of the sign-in page's texts
constexpr int kSignInText = 5;  // its button's caption
constexpr const char* kRetrySeconds = "5";

}  // namespace

void AnswerBusy(Frame& frame) {
  // Where the database has no such text (one older than it), the installation's in the language.
  const StoredMarkup busy = frame.OtherPageName("default", kBusyText);
  const StoredMarkup sign_in = frame.OtherPageName("default", kSignInText);
  host::Response& response = frame_host::Response();
  response.Clear();
  response.SetStatus(503);
  response.AddHeader("Retry-After", kRetrySeconds);
  response.AddHeader("Cache-Control", "no-store");  // it tells of this one attempt
  response.SetContentType("text/html; charset=utf-8");
  frame.Out.Markup("<!DOCTYPE html>\n<html lang=\"");
  frame.Out.Text(LanguageOrEnglish(frame.Language()).code);
  frame.Out.Markup("\"><head><meta charset=\"utf-8\"><title>");
  frame.Out.Text(TrimBlanks(sign_in.ToText()));
  frame.Out.Markup("</title></head><body><p>");
  frame.Out.Markup(busy);
  frame.Out.Markup("</p><p><a href=\"default.asp\">");
  frame.Out.Markup(sign_in);
  frame.Out.Markup("</a></p></body></html>\n");
  frame.DbClose();
  response.End();
}

}  // namespace pelko
