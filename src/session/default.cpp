// src/session/default.cpp: the execute method of default.asp and its steps.
//
// Blocks, in template order: the opening (after the document's start), "after reset", the hand-off
// ("upgrade hand-off"), "skin", "page title", language and texts, the title, style, the sign-in box ("the picture" to
// the welcome text), "session log" and the end. The steps check the blocks they reach by name.
// Skin values and page texts go out as stored; the welcome text is cleaned of placeholders and
// links.
#include "session/default.h"

#include "frame/frame_cache.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/fs/file_system.h"
#include "platform/regex/regexp.h"
#include "session/identity.h"
#include "session/session_reset.h"

namespace pelko {
namespace {

std::string RemoveAll(const std::string& text, std::string_view pattern) {
  return platform::RegExp(pattern).Replace(text, "");
}

}  // namespace

std::string SignInWelcomeText(const vb::Variant& supporter) {
  if (supporter.IsNull()) return {};
  std::string text = RemoveAll(supporter.ToText(), "%username");
  text = DecodeStoredText(vb::Variant(text));
  text = RemoveAll(text, "%login_id");
  text = RemoveAll(text, "%id");
  text = RemoveAll(text, "\\(\\)");
  text = RemoveAll(text, "\\([^a-z&&^A-Z&&^0-9^\\.^-^_]*\\)$");
  text = platform::RegExp("bienvenida.*!").Replace(text, "bienvenida!");
  text = RemoveAll(text, "<a([^>])*>");
  // Nobody is signed in here: the link around the name goes with its opening tag, and a greeting
  // whose name was removed ends at its last word ("Welcome, %username" reads "Welcome").
  text = RemoveAll(text, "</a>");
  return RemoveAll(text, "[\\s,;:]+$");
}

void cdefault::Execcdefault() {
  Open();
  SessionReset();
  VersionCheck();
  const bool upgrade = database_version_ && *database_version_ != kProgramVersion;
  // The hand-off to the upgrade speaks English; the sign-in the session's language.
  if (upgrade) {
    frame_.DocumentStart(kLanguages.front());
  } else {
    frame_.DocumentStart();
  }
  frame_.Blocks.Next();
  frame_.Blocks.Next("after reset");
  if (upgrade) {
    UpgradeHandOff();
  } else {
    frame_.Blocks.SkipTo("skin");
  }
  if (frame_.DbUpgradePending != "true") frame_.SkinSelect();
  frame_.Blocks.Next("skin");
  if (frame_.DbUpgradePending == "true") {
    frame_.Blocks.SkipTo("session log");
  } else {
    SignInBox();
  }
  Close();
}

void cdefault::Open() {
  Response().SetBuffer(true);
  frame_.DbConnect();
  frame_.NoStoreHeaders();
}

void cdefault::VersionCheck() {
  database_version_ = "";
  // Trapped: a database without the column or without a row counts as an unreadable version.
  try {
    // The first row's version, kept between requests behind the settings' change counter.
    const std::optional<vb::Variant> version = frame_.StoredVersion();
    if (version) {
      database_version_ = version->IsNull() ? std::nullopt : std::optional<std::string>(TrimBlanks(version->ToText()));
    }
  } catch (const std::exception&) {
  }
  frame_.DbUpgradePending = "false";
  if (!database_version_ || database_version_->empty()) {
    // An older database lies where this page's folder keeps it: "2.x". The page's own file
    // name is taken off its path in the two spellings the page is known by.
    std::string folder = Frame::ServerVariable("path_translated").ToText();
    folder = ReplaceAll(ReplaceAll(folder, "Default.asp", ""), "default.asp", "");
    if (platform::FileExists(folder + "database/Reservation.mdb")) database_version_ = "2.x";
  }
}

void cdefault::UpgradeHandOff() {
  const std::string version(kProgramVersion);
  const std::string link =
      "db_upgrade_process.asp?lng=eng&old_database=database/Reservation.mdb"
      "&new_database=database/Reservation.Upgraded.mdb&migration_file=db_upgrade_" +
      *database_version_ + "_to_" + version + ".ini&template_database=database/Reservation." + version +
      ".mdb&provider=MSJet&diff_mode=-y --suppress-common-lines -d";
  const std::string message = "Your old database Reservation.mdb will be upgraded to version " + version +
                              ". This takes about 70secs.\\nMake sure to have a backup copy of your old database!";
  frame_.Blocks.Next("upgrade hand-off");
  // The hand-off's message and target, data attributes for the page's script.
  frame_.ValuesThenBlocks({AsText(message), AsText(link)});
  frame_.DbUpgradePending = "true";
}

void cdefault::SignInBox() {
  const StoredMarkup title = frame_.Setting("Program_Title").Trimmed();
  const StoredMarkup title_colour = frame_.Setting("Title_Color").Trimmed();
  frame_.Blocks.Next("page title");
  frame_.UrlPrefix();
  frame_.LanguagePick();
  frame_.TextLoad();
  frame_.KeptTitleAndStyle();

  frame_.Blocks.Next("the picture");
  frame_.Out.Markup(frame_.Setting("Login_Image"));
  frame_.Blocks.Next();
  if (Frame::RequestValue("SecondTry").ToText() == "True") {
    frame_.Out.Markup("<center>");
    frame_.Out.Markup(frame_.Text(1));
    frame_.Out.Markup("</center><br>");
  }
  frame_.Blocks.Next("the form");
  frame_.RefererToken("default.asp_x");

  const StoredMarkup font = frame_.Setting("Font");
  const StoredMarkup font_size = frame_.Setting("Font_Size");
  frame_.Blocks.Expect("title font");
  frame_.ValuesThenBlocks({AsMarkup(font), AsMarkup(title_colour), AsMarkup(title),
                           AsMarkup(frame_.Setting("Menu_Color")), AsMarkup(font), AsMarkup(font_size),
                           AsMarkup(frame_.Text(2)), AsMarkup(frame_.Name(3)), AsMarkup(font), AsMarkup(font_size),
                           AsMarkup(frame_.Name(4)), AsMarkup(frame_.Name(5))});

  ForgottenPasswordLink();
  frame_.Blocks.Next("note");
  frame_.Out.Markup(frame_.Text(6));
  frame_.Blocks.Next();
  OfflineNotice();
  frame_.Blocks.Next("after offline");
  frame_.SetPageName();
  frame_.Blocks.Next("the welcome text");
  WelcomeAndCopyright();
}

void cdefault::ForgottenPasswordLink() {
  if (SecretAnswerAttempts() < 3 && !SiteOffline(frame_)) {
    frame_.Blocks.Next("the forgotten-password link");
    frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Name(7))});
  } else {
    frame_.Blocks.SkipTo("note");
  }
}

