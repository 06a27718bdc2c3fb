// src/mail/template_expansion.cpp: placeholders, section cutting, deletion narrowing and section queries.
//
// Placeholders inside a section are first turned into marker words, which every later pattern
// step leaves alone (they are one run of letters); just before a section runs, each marker becomes
// a "?" with its value bound. A marker inside a quoted literal becomes "' || ? || '", so the value
// still joins the literal as data.
#include "mail/template_expansion.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "frame/placeholders.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/regex/regexp.h"
#include "platform/value/runtime_error.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"
#include "platform/value/no_copy.h"

namespace pelko::mail {
namespace {

constexpr int kWindow = 999;     // characters of the remaining text that take part after a "{"
constexpr int kPartLimit = 800;  // a body part takes pieces while it is at most this long

// Marker words of bound values inside sections.
constexpr std::string_view kLoginMarker = "PelkoBoundLoginId";
constexpr std::string_view kUserMarker = "PelkoBoundUserName";
constexpr std::string_view kReservationMarker = "PelkoBoundReservationId";
constexpr std::string_view kDeletedMarker = "PelkoBoundDeletedId";

std::string Replace(std::string_view text, std::string_view pattern, std::string_view replacement) {
  return platform::RegExp(pattern).Replace(text, replacement);
}

// Stand-ins for the braces of a value put into the mail text: a name or login id that holds
// "{ ... }" must never open a query section. They become braces again in the finished text.
constexpr char kOpenStandIn = '\x01';
constexpr char kCloseStandIn = '\x02';

// A value put into the mail text (outside the sections), its braces carried as stand-ins.
std::string TextValue(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  for (const char c : value) {
    if (c == kOpenStandIn || c == kCloseStandIn) continue;
    text += c == '{' ? kOpenStandIn : c == '}' ? kCloseStandIn : c;
  }
  return text;
}

// The braces of the values back in their place.
std::string WithBraces(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c == kOpenStandIn) c = '{';
    if (c == kCloseStandIn) c = '}';
  }
  return result;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  return vb::InStr(text, part, vb::CompareMode::kText) > 0;
}

// A deletion's notification, whose sections read the deleted record or series. The promotion
// mail that a deletion sends reads the promoted reservation (%reservation_id) instead.
bool IsDeletion(const ExpansionContext& context) {
  return context.variant == TemplateVariant::kNotification &&
         (context.type_of_change == "$4" || context.type_of_change == "$5");
}

// The bound values' markers of a section, quoted or not. A deletion's section reads every
// member's rows: its own login id's condition is always true.
const Placeholder kMarkers[] = {
    {"'%login_id'", std::string(kLoginMarker)},
    {"%login_id", std::string(kLoginMarker)},
    {"'%reservation_id'", std::string(kReservationMarker)},
    {"%reservation_id", std::string(kReservationMarker)},
    {"'%username'", std::string(kUserMarker)},
    {"%username", std::string(kUserMarker)},
};
const Placeholder kDeletionMarkers[] = {
    {"login_id = '%login_id'", "1 = 1"},
    {"login_id='%login_id'", "1 = 1"},
    {"login_id= '%login_id'", "1 = 1"},
    {"login_id ='%login_id'", "1 = 1"},
    kMarkers[0],
    kMarkers[1],
    kMarkers[2],
    kMarkers[3],
    kMarkers[4],
    kMarkers[5],
};

// Step 1 and the markers, applied inside every section of the template ("{" to the next "}").
std::string PrepareSections(std::string_view text, const ExpansionContext& context) {
  std::string result;
  std::size_t at = 0;
  while (true) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open + 1);
    if (close == std::string_view::npos) {
      result.append(text.substr(at));
      return result;
    }
    result.append(text.substr(at, open - at));
    const std::string_view section = text.substr(open, close + 1 - open);
    result.append(FillPlaceholders(section, IsDeletion(context) ? std::span<const Placeholder>(kDeletionMarkers)
                                                                : std::span<const Placeholder>(kMarkers)));
    at = close + 1;
  }
}

// The replacement text R of "%typeofchange(...)".
std::string ChangeWordReplacement(const ExpansionContext& context) {
  switch (context.variant) {
    case TemplateVariant::kNotification: return context.type_of_change == "$5" ? "$4" : context.type_of_change;
    case TemplateVariant::kPromotion: return context.type_of_change;
    case TemplateVariant::kTestMail: return "$1/$2/$3/$4";
  }
  return context.type_of_change;
}

