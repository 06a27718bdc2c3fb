// src/frame/frame.h: the page frame: the page state every page shares and its steps.
//
// A page object owns one Frame. The Frame holds the page variables that the frame's steps share
// (connection, settings row, rights record, page name, texts, the block cursor) and offers every
// step under its own name, so that a page's execute method reads as the order of its steps: the
// standard Opening()/Closing() for the common order, or the single steps for a page-specific one.
// Host objects are reached through the thread's run-time object at each use; the writer and the
// block cursor keep the request's response from their first write on.
// Layer: frame (Pelko). Includes only the value type; the database types are declared here and
// defined in platform/db.
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/counted_read.h"
#include "frame/languages.h"
#include "frame/missing_row.h"
#include "frame/page_writer.h"
#include "frame/session_memo.h"
#include "frame/text_slots.h"
#include "platform/value/variant.h"
#include "platform/value/no_copy.h"

namespace db {
class Connection;
class Recordset;
struct QueryBounds;
}  // namespace db

namespace platform::mail {
class HandOverDeadline;
struct MailSettings;
}  // namespace platform::mail

namespace pelko {

class KeptRow;
struct KeptTexts;

// Writes a page's template blocks in ascending order. One step's code serves every page although
// its blocks stand at other numbers in each page: the step asks the cursor for "the next block".
// A branch that does not run skips its blocks, so that later blocks keep their numbers.
class BlockCursor {
 public:
  void Next();  // writes the next block and moves past it
  // Writes the next block, which must be block `number`: a mismatch raises vb::RuntimeError in
  // every build (one integer compare), where a comment stating the number could only lie.
  void Next(int number);
  // A branch: skips forward to block `number` and writes it. A number behind the cursor raises.
  void JumpTo(int number);
  void Skip(int count = 1);  // moves past blocks of a branch not taken, writing nothing
  // Moves past the blocks of the paths not taken so that block `number` is next (a step such as
  // the early exit writes it). A number behind the cursor raises.
  void SkipTo(int number);
  // States that block `number` is next, before a step that writes it (the early exit): raises
  // when it is not, like Next(number).
  void Expect(int number) const;
  // The same by the block's name in the template ("<%'7 title%>" names block 7 "title"):
  // Next(name) writes the next block, which must carry `name`; JumpTo(name) and SkipTo(name)
  // move forward to the first block from the cursor on that carries it; Expect(name) states that
  // the next block carries it. A name not found there raises vb::RuntimeError.
  void Next(std::string_view name);
  void JumpTo(std::string_view name);
  void SkipTo(std::string_view name);
  void Expect(std::string_view name) const;
  // The name of the next block ("" when it has none), for a step whose value depends on where it
  // stands: the settings row's links are named after their pages.
  std::string_view NextName() const;
  // A cursor of its own for one pass of a loop whose body's blocks repeat on every pass: it
  // starts where this cursor stands, which stays there; after the loop, Skip (or SkipTo) moves
  // this cursor past the body.
  //   for (...) { BlockCursor pass = frame_.Blocks.Pass(); pass.Next(); ...; pass.Next("cell"); }
  //   frame_.Blocks.SkipTo("after rows");
  BlockCursor Pass() const { return *this; }
  int Position() const { return next_; }  // number of the next block
  void WriteThrough(int last);            // writes every block up to and including `last`

 private:
  int Find(std::string_view name) const;  // the first block from the cursor on named `name`

  ResponseRef response_;
  int next_ = 0;
};

// A condition text for a WHERE clause with its bound values, in placeholder order.
struct SqlCondition {
  std::string text;
  std::vector<vb::Variant> parameters;
};

// The condition's text and its values, each with its kind: the key of what is kept per condition.
std::string ConditionKey(const SqlCondition& condition);

// Who is acting in this request, from the session's sign-in values (Frame::Actor()).
struct ActingPerson {
  std::string login_id;      // Admin_ID when not empty, else User_ID ("" when nobody signed in)
  std::string display_name;  // UserName
  bool is_admin = false;     // Admin_ID is not empty
};

class Frame : private platform::NoCopy {
 public:
  Frame();
  ~Frame();

