// src/reports/report_run.cpp: the report query under its policy, the row texts and the padded table.
#include "reports/report_run.h"

#include <algorithm>

#include "frame/stored_text.h"
#include "platform/db/guarded_query.h"
#include "platform/vb/strings.h"

namespace pelko::reports {
namespace {

constexpr std::size_t kLastPartLength = 255;
constexpr std::size_t kMostPadding = 254;
constexpr std::string_view kEndMarker = "\xC2\xAC";  // "¬": a part that ends its row's padded line

std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(),
                                                [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen == count) return std::string(text.substr(0, i));
    ++seen;
  }
  return std::string(text);
}

// The parts of a row text at its commas; the last part cut to 255 characters.
std::vector<std::string> Parts(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      parts.push_back(FirstCharacters(text.substr(start), kLastPartLength));
      return parts;
    }
    parts.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

db::QueryPolicy PolicyFor(const OwnRows& own) {
  const vb::Variant login(own.login);
  return db::QueryPolicy{{
      {"Users", "Login_Id = ?", {login}},
      {"Aircrafts", "Login_Id = ?", {login}},
      {"Reservations", "Login_Id = ? OR Reservation_Name = ?", {login, vb::Variant(own.display_name)}},
      {"Events", "Login_Id = ?", {login}},
      {"Group_Rights", "UserGroup = ?", {vb::Variant(own.group)}},
  }};
}

}  // namespace

std::string RowText(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) text += vb::Trim(value);
  text = ReplaceAll(text, "  ", " ");
  text = ReplaceAll(text, ", ", "  ");
  text = ReplaceAll(text, "  ", " ");
  text = ReplaceAll(text, "\t", " ");
  return ReplaceAll(text, "\r\n", " ");
}

std::vector<std::string> FixedWidthLines(const std::vector<std::string>& lines, std::size_t& rows_cut) {
  const std::size_t rows = std::min(lines.size(), kTableRows);
  std::vector<std::vector<std::string>> table;
  table.reserve(rows);
  std::vector<std::size_t> widths;
  for (std::size_t r = 0; r < rows; ++r) {
    std::vector<std::string> parts = Parts(lines[r]);
    if (parts.size() > kTableParts) {
      parts.resize(kTableParts);
      ++rows_cut;
    }
    if (widths.size() < parts.size()) widths.resize(parts.size(), 0);
    for (std::size_t c = 0; c < parts.size(); ++c) widths[c] = std::max(widths[c], CharacterCount(parts[c]));
    table.push_back(std::move(parts));
  }
  std::vector<std::string> fixed;
  fixed.reserve(rows);
  for (const auto& parts : table) {
    std::string line;
    for (std::size_t c = 0; c < parts.size() && parts[c] != kEndMarker; ++c) {
      const std::size_t length = CharacterCount(parts[c]);
      line += parts[c];
      line.append(std::min(widths[c] - length + 2, kMostPadding) + 1, ' ');
    }
    fixed.push_back(std::move(line));
  }
  return fixed;
}

ReportResult RunReport(db::Connection& connection, const std::string& sql, const OwnRows* own) {
  ReportResult result;
  try {
    db::GuardedQuery query(connection, own ? PolicyFor(*own) : db::QueryPolicy{});
    std::vector<std::string> values;
    result.gave_rows = query.ForEachRow(sql, [&](const db::RowView& row) {
      values.clear();
      for (int i = 0; i < row.ColumnCount(); ++i) {
        if (!row.IsNull(i)) values.push_back(row.Value(i).ToText());
      }
      result.lines.push_back(RowText(values));
    });
  } catch (const vb::RuntimeError& error) {
    result.lines.clear();
    result.failure = error.what();
    return result;
  }
  result.fixed_lines = FixedWidthLines(result.lines, result.rows_cut);
  result.rows_left_out = result.lines.size() - result.fixed_lines.size();
  return result;
}

}  // namespace pelko::reports