// Steps 9.1 and 9.2: a deletion narrows the section to the deleted record.
std::string NarrowSection(std::string section, const ExpansionContext& context) {
  const bool series = context.type_of_change == "$5";
  const std::string condition =
      std::string(series ? " where recurrrefid = " : " where id = ") + std::string(kDeletedMarker);
  const std::string_view marker = series ? "where recurrrefid =" : "where id =";
  if (!ContainsNoCase(section, marker)) section = Replace(section, "[^a-z^0-9]+where[^a-z^0-9]+", condition + " and ");
  if (!ContainsNoCase(section, marker))
    section = Replace(section, "[^a-z^0-9]+group by[^a-z^0-9]+", condition + " group by ");
  if (!ContainsNoCase(section, marker))
    section = Replace(section, "[^a-z^0-9]+order by[^a-z^0-9]+", condition + " order by ");
  if (!ContainsNoCase(section, marker)) section += condition;
  if (context.on_block) context.on_block(SectionPoint::kNarrowed);
  if (ContainsNoCase(section, "datediff")) {
    section = Replace(section,
                      "([^a-z^0-9]+)datediff\\(.*([^a-z^0-9]+and[^a-z^0-9]+|[^a-z^0-9]+group "
                      "by[^a-z^0-9]+|[^a-z^0-9]+order by[^a-z^0-9]+)*",
                      "$2");
    section = Replace(section, "([^a-z^0-9]+where[^a-z^0-9]+|[^a-z^0-9]+and[^a-z^0-9]+)and[^a-z^0-9]+", "$1");
    section = Replace(section, "and[^a-z^0-9]+(order)[^a-z^0-9]+by", " order by ");
    section = Replace(section, "and[^a-z^0-9]+(group)[^a-z^0-9]+by", " group by ");
    section = Replace(section, "and[^a-z^0-9]*$", "");
  }
  if (context.on_block) context.on_block(SectionPoint::kDatediffPlace);
  return section;
}

// The deleted record id as a number when it is one.
vb::Variant DeletedIdValue(const std::string& text) {
  const std::string trimmed = TrimBlanks(text);
  if (!trimmed.empty()) {
    char* end = nullptr;
    const long long number = std::strtoll(trimmed.c_str(), &end, 10);
    if (end != nullptr && *end == '\0') return vb::Variant(number);
  }
  return vb::Variant(trimmed);
}

