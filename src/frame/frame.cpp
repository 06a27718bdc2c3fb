// src/frame/frame.cpp: the page state, the block cursor, host access and the standard orders.
//
// Host objects are reached through the thread's run-time object (ThreadKestrel) at every
// use; the block cursor keeps the response from its first block on (ResponseRef). The steps
// live in the frame_*.cpp files beside this one. Layer: frame (Pelko).
#include "frame/frame.h"

#include "frame/data_model/seed.h"
#include "frame/frame_cache.h"
#include "frame/frame_host.h"
#include "frame/installation.h"
#include "frame/markup_allow_list.h"
#include "frame/missing_row.h"
#include "frame/page.h"
#include "frame/page_rows.h"
#include "frame/session_names.h"
#include "frame/setting_forms.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/guarded_query.h"
#include "platform/db/recordset.h"
#include "runtime/gc_kestrel.h"

namespace pelko {
namespace {

// The result is a plain reference that holds no share of the object, so it must not be kept longer
// than the object's owner keeps it.
template <class T>
T& Required(const std::shared_ptr<T>& object, const char* what) {
  if (!object) throw vb::RuntimeError(vb::kErrObjectRequired, std::string("Object required: ") + what);
  return *object;
}

host::Response& ResponseObject() { return Required(ThreadKestrel().Response(), "Response"); }
host::Request& RequestObject() { return Required(ThreadKestrel().Request(), "Request"); }
host::Session& SessionObject() { return Required(ThreadKestrel().Session(), "Session"); }
// The session as its handle, for the frame's memo of its values; raises as SessionObject does.
std::shared_ptr<host::Session> SessionHandle() {
  std::shared_ptr<host::Session> session = ThreadKestrel().Session();
  Required(session, "Session");
  return session;
}
host::Application& ApplicationObject() { return Required(ThreadKestrel().Application(), "Application"); }
host::Server& ServerObject() { return Required(ThreadKestrel().Server(), "Server"); }

// TextValue returns a reference, so its empty answer has to be a string that outlives the call.
const std::string kNoText;

}  // namespace

// ---- BlockCursor ----

void BlockCursor::Next() {
  // The cursor moves only after the write, so a write that raises leaves next_ on the block that
  // failed.
  response_.Get().WriteBlock(next_);
  ++next_;
}

// The number only checks the caller's idea of the position and never moves the cursor: with next_
// at 4, Next(5) raises and writes nothing.
void BlockCursor::Next(int number) {
  Expect(number);
  Next();
}

void BlockCursor::Expect(int number) const {
  if (number != next_) {
    throw vb::RuntimeError(vb::kErrSubscriptOutOfRange, "Block " + std::to_string(number) + " written where block " +
                                                            std::to_string(next_) + " is next");
  }
}

// The search begins at next_, so a name that occurs only among earlier blocks counts as missing. A
// response without a template raises the same error.
int BlockCursor::Find(std::string_view name) const {
  const platform::Kept<host::Template>& page_template = response_.Get().PageTemplate();
  const int found = page_template ? page_template->FindBlock(name, next_) : -1;
  if (found < 0) {
    throw vb::RuntimeError(vb::kErrSubscriptOutOfRange,
                           "No block named \"" + std::string(name) + "\" from block " + std::to_string(next_) + " on");
  }
  return found;
}

void BlockCursor::Expect(std::string_view name) const {
  const platform::Kept<host::Template>& page_template = response_.Get().PageTemplate();
  if (!page_template || page_template->BlockName(next_) != name) {
    throw vb::RuntimeError(vb::kErrSubscriptOutOfRange, "Block \"" + std::string(name) + "\" written where block " +
                                                            std::to_string(next_) + " is next");
  }
}

std::string_view BlockCursor::NextName() const {
  const platform::Kept<host::Template>& page_template = response_.Get().PageTemplate();
  if (!page_template) return {};
  return page_template->BlockName(next_);
}

void BlockCursor::Next(std::string_view name) {
  Expect(name);
  Next();
}

// Find raises before the assignment, so a failed search leaves the cursor where it was. The blocks
// passed over are not written.
void BlockCursor::SkipTo(std::string_view name) { next_ = Find(name); }

void BlockCursor::JumpTo(std::string_view name) {
  SkipTo(name);
  Next();
}

void BlockCursor::SkipTo(int number) {
  if (number < next_) {
    throw vb::RuntimeError(vb::kErrSubscriptOutOfRange,
                           "Jump back to block " + std::to_string(number) + " from block " + std::to_string(next_));
  }
  next_ = number;
}

void BlockCursor::JumpTo(int number) {
  SkipTo(number);
  Next();
}

// A zero or negative count is ignored, which keeps the cursor from moving backwards.
void BlockCursor::Skip(int count) {
  if (count > 0) next_ += count;
}

// The last block is included: with next_ at 3 and last at 5, blocks 3, 4 and 5 are written and
// next_ ends at 6. A last below next_ writes nothing.
void BlockCursor::WriteThrough(int last) {
  while (next_ <= last) Next();
}

// The type number before each value keeps parameters apart that read the same as text, such as the
// number 1 and the text "1". The \x1f mark sets each parameter off from the one before it.
std::string ConditionKey(const SqlCondition& condition) {
  std::string key = condition.text;
  for (const vb::Variant& value : condition.parameters) {
    key += '\x1f';
    key += std::to_string(static_cast<int>(value.Type()));
    key += ':';
    key += value.ToText();
  }
  return key;
}

// ---- Frame ----

Frame::Frame()
    : PageTexts(kPageTextSlots),
      MenuTexts(kPageTextSlots),
      MonthNames(kMonthNameSlots),
      WeekdayNames(kWeekdayNameSlots),
      session_values_(SessionHandle) {}

Frame::~Frame() = default;

// The range is checked while n is still signed; a negative n cast to size_t would become a huge
// index.
StoredMarkup Frame::Text(int n) const {
  if (n < 0 || n >= kPageTextSlots) return StoredMarkup::Kept(std::string_view());
  return PageTexts.Markup(static_cast<std::size_t>(n));
}

// PageName tells the fallback which seed column to read, so it has to be filled before an empty
// text can be replaced.
StoredMarkup Frame::Name(int n) const { return Seeded(PageName, n, Text(n)); }

StoredMarkup Frame::OtherPageName(std::string_view page, int n) { return Seeded(page, n, OtherPageText(page, n)); }

StoredMarkup Frame::Seeded(std::string_view page, int n, StoredMarkup text) const {
  if (!text.AsText().empty()) return text;
  for (const std::string_view language : {std::string_view(Language()), std::string_view("_Eng")}) {
    const std::string seeded = data_model::SeedText(language, page, n);
    if (seeded.empty()) continue;
    // The seed's text is markup like any page text: it passes the one allow list.
    StoredMarkup own =
        StoredMarkup::Owned(vb::Variant(AllowedMarkup(seeded, "seed " + std::string(page), RunningPages())));
    // The allow list may leave nothing of a seed text; the next language is then tried.
    if (!own.AsText().empty()) return own;
  }
  return text;
}

const std::string& Frame::TextValue(int n) const {
  if (n < 0 || n >= kPageTextSlots) return kNoText;
  return PageTexts[static_cast<std::size_t>(n)];
}

// Each value goes out before its block, so the cursor must stand on the block that follows the
// first value. Two values give value, block, value, block.
void Frame::ValuesThenBlocks(std::initializer_list<FormedValue> values) {
  for (const FormedValue& value : values) {
    Out.Write(value);
    Blocks.Next();
  }
}

vb::Variant Frame::SessionValue(std::string_view name) { return SessionObject().Get(name); }

void Frame::SetSessionValue(std::string_view name, const vb::Variant& value) { SessionObject().Set(name, value); }

void Frame::EndOtherSessionsOf(std::string_view login_id) {
  if (!login_id.empty()) SessionObject().EndOtherSessionsOf(std::string(login_id));
}

vb::Variant Frame::ApplicationValue(std::string_view name) { return ApplicationObject().Get(name); }

void Frame::SetApplicationValue(std::string_view name, const vb::Variant& value) {
  ApplicationObject().Set(name, value);
}

vb::Variant Frame::RequestValue(std::string_view name) { return RequestObject().Item(name); }

vb::Variant Frame::QueryStringValue(std::string_view name) { return RequestObject().QueryString(name); }

vb::Variant Frame::ServerVariable(std::string_view name) { return RequestObject().ServerVariables(name); }

std::string Frame::MapPath(std::string_view relative_path) { return ServerObject().MapPath(relative_path); }

// With admin id "a1" and user id "u7" the actor is "a1" and is_admin is true, while display_name
// still comes from the user name field.
ActingPerson Frame::Actor() const {
  ActingPerson actor;
  actor.login_id = ActingLoginId();
  actor.display_name = SessionText(SessionField::kUserName);
  actor.is_admin = !SessionText(SessionField::kAdminId).empty();
  return actor;
}

const vb::Variant& Frame::HeldSessionValue(SessionField field) const { return session_values_.Value(field); }

const std::string& Frame::SessionText(SessionField field) const { return session_values_.Text(field); }

// The admin id takes precedence as in AdminThenUserId, but this reads the frame's held session
// values, while that method asks the session itself on each call.
const std::string& Frame::ActingLoginId() const {
  const std::string& admin_id = SessionText(SessionField::kAdminId);
  return admin_id.empty() ? SessionText(SessionField::kUserId) : admin_id;
}

std::string Frame::AdminThenUserId() {
  std::string id = SessionValue(session_names::kAdminId).ToText();
  if (id.empty()) id = SessionValue(session_names::kUserId).ToText();
  return id;
}

// The precedence is the reverse of AdminThenUserId, so the two differ when a session holds both
// ids.
std::string Frame::UserThenAdminId() {
  std::string id = SessionValue(session_names::kUserId).ToText();
  if (id.empty()) id = SessionValue(session_names::kAdminId).ToText();
  return id;
}

db::Connection& Frame::Connection() {
  if (!connection_ || !connection_->IsOpen()) {
    throw vb::RuntimeError(vb::kErrObjectRequired, "Object required: the database connection is not open");
  }
  return *connection_;
}

const vb::Variant& Frame::SettingValue(std::string_view column) const {
  if (!settings_) throw MissingRow(kSettingsRow);
  return settings_->Field(column);
}

// The markup refers to text kept with the settings row, so it must be written before SkinClose.
StoredMarkup Frame::Setting(std::string_view column) const {
  if (!settings_) throw MissingRow(kSettingsRow);
  // Made once per settings row and kept with it; the row is held until SkinClose.
  return StoredMarkup::Kept(settings_->PageForm(column));
}

// The deadline is made on the first call and shared by the settings of each later call, so several
// mails from one page draw on a single page_wait instead of starting a new one each.
platform::mail::MailSettings Frame::PageMailSettings() {
  platform::mail::MailSettings settings = CurrentInstallation().mail;
  if (!mail_deadline_) mail_deadline_ = std::make_shared<platform::mail::HandOverDeadline>(settings.page_wait);
  settings.deadline = mail_deadline_;
  return settings;
}

db::QueryBounds Frame::UserQueryBounds() {
  db::QueryBounds bounds;
  bounds.time = CurrentInstallation().query_time_limit;
  // The response is looked up each time the query asks, through the calling thread's run-time
  // object, so the check has to run on the thread that serves the page.
  bounds.wanted = [] { return frame_host::Response().IsClientConnected(); };
  return bounds;
}

db::QueryBounds Frame::TemplateSectionBounds() {
  db::QueryBounds bounds;
  bounds.time = CurrentInstallation().query_time_limit;
  return bounds;
}

// ---- Standard orders ----

std::optional<vb::Variant> Frame::StoredVersion() {
  const Kept<KeptRow> row = FrameCache::Of(Connection()).FirstSettings(Connection(), KeptCounters());
  // A missing settings row is an ordinary answer here, whereas SettingValue raises MissingRow for
  // it.
  if (!row) return std::nullopt;
  return row->Field("version");
}

// AccessGuard needs the results of the earlier steps and comes before DocumentStart, so access is
// decided before the document's start is written.
void Frame::Opening() {
  OpeningBeforeGuard();
  AccessGuard();
  HeadAndMenu();
}

// The head steps run directly instead of through KeptHead, because the caller's texts stand
// between the title and the style sheet and would otherwise become part of the kept head.
void Frame::OpeningWithHeadTexts(const std::function<void()>& head_texts) {
  OpeningBeforeGuard();
  AccessGuard();
  DocumentStart();
  TitleWrite();
  head_texts();
  StyleSheet();
  PageHeader();
  NavMenu();
}

// The block comes before the text, the opposite order to ValuesThenBlocks. A number out of range
// writes an empty text.
void Frame::HeadText(int n) {
  Blocks.Next();
  Out.Text(EscapeNewlines(vb::Variant(TextValue(n))));
}

// The connection has to be open before a step may call Connection(), which raises otherwise.
// LanguagePick precedes TextLoad because each language has its own text table.
void Frame::OpeningBeforeGuard() {
  LoginGuard();
  DbConnect();
  SkinSelect();
  UrlPrefix();
  RightsLookup();
  LanguagePick();
  TextLoad();
}

void Frame::HeadAndMenu() {
  DocumentStart();
  KeptHead();
  KeptSteps("menu", [this] { NavMenu(); });
}

void Frame::KeptHead() {
  KeptHeadSteps("head", [this] {
    TitleWrite();
    StyleSheet();
    PageHeader();
  });
}

// This part has its own name because it holds fewer steps than "head"; under a shared name one
// could be served in place of the other.
void Frame::KeptTitleAndStyle() {
  KeptHeadSteps("title and style", [this] {
    TitleWrite();
    StyleSheet();
  });
}

// Pages with calendar_styles run the steps every time. For other pages a kept part can stand in
// for the steps, so they must not set state that later code relies on; PageName is such state and
// is set beforehand.
void Frame::KeptHeadSteps(std::string_view part, const std::function<void()>& steps) {
  if (CurrentPageRow().calendar_styles) return steps();
  SetPageName();  // as StyleSheet sets it, also when its part is kept
  KeptSteps(part, steps);
}

void Frame::OpeningWithoutRights() {
  OpeningBeforeHead();
  KeptHead();
}

// RightsLookup and AccessGuard are left out, so a page opened this way has no rights to consult,
// and CloseResources skips RightsClose for it.
void Frame::OpeningBeforeHead() {
  LoginGuard();
  DbConnect();
  SkinSelect();
  UrlPrefix();
  LanguagePick();
  TextLoad();
  DocumentStart();
}

void Frame::Closing() {
  WelcomeBlocks();  // its few blocks cost less than a kept part's key
  ClosingAfterWelcomeBlocks();
}

// The greeting and the present users are formed on each request; only the footer goes through
// KeptSteps.
void Frame::ClosingAfterWelcomeBlocks() {
  WelcomeGreeting();
  PresentUsers();
  KeptSteps("footer", [this] { PageFooter(); });
  CloseResources();
}

// The body's output is kept together with the head, so body may not run on a given request and
// must not be relied on for side effects. The welcome blocks are already in that part, which is
// why the page ends with ClosingAfterWelcomeBlocks; Closing would write them a second time.
void Frame::KeptBodyPage(const std::function<void()>& body) {
  OpeningBeforeHead();
  KeptHeadSteps("head, body and welcome blocks", [&] {
    TitleWrite();
    StyleSheet();
    PageHeader();
    body();
    WelcomeBlocks();
  });
  ClosingAfterWelcomeBlocks();
}

// SkinClose gives up the settings row, so settings must be read before it. DbClose stays last, so
// that the steps before it still find the connection open.
void Frame::CloseResources() {
  TextClose();
  if (rights_looked_up_) RightsClose();
  UrlPostfix();
  SkinClose();
  Blocks.Next();
  SessionLog();
  DbClose();
}

void Frame::SetPageName() {
  // The script name as the request holds it (ServerVariable "script_name"), read without a copy.
  if (PageName.empty()) PageName = PageNameFromScript(RequestObject().Data().script_name);
}

// Every ".asp" after the last slash is removed, in lower case only: "/x/home.asp" gives "home",
// "list.aspx" gives "listx", and "Home.ASP" stays as it is. A name without a slash is used whole.
std::string PageNameFromScript(std::string_view script_name) {
  const std::size_t slash = script_name.rfind('/');
  std::string_view name = slash == std::string_view::npos ? script_name : script_name.substr(slash + 1);
  std::string result;
  result.reserve(name.size());
  std::size_t start = 0;
  while (true) {
    const std::size_t at = name.find(".asp", start);
    if (at == std::string_view::npos) break;
    result.append(name.substr(start, at - start));
    start = at + 4;
  }
  // When the name ends in ".asp", start equals its length; substr allows that and adds nothing.
  result.append(name.substr(start));
  return result;
}

// Host access for the steps' files.
namespace frame_host {
// These wrappers give the other frame files access to the functions above, which the unnamed
// namespace hides from them, with the same error for a missing object.
host::Response& Response() { return ResponseObject(); }
host::Session& Session() { return SessionObject(); }
host::Application& Application() { return ApplicationObject(); }
host::Server& Server() { return ServerObject(); }
}  // namespace frame_host

}  // namespace pelko