  // ---- Page state shared by the steps (names as the system names them) ----
  std::string PageName;          // script name after its last "/", every ".asp" removed (SetPageName)
  TextSlots PageTexts;           // slot n = page text n (1..500), decoded; "" beyond the list
  TextSlots MenuTexts;           // slot n = row n of the Menu column, decoded
  TextSlots MonthNames;          // slots 1..24: full/abbreviated month names (month pages)
  TextSlots WeekdayNames;        // slots 1..14: abbreviated/full weekday names (weekday pages)
  std::string RequestGroup;      // group of the request; "" before RightsLookup
  std::string DbUpgradePending;  // "true" only while the sign-in form hands over an upgrade
  std::string RefererText;       // the referer value RefererGuard computed
  std::string ConnectionText;    // "DBQ=<path>;Driver=...;" as DbConnect built it
  BlockCursor Blocks;            // the page's template blocks
  PageWriter Out;                // the page's output: Text, Script, Url, Markup

  // Page text n ("" when n lies outside 1..500): stored markup as it passed the allow list, for
  // Out.Markup and AsMarkup; TextValue(n) the text as stored, read as data (tested, escaped into a
  // script string, joined).
  StoredMarkup Text(int n) const;
  // Page text n as the name of a control (a label, a button's caption, the hidden word an icon's
  // aria-labelledby reads): Text(n) while it shows text; where it shows none, the text the page
  // was given at installation in the session's language, else in English, so that an emptied
  // text leaves no control without a name. In an attribute (aria-label, title) a name goes as
  // Name(n).AsText(): text, never markup.
  StoredMarkup Name(int n) const;
  const std::string& TextValue(int n) const;
  // Text n of another page's column (a page of the data model's list; a reply page naming a
  // label of its form) in the session's language, read as TextLoad reads the page's own: stored
  // markup; "" outside its list.
  StoredMarkup OtherPageText(std::string_view page, int n);
  // OtherPageText(page, n) as the name of a control, as Name(n) is: where it shows nothing (an
  // emptied text, or a database older than the text), the installation's text in the session's
  // language, else in English.
  StoredMarkup OtherPageName(std::string_view page, int n);

  // The common run "value, block, value, block": writes each value in its form, each followed by
  // the next block. frame_.ValuesThenBlocks({AsMarkup(font), AsMarkup(size), AsText(name)}).
  void ValuesThenBlocks(std::initializer_list<FormedValue> values);

  // ---- Who acts and in which language ----
  // The acting person, from the session's current sign-in values.
  ActingPerson Actor() const;
  // The session's language as one of the five suffixes "_Eng", "_Ger", "_Fra", "_Ita", "_Esp"
  // in their own spelling; "_Eng" when the session holds none of them (LanguagePick settles it).
  const std::string& Language() const;
  // The two orders in which pages pick a login id from the sign-in values: Admin_ID when not
  // empty, else User_ID (the acting person's id); and User_ID when not empty, else Admin_ID
  // (the notification mails).
  static std::string AdminThenUserId();
  static std::string UserThenAdminId();

  // ---- Host access (through the thread's run-time object, asked again at each use) ----
  static vb::Variant SessionValue(std::string_view name);
  // One of the values the frame's own steps read (session_memo.h: the sign-in values, the
  // language), and its text (Variant::ToText), read from the session once while the session's
  // values stand. The reference lives as long as the Frame and holds what the field's last ask
  // found.
  const vb::Variant& HeldSessionValue(SessionField field) const;
  const std::string& SessionText(SessionField field) const;
  static void SetSessionValue(std::string_view name, const vb::Variant& value);
  // Every other session signed in under `login_id` ends once this request is over (a changed
  // password); this session goes on. An empty id ends nothing.
  static void EndOtherSessionsOf(std::string_view login_id);
  static vb::Variant ApplicationValue(std::string_view name);
  static void SetApplicationValue(std::string_view name, const vb::Variant& value);
  static vb::Variant RequestValue(std::string_view name);  // query string, then posted form
  static vb::Variant QueryStringValue(std::string_view name);
  static vb::Variant ServerVariable(std::string_view name);
  static std::string MapPath(std::string_view relative_path);

