// src/frame/frame_texts.cpp: the page name, the session language and the page texts.
//
// LanguagePick settles the session's language (one of the five suffixes; else the users' most
// common one; else "_Eng": SettleLanguage, which the document's start asks too) and names it in
// the answer's Content-Language, as DocumentStart names it in the html element's lang; TextLoad takes the page's column, the Menu column and, on the pages
// that need them, the month and weekday names of Calendar from Texts_<lang>, decoded from the
// stored-text markers, each list up to its end row (read in one statement and kept between
// requests: frame_cache.h); TextClose ends what TextLoad began. Layer: frame (Pelko).
#include "frame/data_model/schema.h"
#include "frame/frame.h"
#include "frame/frame_cache.h"
#include "frame/frame_host.h"
#include "frame/installation_language.h"
#include "frame/languages.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "host/value_map.h"
#include "platform/db/connection.h"
#include "platform/value/ascii.h"

namespace pelko {
namespace {

// The suffix in its own spelling, or "" when `language` (trimmed) is none of the five.
std::string CanonicalLanguage(std::string_view language) {
  const std::string trimmed = TrimBlanks(language);
  for (const std::string_view suffix : data_model::kLanguageSuffixes) {
    if (platform::SameIgnoringCase(suffix, trimmed)) return std::string(suffix);
  }
  return {};
}

}  // namespace

const std::string& Frame::SessionLanguage() const {
  const std::string& value = SessionText(SessionField::kUserLanguage);
  if (!language_read_from_ || value != *language_read_from_) {
    language_ = CanonicalLanguage(value);
    language_read_from_ = value;
  }
  return language_;
}

const std::string& Frame::Language() const {
  static const std::string kEnglish(kLanguages[0].suffix);
  const std::string& language = SessionLanguage();
  return language.empty() ? kEnglish : language;
}

void Frame::LanguagePick() {
  if (DbUpgradePending == "true") return;
  Blocks.Next();
  SetPageName();
  Blocks.Next();
  LanguageHeader(SettleLanguage());
  Blocks.Next();
}

const std::string& Frame::SettleLanguage() {
  if (const std::string& held = SessionLanguage(); !held.empty()) return held;
  if (connection_ && connection_->IsOpen() && DbUpgradePending != "true") {
    // The users' most common language (the first of the most common in the database's order).
    const Kept<std::vector<LanguageCount>> languages =
        FrameCache::Of(Connection()).UserLanguages(Connection(), KeptCounters());
    if (const std::optional<std::string> most = MostCommonLanguage(*languages)) {
      SetSessionValue(session_names::kUserLanguage, vb::Variant(*most));
    }
  }
  if (SessionLanguage().empty()) {
    SetSessionValue(session_names::kUserLanguage, vb::Variant("_Eng"));
  }
  return SessionLanguage();
}

void Frame::LanguageHeader(const std::string& language_suffix) {
  if (const pelko::Language* language = FindLanguage(language_suffix)) {
    frame_host::Response().AddHeader("content-language", language->code);
  }
}

StoredMarkup Frame::OtherPageText(std::string_view page, int n) {
  const Kept<KeptTexts> texts = FrameCache::Of(Connection())
                                    .PageTexts(Connection(), LanguageOrEnglish(Language()).texts_table, page,
                                               TextsEntityPrefix(), KeptCounters());
  texts->page.RaiseIfFailed();
  if (n < 1 || static_cast<std::size_t>(n) > texts->page.count) return StoredMarkup::Owned(vb::Variant(""));
  return StoredMarkup::Owned(vb::Variant(texts->page.markup[static_cast<std::size_t>(n)]));
}

void Frame::TextLoad() {
  if (DbUpgradePending == "true") return;
  // Raises for a page name that names no text column (FrameCache::PageTexts).
  const Kept<KeptTexts> texts = ReadKeptTexts();
  texts_loaded_ = true;
  LoadTexts(texts, [this] { Blocks.Next(); });
  SettleKeptRows();
}

void Frame::LoadTexts(const Kept<KeptTexts>& texts, const std::function<void()>& between) {
  texts->page.RaiseIfFailed();
  texts_owner_ = texts.Owner();
  PageTexts.Load(texts.Owner(), texts->page.slots, texts->page.markup, texts->page.count);
  between();
  texts->menu.RaiseIfFailed();
  MenuTexts.Load(texts.Owner(), texts->menu.slots, texts->menu.markup, texts->menu.count);
  between();
  const PageRow& row = CurrentPageRow();
  if (row.month_names) {
    texts->months.RaiseIfFailed();
    MonthNames.Load(texts.Owner(), texts->months.slots, texts->months.markup, texts->months.count);
  }
  between();
  if (row.weekday_names) {
    texts->weekdays.RaiseIfFailed();
    WeekdayNames.Load(texts.Owner(), texts->weekdays.slots, texts->weekdays.markup, texts->weekdays.count);
  }
}

Kept<KeptTexts> Frame::ReadKeptTexts() {
  return FrameCache::Of(Connection())
      .PageTexts(Connection(), LanguageOrEnglish(Language()).texts_table, PageName, TextsEntityPrefix(), KeptCounters(),
                 &texts_at_);
}

std::string_view Frame::TextsEntityPrefix() { return CurrentPageRow().texts_as_source ? "&amp;" : "&"; }

bool Frame::KeptRowsAgree() {
  const CounterSnapshot* counters = KeptCounters();
  if (counters == nullptr) return true;  // read by their own statements: nothing to compare with
  const auto agrees = [&](const std::optional<long long>& read_at, std::string_view counter) {
    return read_at && read_at == counters->Value(counter);
  };
  return (!settings_ || agrees(settings_at_, "Settings")) && (!rights_looked_up_ || agrees(rights_at_, "Rights")) &&
         (!texts_owner_ || agrees(texts_at_, "Texts"));
}

void Frame::SettleKeptRows() {
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds && !KeptRowsAgree(); ++round) {
    counters_read_ = false;  // a new snapshot: the rows moved since the last
    if (settings_) ReadSettings();
    if (rights_looked_up_) ReadRights();
    if (texts_owner_) LoadTexts(ReadKeptTexts(), [] {});
  }
}

void Frame::TextClose() {
  if (DbUpgradePending == "true") return;
  texts_loaded_ = false;
  texts_owner_.reset();
}

}  // namespace pelko
