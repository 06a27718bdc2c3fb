// src/reservations/reservation_check_date.cpp: the execute method of reservation_check_date.asp.
#include "reservations/reservation_check_date.h"

#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"
#include "reservations/booking_queue.h"
#include "reservations/reservation_ids.h"

namespace pelko {
namespace {

constexpr std::string_view kGoneTarget = "reservation_view.asp?SearchWhere=QueueNr";
constexpr std::string_view kRemote = "remote";

// Page texts.
constexpr int kTextHeading = 1;
constexpr int kTextIntroStart = 2;
constexpr int kTextModeAdd = 3;
constexpr int kTextModeOther = 4;
constexpr int kTextIntroMiddle = 5;
constexpr int kTextIntroEnd = 6;
constexpr int kTextQueuePosition = 7;
constexpr int kTextTrailerFirst = 9;
constexpr int kTextTrailerSecond = 10;
constexpr int kTextClosing = 11;
constexpr int kTextConfirmHeading = 12;
constexpr int kTextConfirmIntroStart = 13;
constexpr int kTextConfirmIntroEnd = 14;
constexpr int kTextLapsedHeading = 15;
constexpr int kTextLimitHeading = 16;
constexpr int kTextLongest = 17;
constexpr int kTextShortest = 18;
constexpr int kTextTimeOf = 19;
constexpr int kTextIs = 20;
constexpr int kTextHours = 21;
constexpr int kTextMostOf = 22;
constexpr int kTextAfterLimit = 23;

// A limit message: its block, its opening text, its second text, the request value of its limit,
// and whether the hours text follows the limit.
struct LimitKind {
  std::string_view restriction;
  std::string_view block;
  int opening_text;
  int second_text;
  std::string_view limit_value;
  bool hours;
};
constexpr LimitKind kLimitKinds[] = {
    {"maxtime", "longest time", kTextLongest, kTextTimeOf, "time", true},
    {"mintime", "shortest time", kTextShortest, kTextTimeOf, "time", true},
    {"maxres", "most reservations", kTextLongest, kTextMostOf, "resnr", false},
};

std::string RequestText(std::string_view name) { return Frame::RequestValue(name).ToText(); }

// The examined reservation, when it exists and the user may see it.
db::Recordset ReadExamined(Frame& frame, long long id, std::string_view columns) {
  const SqlCondition owner = frame.OwnerRule(menu_items::kReservations, "S", "Login_Id", "Reservation_Name");
  std::vector<vb::Variant> parameters{vb::Variant(id)};
  parameters.insert(parameters.end(), owner.parameters.begin(), owner.parameters.end());
  return frame.Connection().ExecuteWith("SELECT " + std::string(columns) + " FROM Reservations WHERE ID = ? AND " +
                                            owner.text,
                                        parameters);
}

bool HasPeriod(const db::Recordset& row) {
  return row.Field("Date_Start").Type() == vb::VarType::Date && row.Field("Date_End").Type() == vb::VarType::Date;
}

}  // namespace

void creservation_check_date::Execcreservation_check_date() {
  Opening();
  ReadRequest();
  Heading();
  LimitMessage();
  IntroSentence();
  CheckReservations();
  ClosingText();
  ReleaseNewMarks();
  LapsedList();
  frame_.Blocks.SkipTo("closing");  // the welcome line's first block ends the page's own part
  frame_.Closing();
}

void creservation_check_date::ReadRequest() {
  mode_ = RequestText("add_or_change");
  res_id_ = RequestText("res_id");
  off_res_id_ = RequestText("off_res_id");
  restriction_ = RequestText("restriction");
  confirm_ = mode_ == "confirm";
}

// The frame's opening without access guard and menu; the rights lookup decides what the user
// may see of other members' reservations.
void creservation_check_date::Opening() {
  frame_.OpeningBeforeGuard();
  frame_.DocumentStart();
  frame_.TitleWrite();
  frame_.StyleSheet();
  frame_.PageHeader();
}

// The content's start in the menu colour and the skin font, then the heading of the mode; the
// reservation is said to be stored only when the request names one.
void creservation_check_date::Heading() {
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Menu_Color"));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font"));
  frame_.Blocks.Next();
  if (!confirm_ && restriction_.empty() && !reservations::ReadIdList(res_id_).empty()) {
    frame_.Out.Markup(frame_.Text(kTextHeading));
  }
  if (!restriction_.empty()) frame_.Out.Markup(frame_.Text(kTextLimitHeading));
  if (confirm_) frame_.Out.Markup(frame_.Text(kTextConfirmHeading));
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  frame_.Blocks.Next();
}