  // ---- Resources ----
  db::Connection& Connection();  // the open connection; raises when none is open
  // The request's counter snapshot (KeptCounters), for a page's own values kept behind them.
  const CounterSnapshot* Counters() { return KeptCounters(); }
  // A column of the settings row in its page form (frame/setting_forms.h: a colour only when it
  // is one, a size only as a number, a font list, a file name, other text escaped), for
  // Out.Markup and AsMarkup, kept until SkinClose; raises without a row. SettingValue(column)
  // the value as stored, read as data (a flag, a number, an address, a form field's value).
  StoredMarkup Setting(std::string_view column) const;
  const vb::Variant& SettingValue(std::string_view column) const;
  // The installation's mail values with this page's one deadline for mail: it starts at the
  // page's first SMTP call and bounds all of them together (mail_page_wait_seconds), so that a
  // relay that stalls holds the page once, not once per mail; what cannot go by then is queued.
  platform::mail::MailSettings PageMailSettings();
  // The bounds of a query that a member wrote (a report), or of one whose result is the page's
  // answer alone (the test mail's sections): the installation's time for it
  // (query_time_limit_seconds), and this request: the query stops once the client has gone or the
  // server stops. Rows and bytes are the caller's to set.
  static db::QueryBounds UserQueryBounds();
  // The bounds of the query sections of the club's mail templates: the same time, but not this
  // request: a change that was stored has its mail composed whether or not its client waits for
  // the answer.
  static db::QueryBounds TemplateSectionBounds();

  // ---- Rights (RightString letters are case-sensitive substrings) ----
  // The right string of menu item n (1..16): "" when the group has no Group_Rights row, the
  // value is Null, or no rights lookup ran. Raises for n outside 1..16.
  std::string RightString(int item) const;
  // Item n holds `letters` when its right string contains them as one substring ("IUD").
  bool RightHolds(int item, std::string_view letters) const;
  // Each letter of `letters` tested on its own ("VI" holds when both V and I are present).
  bool RightHoldsEach(int item, std::string_view letters) const;

  // OwnerRule, list filter: "(1 = 1)" when item n holds `letter`, else the condition that
  // `login_column` is not empty and equals the session's Admin_ID or User_ID (each only when
  // that session value is not empty), or, when `name_column` is given, that column equals the
  // session's UserName. An empty identity matches no row ("(1 = 0)"). Columns are fixed texts.
  SqlCondition OwnerRule(int item, std::string_view letter, std::string_view login_column,
                         std::string_view name_column = {}) const;
  // OwnerRule, own-row test: the row's login id is not empty and equals the session's Admin_ID
  // or User_ID exactly; or `second_match` is given, not empty, and equals UserName exactly.
  bool IsOwnRow(const vb::Variant& login_id, const vb::Variant& second_match = {}) const;

  // ---- Standard orders ----
  // Steps 1-12 for a page with a rights lookup, its access guard and the menu: LoginGuard,
  // DbConnect, SkinSelect, UrlPrefix, RightsLookup, LanguagePick, TextLoad, AccessGuard() (the
  // guard of the page's row), DocumentStart, TitleWrite, StyleSheet, PageHeader, NavMenu.
  void Opening();
  // Opening() with the page's texts for its scripts written into the page head between the title
  // and the style sheet: `head_texts` writes them (HeadText).
  void OpeningWithHeadTexts(const std::function<void()>& head_texts);
  // One page text for the page's scripts, in a data attribute of the page head: the next block,
  // then page text n with each CR LF written as \r\n (EscapeNewlines), escaped for the attribute.
  void HeadText(int n);
  // The two halves of Opening around the guard, for the pages that check their own way in
  // between (the reply pages): LoginGuard, DbConnect, SkinSelect, UrlPrefix, RightsLookup,
  // LanguagePick, TextLoad; and DocumentStart, TitleWrite, StyleSheet, PageHeader, NavMenu.
  void OpeningBeforeGuard();
  void HeadAndMenu();
  // The opening of a page without rights lookup and menu (the message pages):
  // LoginGuard, DbConnect, SkinSelect, UrlPrefix, LanguagePick, TextLoad, DocumentStart, TitleWrite,
  // StyleSheet, PageHeader.
  void OpeningWithoutRights();
  // Steps 13-22: WelcomeLine, PresentUsers, PageFooter, then CloseResources().
  void Closing();
  // A page without rights lookup and menu whose body writes only blocks and the request's kept
  // rows and texts (nothing of the session or the request: the message pages), whole: the steps
  // of OpeningWithoutRights up to the head, then the head, `body` and the welcome line's blocks as
  // one kept part (kept_parts.h), then the welcome greeting and the rest of Closing.
  void KeptBodyPage(const std::function<void()>& body);
  // Steps 16-22: TextClose, RightsClose (when RightsLookup ran), UrlPostfix, SkinClose, the
  // block before the session log, SessionLog, DbClose.
  void CloseResources();