// The section's query with every marker turned into a bound "?", and the values in order.
std::string BindMarkers(std::string_view section, const ExpansionContext& context, std::vector<vb::Variant>& values) {
  struct Marker {
    std::string_view word;
    vb::Variant value;
  };
  const Marker markers[] = {
      {kLoginMarker, vb::Variant(context.login_id)},
      {kUserMarker, vb::Variant(context.user_name)},
      {kReservationMarker, vb::Variant(context.reservation_id)},
      {kDeletedMarker, DeletedIdValue(context.deleted_record)},
  };
  std::string sql;
  bool in_literal = false;
  std::size_t at = 0;
  while (at < section.size()) {
    bool replaced = false;
    for (const Marker& marker : markers) {
      if (section.compare(at, marker.word.size(), marker.word) == 0) {
        sql += in_literal ? "' || ? || '" : "?";
        values.push_back(marker.value);
        at += marker.word.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    if (section[at] == '\'') in_literal = !in_literal;
    sql += section[at];
    ++at;
  }
  return sql;
}

// Collects the pieces of the expansion: one text, or four parts by the part rule.
class Output {
 public:
  explicit Output(bool body) : body_(body) {}

  void Piece(std::string_view piece) {
    if (!body_) {
      parts_[3].append(WithBraces(piece));
      return;
    }
    for (int n = 0; n < 3; ++n) {
      if (vb::Len(parts_[n]) <= kPartLimit) {
        parts_[n].append(WithBraces(piece));
        return;
      }
    }
    parts_[3].append(WithBraces(piece));
  }
  void Tail(std::string_view tail) { parts_[3].append(WithBraces(tail)); }
  const BodyParts& Parts() const { return parts_; }

 private:
  bool body_;
  BodyParts parts_;
};

// The columns of Result1, Result2, ... as far as the section's text names them in a row; a
// named one that the row lacks fails like a query with a fault.
std::vector<int> ResultColumns(std::string_view section, const db::RowView& row) {
  std::vector<int> columns;
  for (int n = 1; ContainsNoCase(section, "Result" + std::to_string(n)); ++n) {
    const std::string name = "Result" + std::to_string(n);
    int found = -1;
    for (int i = 0; i < row.ColumnCount() && found < 0; ++i) {
      if (vb::LCase(std::string(row.Name(i))) == vb::LCase(name)) found = i;
    }
    if (found < 0) throw SectionFault("The query section gives no column named " + name);
    columns.push_back(found);
  }
  return columns;
}

[[noreturn]] void RaiseStopped(db::QueryStop stop) {
  std::string why = "the request ended";
  if (stop == db::QueryStop::kTime) why = "the mail's sections ran longer than a query may run";
  if (stop == db::QueryStop::kRows) why = "it gave more than " + std::to_string(kSectionRows) + " rows";
  if (stop == db::QueryStop::kBytes) why = "its result passed " + std::to_string(kSectionBytes / 1024) + " KB";
  if (stop == db::QueryStop::kBusy) why = "too many queries were running; it did not start";
  throw SectionFault("The query section was stopped: " + why);
}

// What is left of the mail's time for its sections (the whole time when no mail was started):
// its waits for a turn and pauses for pages take none of it.
std::chrono::milliseconds TimeLeft(const ExpansionContext& context) {
  if (context.mail_time == nullptr) return context.bounds.time;
  const auto end = context.mail_time->started + context.bounds.time + context.mail_time->waited;
  return std::min(std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()),
                  context.bounds.time);
}

// Step 10: runs the section and appends the values of its rows. A section reads as a report
// does (secret columns read as Null; a statement that would write fails like a query with a
// fault) within what is left of its mail's time and its own bounds; a section that fails or is
// stopped raises SectionFault.
void RunSection(db::Connection& connection, const std::string& section, const ExpansionContext& context, Output& out) {
  std::vector<vb::Variant> values;
  const std::string sql = BindMarkers(section, context, values);
  db::QueryBounds bounds = context.bounds;
  bounds.time = TimeLeft(context);
  bounds.rows = kSectionRows;
  bounds.bytes = kSectionBytes;
  if (bounds.time <= std::chrono::milliseconds::zero()) RaiseStopped(db::QueryStop::kTime);
  std::optional<std::vector<int>> columns;
  db::QueryOutcome outcome;
  try {
    db::GuardedQuery query(connection, db::QueryPolicy{}, db::StatementAuthor::kClub);
    outcome = query.ForEachRow(
        sql,
        [&](const db::RowView& row) {
          if (!columns) columns = ResultColumns(section, row);
          for (const int column : *columns) out.Piece(row.Value(column).ToText());
        },
        bounds, values);
  } catch (const SectionFault&) {
    throw;
  } catch (const vb::RuntimeError& fault) {
    throw SectionFault(fault.what());
  }
  if (context.mail_time != nullptr) context.mail_time->waited += outcome.waited;
  if (outcome.stop != db::QueryStop::kNone) RaiseStopped(outcome.stop);
}

BodyParts Expand(db::Connection& connection, const vb::Variant& template_text, const ExpansionContext& context,
                 bool body) {
  std::string text = template_text.IsNull() ? std::string(" ") : template_text.ToText();
  text = PrepareSections(text, context);
  const Placeholder values[] = {
      {"%login_id", TextValue(context.login_id)},  {"%reservation_id", TextValue(context.reservation_id)},
      {"%username", TextValue(context.user_name)}, {"%typeofchange", ChangeWordReplacement(context), true},
      {"%date", vb::Variant(vb::Date()).ToText()}, {"%time", vb::Variant(vb::Time()).ToText()},
  };
  text = FillPlaceholders(text, values);
  if (context.type_of_change == "$1") text = Replace(text, "\\{.*\\}", "");

  Output out(body);
  if (text.empty()) return out.Parts();
  // `rest` is the window of the text from `at` on.
  const std::string whole = std::move(text);
  std::size_t at = 0;
  std::string rest = whole;
  while (true) {
    const std::size_t open = rest.find('{');
    if (open == std::string::npos) {
      out.Tail(vb::Left(rest, kWindow));
      break;
    }
    if (open > 0) {
      out.Piece(std::string_view(rest).substr(0, open));
      rest = vb::Left(std::string_view(rest).substr(open), kWindow);
      at += open;
      continue;
    }
    const std::size_t close = rest.find('}', 1);
    if (close == std::string::npos) {
      // A "{" without a "}" after it is no section: the rest stays mail text. A section that the
      // window cut short is dropped whole: never shown, with its query and bound values, as text.
      if (whole.find('}', at + 1) == std::string::npos) out.Tail(rest);
      break;
    }
    std::string section = Replace(std::string_view(rest).substr(1, close), "^[ {]*|[ }]*$", "");
    if (context.on_block) context.on_block(SectionPoint::kSectionCut);
    if (IsDeletion(context)) section = NarrowSection(std::move(section), context);
    RunSection(connection, section, context, out);
    rest = vb::Left(std::string_view(rest).substr(close + 1), kWindow);
    at += close + 1;
  }
  return out.Parts();
}

}  // namespace

std::string ExpandSubject(db::Connection& connection, const vb::Variant& template_text,
                          const ExpansionContext& context) {
  return Expand(connection, template_text, context, false)[3];
}

BodyParts ExpandBody(db::Connection& connection, const vb::Variant& template_text, const ExpansionContext& context) {
  return Expand(connection, template_text, context, true);
}

std::string JoinBodyParts(const BodyParts& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += TrimBlanks(part);
  return joined;
}

ExpandedMail ExpandMail(db::Connection& connection, const vb::Variant& subject_template,
                        const vb::Variant& body_template, ExpansionContext& context,
                        const std::function<void()>& before_body) {
  // The mail's time, for as long as it is expanded, whatever ends it.
  struct MailTimeScope : private platform::NoCopy {
    ExpansionContext& context;
    ExpansionContext::MailTime time{std::chrono::steady_clock::now()};
    explicit MailTimeScope(ExpansionContext& of) : context(of) { context.mail_time = &time; }
    ~MailTimeScope() { context.mail_time = nullptr; }
  } mail_time(context);
  ExpandedMail mail;
  try {
    mail.subject = ExpandSubject(connection, subject_template, context);
    if (before_body) before_body();
    mail.body = ExpandBody(connection, body_template, context);
  } catch (const SectionFault& fault) {
    return ExpandedMail{.fault = fault.what()};
  }
  return mail;
}

}  // namespace pelko::mail