// The item limit that refused the booking: its parts joined by one blank each.
void creservation_check_date::LimitMessage() {
  frame_.Blocks.Next("limit message");
  const std::string restriction = TrimBlanks(restriction_);
  if (restriction.empty()) return;
  frame_.Blocks.Next();
  for (const LimitKind& kind : kLimitKinds) {
    if (restriction != kind.restriction) continue;
    frame_.Blocks.SkipTo(kind.block);
    frame_.FontRun();
    frame_.Out.Markup(frame_.Text(kind.opening_text));
    frame_.Out.Markup(" ");
    frame_.Out.Markup(frame_.Text(kind.second_text));
    frame_.Out.Markup(" ");
    frame_.Out.Text(TrimBlanks(RequestText("sign")));
    frame_.Out.Markup(" ");
    frame_.Out.Markup(frame_.Text(kTextIs));
    frame_.Out.Markup(" ");
    frame_.Out.Text(TrimBlanks(RequestText(kind.limit_value)));
    if (kind.hours) {
      frame_.Out.Markup(" ");
      frame_.Out.Markup(frame_.Text(kTextHours));
    }
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("limit end");
}

// The sentence that introduces the examined reservations; without any ("()" included) nothing
// was added, changed or promoted, and no sentence says so.
void creservation_check_date::IntroSentence() {
  frame_.Blocks.JumpTo("intro");
  if (reservations::ReadIdList(res_id_).empty()) return;
  frame_.Blocks.Next();
  if (confirm_) {
    frame_.FontRun();
    frame_.Out.Markup(frame_.Text(kTextConfirmIntroStart));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(kTextConfirmIntroEnd));
  } else {
    frame_.Blocks.SkipTo("plain intro");
    frame_.FontRun();
    frame_.Out.Markup(frame_.Text(kTextIntroStart));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(mode_ == "add" ? kTextModeAdd : kTextModeOther));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(kTextIntroMiddle));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(kTextIntroEnd));
  }
  frame_.Blocks.JumpTo("intro end");
}

void creservation_check_date::CheckReservations() {
  frame_.Blocks.JumpTo("checks");
  for (const std::optional<long long>& id : reservations::ReadIdList(res_id_)) CheckReservation(id);
  frame_.Blocks.SkipTo("after checks");
}

// One examined reservation: the overlapping reservations of its item, with its own queue
// position outside confirmation mode. One that is gone (or not the user's to see) sends the
// user on to the queue view of the reservation list. Its blocks repeat per examined reservation.
void creservation_check_date::CheckReservation(std::optional<long long> id) {
  BlockCursor pass = frame_.Blocks.Pass();
  pass.Next("check");
  db::Recordset row;
  if (id) row = ReadExamined(frame_, *id, "ID, Sign, Date_Start, Date_End, QueueNr, Update_Date");
  pass.Next();
  if (!id || row.Eof()) {
    frame_.Blocks.SkipTo("check exit");
    frame_.ExitRedirect(kGoneTarget);
  }
  pass.SkipTo("after check exit");  // the exit's block is written only on the way out
  pass.Next();
  if (!HasPeriod(row)) return;
  const vb::DateTime start = row.Field("Date_Start").DateValue();
  const vb::DateTime end = row.Field("Date_End").DateValue();
  const SqlCondition overlap = reservations::OverlapCondition(start, end);
  pass.Next();
  std::vector<vb::Variant> parameters;
  std::string count_sql = "SELECT count(ID) AS Counts FROM Reservations WHERE ";
  if (!confirm_) {
    count_sql += "ID <> ? AND ";
    parameters.emplace_back(*id);
  }
  count_sql += overlap.text + " AND Sign = ?";
  parameters.insert(parameters.end(), overlap.parameters.begin(), overlap.parameters.end());
  parameters.push_back(row.Field("Sign"));
  const long long counts =
      static_cast<long long>(vb::CDbl(frame_.Connection().ExecuteWith(count_sql, parameters).Field("Counts")));
  pass.Next();
  if (counts <= 0) return;

  pass.Next();
  if (!confirm_) {
    pass.Next("position");
    frame_.Out.Markup(frame_.Setting("Font"));
    pass.Next();
    frame_.Out.Markup(frame_.Setting("Font_Size"));
    pass.Next();
    frame_.Out.Markup(frame_.Text(kTextQueuePosition));
    pass.Next();
    frame_.Out.Text(TrimBlanks(row.Field("QueueNr").ToText()));
    pass.Next();
  }
  pass.JumpTo("after position");
  listing_.Write(TrimBlanks(row.Field("Sign").ToText()), start, end, *id, pass);

  pass.SkipTo("trailer");
  const vb::Variant shown_id(*id);
  for (const int text : {kTextTrailerFirst, kTextTrailerSecond}) {
    pass.Next();
    frame_.Out.Text(shown_id);
    if (text == kTextTrailerSecond) frame_.LinkKeyQuery();  // the deletion link
    pass.Next();
    frame_.Out.Text(kRemote);
    pass.Next();
    frame_.Out.Markup(frame_.Setting("Font"));
    pass.Next();
    frame_.Out.Markup(frame_.Setting("Font_Size"));
    pass.Next();
    frame_.Out.Markup(frame_.Name(text));
  }
  pass.Next();
}