  // ---- The steps ----
  void LoginGuard();  // not signed in: redirect to loggedout.asp (request ends)
  // The database of the page's folder; a handler of a folder below it (reports/) names the site's
  // own, "/database/Reservation.mdb".
  void DbConnect(std::string_view database = "database\\Reservation.mdb");
  // States a row the page cannot store without (frame/missing_row.h): checked when DbConnect
  // opens the connection, or at once when it is open; a missing one raises MissingRow.
  void RequireAtConnect(const RequiredRow& row);
  void NoCacheHeaders();
  // The same with "cache-control: no-store": a form that takes a password is kept nowhere.
  void NoStoreHeaders();
  void SkinSelect();
  void UrlPrefix();
  void RightsLookup();  // 3 blocks
  // The same for a handler that writes no frame blocks (the reports/ folder's): the group by the
  // same rule and its rights record, after DbConnect and SkinSelect. False, with no rights
  // record, for the public calendar account and for a user without a Users row.
  bool RightsLookupWithoutBlocks();
  // 1 block: the early exit's, skipped when the guard passes. Guards the page's row: its
  // guard_item holds each of its guard_letters. Item 0 (menu_items::kNoGuard) lets every
  // signed-in request pass.
  void AccessGuard();
  void LanguagePick();  // 3 blocks
  void TextLoad();      // 3 blocks
  // Reply side of the referer token: refuses (early exit to `target`, 1 block, skipped when the
  // post is accepted) unless RefererText contains `sought`, the post comes from this site (see
  // PostFromAnotherSite), the page's row's rights hold (as AccessGuard asks them: the rights a
  // page needs are stated once, in its row) and `extra` holds (a page's own condition, such as
  // the letter of the action a post asks for).
  void RefererGuard(std::string_view sought, std::string_view target = "view_denied.asp", bool extra = true);
  // Computes RefererText: HTTP_REFERER trimmed with ".asp" read as ".asp_x"; when that holds no
  // ".asp_x", the request value http_referer trimmed.
  void ComputeRefererText();
  // Whether the request names another origin than its own (host/request_origin.h): a
  // Sec-Fetch-Site other than same-origin, Origin "null", or an Origin (without one, a Referer)
  // of another scheme, host or port. A request that names nothing is not from another site.
  static bool PostFromAnotherSite();
  // Whether the request shows that it comes from a page of this site, as the host asks of a page
  // whose GETs change data: Sec-Fetch-Site same-origin, or without it an Origin or Referer of this
  // origin. An address typed or opened from a mail or chat program ("none") is not.
  static bool RequestFromThisSite();
  // One event line for a refused request: the login id (Admin_ID, else User_ID), the page and
  // `reason`. Each refusal logs once, where it is decided.
  static void LogRefusal(std::string_view reason);
  // Form side: session value http_referer := token; block; the token; block.
  void RefererToken(std::string_view token);
  // The session's link key, which every link whose GET changes data carries (a deletion, the
  // purge, the language choice; host/session.h): LinkKey() the key itself (a template's own block
  // for it), WithLinkKey(address) the address built with a query and the key added (an address a
  // script follows), LinkKeyQuery() writes "&LinkKey=<key>" escaped for a link's address, after
  // the link's last value; LinkKeyField(address) the address with the key's name and "=" added,
  // for a page that writes the key itself apart (a kept answer's per-request part).
  static std::string LinkKey();
  static std::string WithLinkKey(std::string address);
  static std::string LinkKeyField(std::string address);
  void LinkKeyQuery() const;
  // The document's start (no block): "<!DOCTYPE html>" and the html element's start tag up to
  // its lang attribute, the code of `language` from the one language list (the session's
  // language, settled as LanguagePick settles it, when none is given); the template's next block
  // ends the start tag (">", or the page's own attributes first). Nothing stands before it: the
  // page-folder check (TemplateMismatches, at start-up) refuses a template that writes text before
  // it or a doctype or html element of its own, and the test over every page of the page table
  // any value written before it.
  void DocumentStart();
  void DocumentStart(const pelko::Language& language);
  // The document title (1 block): the page's heading in the session's language (its row's
  // heading text), a dash, the club (the skin's program title); the club alone for a page whose
  // row names no heading.
  void TitleWrite();
  // The title of a page that has one of its own (1 block): `heading` (what the page shows: the
  // calendar's month or day and view, the day of the day overview; plain values and texts, each
  // as its text, one space apart), a dash, `own_title` (a settings value in its page form: the
  // calendar settings' page title), or the club where that is empty.
  void TitleWrite(std::initializer_list<FormedValue> heading, const StoredMarkup& own_title);
  // The colours of the calendar's link rules as its settings row holds them (Calendar_Settings'
  // Weekday_Font_Color and Reservation_Font_Color), from a page that has read that row.
  struct CalendarLinkColours {
    vb::Variant weekday, reservation;
  };
  // 1 block. On a page with the calendar's link rules (PageRow::calendar_styles), their colours
  // are `calendar_links`, or read from the settings row when none are given.
  void StyleSheet(const CalendarLinkColours* calendar_links = nullptr);
  void PageHeader();  // 4 blocks
  // One line in the skin's font, as the message and result boxes write it (3 blocks): block,
  // the settings row's Font, block, its Font_Size, block.
  void FontRun();
  // The head of a reply page's result box (5 blocks): block, the settings row's Menu_Color,
  // block, page text `title`, FontRun, page text `line`.
  void ResultHead(int title, int line);
  void NavMenu();  // 138 blocks
  // The settings pages' row of links (include/settings_nav.inc), right after the menu: the six
  // pages of menu item 12 for a group with "V" there, the calendar settings beside them for a
  // group with "V" on item 13 too; nothing for a group without "V" on item 12. The include names
  // each link's aria-current block after the link's page; the link named after the running page
  // (PageName) is marked as the current page.
  void SettingsNav();  // kSettingsNavBlocks blocks
  static constexpr int kSettingsNavBlocks = 18;
  void WelcomeLine();   // 8 blocks
  void PresentUsers();  // no block
  void PageFooter();    // 7 blocks
  void TextClose();
  void RightsClose();
  void UrlPostfix();
  void SkinClose();
  void SessionLog();
  // Appends `entry` as it stands to the session log (the application's SessionLogfile, set to
  // Session.html of the page folder when empty), in one write, after starting a log past its
  // bound anew. Raises vb::RuntimeError when it cannot be written.
  static void AppendSessionLogEntry(std::string_view entry);
  void DbClose();
  // The early exit: closes texts, rights record and settings row, writes its block, logs the
  // view, closes the connection, redirects, clears and ends the response. Never returns.
  [[noreturn]] void ExitRedirect(std::string_view target);
  // The early exit when `refuse` holds; otherwise its block is skipped and the page goes on.
  void ExitRedirectWhen(bool refuse, std::string_view target);