void cdefault::OfflineNotice() {
  if (SiteOffline(frame_)) {
    frame_.Blocks.Next("offline");
    frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")),
                             AsMarkup(ReadStoredMarkup(frame_, "Program_Settings.OfflineText",
                                                       DecodeStoredText(frame_.SettingValue("OfflineText"))))});
  } else {
    frame_.Blocks.SkipTo("after offline");
  }
}

void cdefault::WelcomeAndCopyright() {
  const vb::Variant& supporter = frame_.SettingValue(LanguageOrEnglish(frame_.Language()).welcome_column);
  const std::string welcome = supporter.IsNull()
                                  ? std::string()
                                  : FrameCache::Of(frame_.Connection()).SignInWelcomes().Find(supporter.ToText(), [&] {
                                      return SignInWelcomeText(supporter);
                                    });
  frame_.Blocks.Next();
  frame_.ValuesThenBlocks({AsMarkup(frame_.Setting("Font")), AsMarkup(frame_.Setting("Font_Size")),
                           AsMarkup(ReadStoredMarkup(frame_, "Program_Settings.Supporter", welcome)),
                           AsMarkup(ReadStoredMarkup(frame_, "Program_Settings.Copyright",
                                                     DecodeStoredText(frame_.SettingValue("Copyright"))))});
}

void cdefault::Close() {
  frame_.TextClose();
  frame_.UrlPostfix();
  frame_.SkinClose();
  frame_.Blocks.Next("session log");
  frame_.SessionLog();
  frame_.DbClose();
  frame_.Blocks.Next();
}

}  // namespace pelko
