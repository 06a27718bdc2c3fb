// src/settings/settings_opening.cpp: the opening steps of the settings form pages.
#include "settings/settings_opening.h"

namespace pelko::settings {
namespace {

void HeadTexts(Frame& frame, int first) {
  frame.HeadText(first);
  frame.HeadText(first + 1);
}

}  // namespace

void SettingsOpening(Frame& frame, const FormOpening& opening) {
  frame.LoginGuard();
  frame.DbConnect();
  // Runs before the language and texts are loaded, so that a switch made here can still count for
  // this page; an empty hook is skipped, since calling an empty std::function throws.
  if (opening.after_connect) opening.after_connect();
  frame.SkinSelect();
  frame.UrlPrefix();
  frame.RightsLookup();
  frame.LanguagePick();
  frame.TextLoad();
  if (opening.before_guard) opening.before_guard();
  frame.AccessGuard();
  frame.NoCacheHeaders();
  frame.DocumentStart();
  frame.TitleWrite();
  // Exactly one of the two calls runs, so the pair (33 gives 33 and 34) is written once.
  if (!opening.head_texts_after_style) HeadTexts(frame, opening.first_head_text);
  frame.StyleSheet();
  if (opening.head_texts_after_style) HeadTexts(frame, opening.first_head_text);
  frame.PageHeader();
  frame.NavMenu();
  if (opening.settings_nav) frame.SettingsNav();
}

}  // namespace pelko::settings