  // Flags of what ran, for the early exit and the closing.
  bool TextsLoaded() const { return texts_loaded_; }
  bool RightsLookedUp() const { return rights_looked_up_; }

  // The present-users label PresentUsers worked out ("" when not set).
  std::string PresentUsersLabel;

  // Sets PageName from the request's script name (PageNameFromScript), once per request: the
  // steps that need it ask again, and the script name does not change while the page runs.
  void SetPageName();

  // The version column of the first settings row as stored, read behind the request's counters
  // (the sign-in page's check of the database); none when the table has no row. Raises when the
  // table or the column is not there.
  std::optional<vb::Variant> StoredVersion();
  // TitleWrite and StyleSheet as one kept part: the head of a page without a page header (the
  // sign-in page).
  void KeptTitleAndStyle();

  // Whether the session is the public calendar account's.
  bool PublicAccount() const;
  // How the session signed in, as the menu and the foot tell it: 0 without an Admin_ID, 1 with
  // one, 2 as the fixed administrator id.
  int SignInKind() const;

 private:
  std::string TextEditorLinkName() const;  // the footer's text editor link, in the session's language
  void FetchInto(std::string_view column, bool switch_buffering_on);
  // The steps of the rights lookup: the
  // group of the session's sign-in values ("Administrator" also when `administrator` holds;
  // nothing without a Users row), reading the rights record of RequestGroup.
  // Whether the group holds the rights of the page's row (guard_item, guard_letters); item 0 asks
  // none.
  bool PageRowRightsHeld() const;
  std::optional<std::string> GroupOfSession(bool administrator);
  void ReadRights();
  // The answer's Content-Language: the code of `language`, the session's settled language
  // (LanguagePick's last step).
  void LanguageHeader(const std::string& language);
  // The session's language settled: the one it holds, else the users' most common one (when the
  // connection is open), else English; stored in the session. Gives it (one of the five suffixes).
  const std::string& SettleLanguage();
  // The counters this request compares the frame's kept rows with, read on first use after the
  // connection opened (frame_cache.h); null when they could not be read so.
  // `text`, or where it shows nothing the installation's text `n` of `page` (Name, OtherPageName).
  StoredMarkup Seeded(std::string_view page, int n, StoredMarkup text) const;
  const CounterSnapshot* KeptCounters();
  // Runs `steps` (frame steps that write only blocks and the request's kept rows and texts:
  // nothing of the session or the request), or writes what they wrote last time for the same
  // page, rows, texts, language, group and sign-in flags and moves the cursor past their blocks
  // (kept_parts.h). `part` names the run in the key.
  void KeptSteps(std::string_view part, const std::function<void()>& steps);
  // The settings row behind the request's counters, with the date order it names (SkinSelect).
  void ReadSettings();
  // The texts of the page's column in the session's language, read behind the request's counters,
  // and their lists loaded into the page's slots, `between` called after each of the first three.
  Kept<KeptTexts> ReadKeptTexts();
  // The prefix the page's texts decode their entities with: "&amp;" for a page whose row shows
  // them as source, else "&".
  static std::string_view TextsEntityPrefix();
  void LoadTexts(const Kept<KeptTexts>& texts, const std::function<void()>& between);
  // Whether the settings row, the rights row (when read) and the texts the request holds were
  // all read at the counters of one snapshot. When they were not (another connection committed
  // between their reads, or this one wrote), SettleKeptRows reads a new snapshot and the rows and
  // texts behind it again, until they agree (a few rounds), so a page shows one state whole.
  bool KeptRowsAgree();
  void SettleKeptRows();
  // TitleWrite, StyleSheet and PageHeader as one kept part (the calendar's link rules read a
  // table of their own: its head is written anew on every request).
  void KeptHead();
  // `steps` (steps of the head) as a kept part named `part`, run anew on a calendar page.
  void KeptHeadSteps(std::string_view part, const std::function<void()>& steps);
  // The welcome line's two halves: its blocks with the skin's menu colour, and the greeting of
  // whoever is signed in.
  void WelcomeBlocks();
  void WelcomeGreeting();
  // OpeningWithoutRights before its head: LoginGuard to DocumentStart; and Closing after the
  // welcome line's blocks: WelcomeGreeting, PresentUsers, PageFooter, CloseResources.
  void OpeningBeforeHead();
  void ClosingAfterWelcomeBlocks();

