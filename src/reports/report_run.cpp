// src/reports/report_run.cpp: the report query under its policy, the row texts and the padded table.
#include "reports/report_run.h"

#include <algorithm>

#include "frame/stored_text.h"
#include "platform/db/guarded_query.h"
#include "platform/vb/strings.h"

namespace pelko::reports {
namespace {

constexpr std::size_t kLastPartLength = 255;
// The cap holds before the one further blank that FixedWidthLines adds, so at most 255 blanks
// follow a part.
constexpr std::size_t kMostPadding = 254;
constexpr std::string_view kEndMarker = "\xC2\xAC";  // "¬": a part that ends its row's padded line

std::size_t CharacterCount(std::string_view text) { return static_cast<std::size_t>(vb::Len(text)); }

// The parts of a row text at its commas; the last part cut to 255 characters.
std::vector<std::string> Parts(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop ends only after it has pushed the text behind the last comma, so a row gives at least
  // one part: "" gives one empty part, and "a,b," gives "a", "b" and an empty one.
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      parts.push_back(vb::Left(text.substr(start), static_cast<int>(kLastPartLength)));
      return parts;
    }
    parts.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

db::QueryPolicy PolicyFor(const OwnRows& own) {
  const vb::Variant login(own.login);
  // Each condition takes its values by position, so its question marks and its list must agree in
  // number and order; Reservations binds the login first, then the display name.
  return db::QueryPolicy{
      {
          {"Users", "Login_Id = ?", {login}},
          {"Aircrafts", "Login_Id = ?", {login}},
          {"Reservations", "Login_Id = ? OR Reservation_Name = ?", {login, vb::Variant(own.display_name)}},
          {"Events", "Login_Id = ?", {login}},
          {"Group_Rights", "UserGroup = ?", {vb::Variant(own.group)}},
      },
      {std::begin(kSharedTables), std::end(kSharedTables)}};
}

// The padded lines of the rows written so far, in two passes over them: the column widths, then
// the lines, as long as their text stays within kResultBytes.
std::vector<std::string> FixedWidthLines(ResultFiles& files, ReportResult& result) {
  std::vector<std::size_t> widths;
  files.ForEachRow([&](const std::string& line) {
    std::vector<std::string> parts = Parts(line);
    if (parts.size() > kTableParts) {
      parts.resize(kTableParts);
      // Counted in this pass alone, so a row counts once, even if the second pass then leaves it
      // out.
      ++result.rows_cut;
    }
    if (widths.size() < parts.size()) widths.resize(parts.size(), 0);
    for (std::size_t c = 0; c < parts.size(); ++c) widths[c] = std::max(widths[c], CharacterCount(parts[c]));
  });
  std::vector<std::string> fixed;
  std::size_t bytes = 0;
  bool full = false;
  files.ForEachRow([&](const std::string& row) {
    // Once a line has passed the bound, later ones are dropped even if they would fit, so the
    // table holds the first rows without a gap.
    if (full) return;
    std::vector<std::string> parts = Parts(row);
    std::string line;
    for (std::size_t c = 0; c < parts.size() && c < kTableParts && parts[c] != kEndMarker; ++c) {
      const std::size_t length = CharacterCount(parts[c]);
      line += parts[c];
      // The first pass measured the same parts, so the width is never below the length and the
      // unsigned subtraction cannot wrap. With a column width of 5, a part of 3 characters gets
      // min(4, 254) + 1 = 5 blanks and the widest part 3.
      line.append(std::min(widths[c] - length + 2, kMostPadding) + 1, ' ');
    }
    bytes += line.size();
    full = bytes > kResultBytes;
    if (full) result.rows_left_out = true;
    else fixed.push_back(std::move(line));
  });
  return fixed;
}

}  // namespace

// The values are joined with nothing between them, so only commas within the values can part a
// row. Those followed by a blank are lost: "Smith, John" becomes "Smith  John", then "Smith John",
// one part. A value of ", " is trimmed to "," first, so "A", ", ", "B" gives "A,B", two parts.
std::string RowText(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) text += vb::Trim(value);
  text = ReplaceAll(text, "  ", " ");
  text = ReplaceAll(text, ", ", "  ");
  text = ReplaceAll(text, "  ", " ");
  text = ReplaceAll(text, "\t", " ");
  return ReplaceAll(text, "\r\n", " ");
}

ReportResult RunReport(db::Connection& connection, const std::string& sql, const OwnRows* own, db::QueryBounds bounds,
                       ResultFiles& files) {
  ReportResult result;
  // The run's own limits replace whatever the caller set here; the other bounds pass through as
  // given.
  bounds.rows = kTableRows;
  bounds.bytes = kResultBytes;
  try {
    db::GuardedQuery query(connection, own ? PolicyFor(*own) : db::QueryPolicy{}, db::StatementAuthor::kMember);
    std::vector<std::string> values;
    const db::QueryOutcome outcome = query.ForEachRow(
        sql,
        [&](const db::RowView& row) {
          values.clear();
          for (int i = 0; i < row.ColumnCount(); ++i) {
            if (!row.IsNull(i)) values.push_back(row.Value(i).ToText());
          }
          files.AddRow(RowText(values));
        },
        bounds);
    result.gave_rows = outcome.gave_columns;
    // The padded table can still set this flag later, when its text outgrows kResultBytes although
    // the query itself ended in full.
    result.rows_left_out = outcome.stop == db::QueryStop::kRows || outcome.stop == db::QueryStop::kBytes;
    result.busy = outcome.stop == db::QueryStop::kBusy;
    result.stopped = result.busy || outcome.stop == db::QueryStop::kTime || outcome.stop == db::QueryStop::kNotWanted;
  } catch (const vb::RuntimeError& error) {
    result.failure = error.what();
    return result;
  }
  // The padding reads the rows back from `files`, so it must wait until the query has ended; a
  // stopped run leaves the lines empty.
  if (!result.stopped) result.fixed_lines = FixedWidthLines(files, result);
  return result;
}

}  // namespace pelko::reports
