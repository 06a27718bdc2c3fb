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

constexpr std::string_view kBusyEnglish =
    "So many members are signing in at once that yours could not be checked yet. Please try again in a moment.";

// Text `n` of the sign-in page (null where the database gives none: an older one).
std::optional<StoredMarkup> SignInPageText(Frame& frame, int n) {
  try {
    if (StoredMarkup text = frame.OtherPageText("default", n); !vb::IsBlank(text.ToText())) return text;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The text as stored, or `english` as plain text in its place.
void WriteText(Frame& frame, const std::optional<StoredMarkup>& text, std::string_view english) {
  if (text) return frame.Out.Markup(*text);
  frame.Out.Text(english);
}

}  // namespace

void AnswerBusy(Frame& frame) {
  const std::optional<StoredMarkup> busy = SignInPageText(frame, kBusyText);
  const std::optional<StoredMarkup> sign_in = SignInPageText(frame, kSignInText);
  host::Response& response = frame_host::Response();
  response.Clear();
  response.SetStatus(503);
  response.AddHeader("Retry-After", kRetrySeconds);
  response.SetContentType("text/html; charset=utf-8");
  frame.Out.Markup("<!DOCTYPE html>\n<html lang=\"");
  frame.Out.Text(LanguageOrEnglish(frame.Language()).code);
  frame.Out.Markup("\"><head><meta charset=\"utf-8\"><title>");
  frame.Out.Text(sign_in ? TrimBlanks(sign_in->ToText()) : std::string("Sign in"));
  frame.Out.Markup("</title></head><body><p>");
  WriteText(frame, busy, kBusyEnglish);
  frame.Out.Markup("</p><p><a href=\"default.asp\">");
  WriteText(frame, sign_in, "Sign in");
  frame.Out.Markup("</a></p></body></html>\n");
  frame.DbClose();
  response.End();
}

}  // namespace pelko