  std::unique_ptr<db::Connection> connection_;
  std::vector<RequiredRow> required_rows_;   // checked by DbConnect
  Kept<KeptRow> settings_;                   // the settings row SkinSelect read (frame_cache.h), held for the request
  Kept<KeptRow> rights_;                     // the group's rights row, held for the request; none when it has none
  std::shared_ptr<const void> texts_owner_;  // the kept texts TextLoad loaded, while loaded
  // The counters the settings row, the rights row and the texts were read at.
  std::optional<long long> settings_at_;
  std::optional<long long> rights_at_;
  std::optional<long long> texts_at_;
  std::shared_ptr<platform::mail::HandOverDeadline> mail_deadline_;
  std::optional<CounterSnapshot> counters_;
  bool counters_read_ = false;
  bool texts_loaded_ = false;
  bool rights_looked_up_ = false;
  // The acting person's login id: Admin_ID when not empty, else User_ID (AdminThenUserId, read
  // through the memo of the session's values).
  const std::string& ActingLoginId() const;
  mutable SessionMemo session_values_;
  // The session's language as it was last read: the session value it was read from and the suffix
  // it names ("" for none of the five), so that asking again while the value stands costs a compare.
  const std::string& SessionLanguage() const;
  mutable std::optional<std::string> language_read_from_;
  mutable std::string language_;
};

// The page name of a script path: the part after its last "/" (the whole when it has none),
// with every ".asp" (lower case, exactly) removed.
std::string PageNameFromScript(std::string_view script_name);

}  // namespace pelko
