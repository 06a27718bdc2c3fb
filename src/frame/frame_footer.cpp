// src/frame/frame_footer.cpp: the foot of every page with a header: welcome line, footer.
//
// WelcomeLine writes the skin's welcome text of the session's language with the signed-in
// identity filled into its placeholders and a few clean-ups; PresentUsers works out the
// present-users label for administrators; PageFooter writes the footer text and, for
// administrators, the link to the page text editor. The welcome and footer texts are markup and go
// out as they pass the allow list of stored markup (markup_allow_list.h), decoded; the identity
// values put into the placeholders are plain data and are HTML-escaped as they go in. The markup around them is site/include/footer.inc.
// Layer: frame (Pelko).
#include <string>
#include <string_view>

#include "frame/frame.h"
#include "frame/administrator.h"
#include "frame/frame_cache.h"
#include "frame/markup_allow_list.h"
#include "frame/page_rows.h"
#include "frame/placeholders.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/regex/regexp.h"
#include "platform/vb/strings.h"

namespace pelko {
namespace {

// Plain data placed into the welcome text: HTML-escaped.
std::string Shown(std::string_view value) { return EscapedText(value); }

// A display name "Lastname, Firstname Middlename" in reading order: "Firstname Middlename
// Lastname". A name without a comma stays as it is (trimmed).
std::string ReadingOrderName(std::string_view display_name) {
  const int comma = vb::InStr(display_name, ",");
  if (comma == 0) return vb::Trim(display_name);
  std::string name = vb::Mid(display_name, comma + 1, 99);
  name += " ";
  name += vb::Left(display_name, comma - 1);
  return vb::Trim(name);
}

// The skin's welcome text (`stored`, not Null) with the identity filled into its placeholders and
// the clean-ups done. Depends on nothing else (the welcome lines are kept by it: frame_cache.h).
std::string WelcomeText(const vb::Variant& stored, const WelcomeKey& who) {
  std::string text = DecodeStoredTextUntrimmed(stored).ToText();
  auto replace = [&](std::string_view pattern, std::string_view replacement) {
    text = platform::RegExp(pattern).Replace(text, replacement);
  };
  if (who.without_links) replace("<a([^>])*>", "");
  // The fixed administrator has no user row: no link to one, and the login id in the name's place.
  const bool fixed_administrator = who.id.empty() && !vb::IsBlank(who.admin_id) && vb::IsBlank(who.user_name);
  if (fixed_administrator) replace("<a([^>])*>|</a>", "");
  std::string login_id;
  if (!who.user_id.empty()) login_id = Shown(vb::Trim(who.user_id));
  if (!who.admin_id.empty()) login_id = Shown(vb::Trim(who.admin_id));
  std::string user_name = vb::IsBlank(who.user_name) ? std::string() : Shown(ReadingOrderName(who.user_name));
  if (fixed_administrator) {
    user_name = Shown(vb::Trim(who.admin_id));
    login_id.clear();
  }
  const Placeholder values[] = {{"%id", Shown(who.id)}, {"%username", user_name}, {"%login_id", login_id}};
  text = FillPlaceholders(text, values);

  replace("\\(\\)", "");
  replace("[^a-z&&^A-Z&&^0-9^\\.]\\)$", ")");
  replace("\\([^a-z&&^A-Z&&^0-9^\\.^-^_]*FreeCalendar*[^a-z&&^A-Z&&^0-9^\\.^-^_]*\\)$", "");
  replace("bienvenida.*!", "bienvenida!");
  return text;
}

struct PresentUsersForms {
  std::string_view language;
  std::string_view singular;
  std::string_view plural;
};

constexpr PresentUsersForms kPresentUsersForms[] = {
    {"_Eng", "present user", "present users"},
    {"_Ger", "aktueller Benutzer", "aktuelle Benutzer"},
    {"_Fra", "utilisateur courant", "utilisateurs courants"},
    {"_Ita", "utente corrente", "utenti correnti"},
    {"_Esp", "usuario actual", "usuarios actuales"},
};

}  // namespace

void Frame::WelcomeLine() {
  WelcomeBlocks();
  WelcomeGreeting();
}

void Frame::WelcomeBlocks() {
  Blocks.Next();
  Blocks.Next();
  Blocks.Next();
  Blocks.Next();
  Blocks.Next();
  Blocks.Next();
  Blocks.Next();
  Out.Markup(Setting("Menu_Color"));
  Blocks.Next();
}

void Frame::WelcomeGreeting() {
  WelcomeKey who;
  who.language = Language();
  const std::string_view column = LanguageOrEnglish(who.language).welcome_column;
  const vb::Variant& stored = SettingValue(column);
  if (stored.IsNull()) return;
  who.admin_id = SessionText(SessionField::kAdminId);
  who.user_id = SessionText(SessionField::kUserId);
  // Nobody signed in (the sign-in and forgotten-password pages): no greeting with an empty name.
  if (who.admin_id.empty() && who.user_id.empty()) return;
  who.id = vb::Trim(SessionText(SessionField::kId));
  who.without_links = SessionText(SessionField::kUserType) == "dummyuser" && !IsAdministrator(RequestGroup);
  who.user_name = SessionText(SessionField::kUserName);
  // The stored welcome text with its placeholders filled (escaped), as it passes the allow list,
  // kept per settings row and key.
  const std::shared_ptr<const std::string> line =
      FrameCache::Of(Connection()).WelcomeLines().Find(settings_.Owner(), who, [&] {
        return AllowedMarkup(WelcomeText(stored, who), "Program_Settings." + std::string(column), RunningPages());
      });
  Out.Markup(StoredMarkup::Kept(std::string_view(*line)));
}

void Frame::PresentUsers() {
  if (SessionText(SessionField::kAdminId).empty()) return;
  const std::string language = Language();
  const bool one = ApplicationValue("SessionCounter") == vb::Variant(1);
  const PresentUsersForms* forms = &kPresentUsersForms[0];
  for (const PresentUsersForms& candidate : kPresentUsersForms) {
    if (candidate.language == language) forms = &candidate;
  }
  PresentUsersLabel = std::string(one ? forms->singular : forms->plural);
}

// The name of the footer's link to the page text editor (its tooltip, and what a screen reader
// reads for the pencil): its own row of the menu texts; a database seeded before that row has it
// not, and then the editor's menu entry names the link.
std::string Frame::TextEditorLinkName() const {
  constexpr std::size_t kOwnRow = 44;
  constexpr std::size_t kEditorEntry = 41;
  const auto row = [&](std::size_t n) { return n < MenuTexts.size() ? vb::Trim(MenuTexts[n]) : std::string(); };
  std::string name = row(kOwnRow);
  return name.empty() ? row(kEditorEntry) : name;
}

void Frame::PageFooter() {
  const StoredMarkup footer =
      ReadStoredMarkup(*this, "Program_Settings.Copyright", DecodeStoredTextUntrimmed(SettingValue("Copyright")));
  Blocks.Next();
  Out.Markup(footer);
  Blocks.Next();
  if (IsAdministrator(RequestGroup) || !SessionText(SessionField::kAdminId).empty()) {
    Blocks.Next();
    Out.Url(PageName);
    Blocks.Next();
    Out.Url(Language());
    Blocks.Next();
    Out.Text(TextEditorLinkName());
    Blocks.Next();
  } else {
    Blocks.Skip(4);
  }
  Blocks.Next();
}

}  // namespace pelko