// The way on to the reservation list (text 11), once on every page without a limit refusal: here
// unless the lapsed list follows with its own; text 23 after a limit.
void creservation_check_date::ClosingText() {
  frame_.Blocks.JumpTo("after checks");
  if (!LapsedListFollows() && restriction_.empty()) {
    frame_.FontRun();
    frame_.Out.Markup(frame_.Name(kTextClosing));
    frame_.Blocks.Next();
  }
  if (!restriction_.empty()) {
    frame_.Blocks.SkipTo("after-limit link");
    frame_.FontRun();
    frame_.Out.Markup(frame_.Name(kTextAfterLimit));
    frame_.Blocks.Next();
  }
}

// The user's reservations still marked new are released, in every mode.
void creservation_check_date::ReleaseNewMarks() {
  frame_.Blocks.JumpTo("release");
  const std::string user_id = frame_.Actor().login_id;
  if (!user_id.empty()) {
    frame_.Connection().Execute("UPDATE Reservations SET rfo1 = NULL WHERE rfo1 = 'new' AND Login_Id = ?", user_id);
  }
  frame_.Blocks.Next();
}

bool creservation_check_date::LapsedListFollows() const { return confirm_ && TrimBlanks(off_res_id_).size() > 2; }

// Confirmation mode: the user's reservations whose confirmation has lapsed, with their overlaps.
void creservation_check_date::LapsedList() {
  if (!LapsedListFollows()) return;
  frame_.FontRun();
  frame_.Out.Markup(frame_.Text(kTextLapsedHeading));
  frame_.Blocks.Next();
  for (const std::optional<long long>& id : reservations::ReadIdList(off_res_id_)) ListLapsed(id);
  frame_.Blocks.JumpTo("after lapsed");
  if (vb::IsBlank(restriction_)) {
    frame_.FontRun();
    frame_.Out.Markup(frame_.Name(kTextClosing));
    frame_.Blocks.Next();
  }
  frame_.Blocks.JumpTo("after lapsed closing");
}

// One lapsed reservation; one that is gone, not the user's to see, or without item or period is
// skipped.
void creservation_check_date::ListLapsed(std::optional<long long> id) {
  BlockCursor pass = frame_.Blocks.Pass();
  pass.Next("lapsed");
  if (!id) return;
  db::Recordset row = ReadExamined(frame_, *id, "ID, Sign, Date_Start, Date_End, QueueNr, Update_Date, Event");
  if (row.Eof() || !HasPeriod(row) || row.Field("Sign").IsNull()) return;
  listing_.Write(TrimBlanks(row.Field("Sign").ToText()), row.Field("Date_Start").DateValue(),
                 row.Field("Date_End").DateValue(), *id, pass);
}

}  // namespace pelko
