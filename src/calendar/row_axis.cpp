// src/calendar/row_axis.cpp: rows and row headings of the row views.
#include "calendar/row_axis.h"

#include <algorithm>
#include <utility>
#include <unordered_set>

#include "calendar/calendar_context.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

std::vector<TableRow> ReadTable(db::Connection& connection, std::string_view select) {
  std::vector<TableRow> rows;
  std::shared_ptr<const std::vector<std::string>> names;
  connection.ForEachRow(select, {}, [&](const db::RowView& record) {
    const int count = record.ColumnCount();
    if (!names) {
      auto read = std::make_shared<std::vector<std::string>>();
      for (int i = 0; i < count; ++i) read->emplace_back(record.Name(i));
      names = std::move(read);
    }
    TableRow row{names, {}};
    row.values.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) row.values.push_back(record.Value(i));
    rows.push_back(std::move(row));
  });
  return rows;
}

// Lastname & ", " & Firstname & " " & Middlename, a Null part as empty, untrimmed.
std::string DisplayName(const TableRow& user) {
  return user.Get("Lastname").ToText() + ", " + user.Get("Firstname").ToText() + " " + user.Get("Middlename").ToText();
}

// The heading's name of a user row: the month views join with "+" (a Null part makes it Null),
// the day views as (Lastname + ", ") & (Firstname + " " + Middlename).
std::optional<std::string> HeadingName(const TableRow& user, bool month_view) {
  const vb::Variant last = user.Get("Lastname"), first = user.Get("Firstname"), middle = user.Get("Middlename");
  if (month_view) {
    if (last.IsNull() || first.IsNull() || middle.IsNull()) return std::nullopt;
    return last.ToText() + ", " + first.ToText() + " " + middle.ToText();
  }
  const std::string head = last.IsNull() ? std::string() : last.ToText() + ", ";
  const std::string tail = first.IsNull() || middle.IsNull() ? std::string() : first.ToText() + " " + middle.ToText();
  return head + tail;
}

const vb::Variant& ColumnOf(const Reservation& reservation, std::string_view kind) {
  if (kind == "reservation_name") return reservation.name;
  if (kind == "event") return reservation.event;
  if (kind == "sign") return reservation.sign;
  return reservation.queue_nr;
}

struct DetailField {
  int label;
  const char* column;
  const char* colour_column;  // "" for none
  bool contact;               // a member's contact detail (hidden from the public account)
};

constexpr DetailField kItemDetails[] = {
    {2, "Immatriculation", "", false}, {3, "Sign", "Sign", false},         {4, "Type", "Type", false},
    {5, "Seats", "Seats", false},      {6, "Class", "Class", false},       {7, "Oxygen", "Oxygen", false},
    {8, "GPS", "Gps", false},          {9, "Engine", "Engine", false},     {10, "Insurance", "Insurance", false},
    {11, "In_Duty", "In_Duty", false}, {13, "Misc_1", "Misc_1", false},    {14, "Misc_2", "Misc_2", false},
    {15, "Misc_3", "Misc_3", false},   {16, "Misc_4", "Misc_4", false},    {17, "Misc_5", "Misc_5", false},
    {18, "Notes", "", false},
};

constexpr DetailField kUserDetails[] = {
    {6, "Title", "Title", false},      {7, "Lastname", "", false},        {8, "Middlename", "", false},
    {9, "Firstname", "", false},       {10, "Status", "Status", false},   {11, "Company", "", false},
    {12, "Occupation", "", false},     {13, "Address_1", "", true},       {14, "Address_2", "", true},
    {15, "Zip_Code", "", true},        {16, "City", "", true},            {17, "Canton", "", true},
    {18, "Country", "", true},         {19, "Phone_Private", "", true},   {20, "Phone_Business", "", true},
    {21, "Fax", "", true},             {22, "Mobile", "", true},          {23, "Email_1", "", true},
    {24, "Email_2", "", true},         {25, "URL_1", "", true},           {26, "URL_2", "", true},
    {31, "Misc_1", "", true},          {32, "Misc_2", "", true},          {33, "Misc_3", "", true},
    {34, "Misc_4", "", true},          {35, "Misc_5", "", true},          {36, "Notes", "", true},
};

}  // namespace

vb::Variant TableRow::Get(std::string_view column) const {
  // Column names are ASCII: compared without regard to case, without copies.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  const auto same = [column, lower](std::string_view name) {
    return name.size() == column.size() &&
           std::equal(name.begin(), name.end(), column.begin(), [lower](char a, char b) { return lower(a) == lower(b); });
  };
  if (names) {
    for (std::size_t i = 0; i < names->size(); ++i) {
      if (same((*names)[i])) return values[i];
    }
  }
  return vb::Variant::Null();
}

RowAxis::RowAxis(const CalendarContext& page, std::string_view kind) : page_(page), kind_(kind) {
  db::Connection& connection = page.frame.Connection();
  const int caption = kind == "reservation_name" ? 20 : kind == "event" ? 21 : kind == "sign" ? 22 : 23;
  caption_ = page.frame.Text(caption);
  if (kind == "reservation_name" || kind == "queuenr") users_ = ReadTable(connection, "SELECT * FROM Users ORDER BY ID");
  if (kind == "sign" || kind == "queuenr") items_ = ReadTable(connection, "SELECT * FROM Aircrafts ORDER BY ID");
  if (kind == "reservation_name" || kind == "sign") {
    dropdowns_ = ReadTable(connection, "SELECT * FROM DropDownValues ORDER BY ID");
    // The detail labels: the texts of the page user_add or item_add, read as a page's texts.
    const std::string column = kind == "sign" ? "item_add" : "user_add";
    db::Recordset texts = connection.Execute("SELECT " + column + " FROM Texts" + page.frame.Language() +
                                             " ORDER BY Id LIMIT 500");
    labels_.emplace_back();
    for (; !texts.Eof(); texts.MoveNext()) {
      const vb::Variant text = texts.Field(0);
      if (text.IsNull() || text.ToText() == kTextListEnd) break;
      labels_.push_back(DecodePageText(text.ToText()));
    }
  }
  IndexTables();
}

void RowAxis::PairingIndex::Add(const vb::Variant& value, bool visible) {
  any_.exists = true;
  any_.visible |= visible;
  if (value.IsNull()) return;
  Pairing& pairing = by_value_[vb::LCase(value.ToText())];
  pairing.exists = true;
  pairing.visible |= visible;
}

RowAxis::Pairing RowAxis::PairingIndex::Of(const vb::Variant& value) const {
  return value.IsNull() ? any_ : OfKey(vb::LCase(value.ToText()));
}

RowAxis::Pairing RowAxis::PairingIndex::OfKey(const std::string& lower_case) const {
  const auto found = by_value_.find(lower_case);
  return found == by_value_.end() ? any_ : found->second;
}

void RowAxis::IndexTables() {
  const Viewer& viewer = page_.viewer;
  const auto passes = [&](Part part, const vb::Variant& login_id) {
    if (!viewer.Filters(part)) return true;
    const std::string login = login_id.IsNull() ? std::string() : login_id.ToText();
    return !login.empty() && (login == viewer.admin_id || login == viewer.user_id);
  };
  const auto key = [](const std::string& text) { return vb::LCase(vb::Trim(text)); };
  for (const TableRow& user : users_) {
    user_pairs_.Add(vb::Variant(vb::RTrim(DisplayName(user))), passes(Part::Name, user.Get("Login_Id")));
    if (const auto name = HeadingName(user, true)) user_of_month_name_.emplace(key(*name), &user);
    if (const auto name = HeadingName(user, false)) user_of_day_name_.emplace(key(*name), &user);
  }
  for (const EventColours::Row& event : page_.events.Rows()) event_pairs_.Add(event.event, passes(Part::Event, event.login_id));
  for (const TableRow& item : items_) {
    const vb::Variant sign = item.Get("Sign");
    item_pairs_.Add(sign, passes(Part::Item, item.Get("Login_Id")));
    if (!sign.IsNull()) item_of_sign_.emplace(vb::LCase(sign.ToText()), &item);
  }
  keys_.reserve(page_.reservations.size());
  for (const Reservation& reservation : page_.reservations) {
    const vb::Variant& column = ColumnOf(reservation, kind_);
    keys_.push_back(column.IsNull() || kind_ == "queuenr" ? std::string() : vb::LCase(column.ToText()));
    if (column.IsNull()) continue;
    if (kind_ == "queuenr") {
      if (column.IsNumber()) by_number_[vb::CDbl(column)].push_back(&reservation);
    } else {
      by_text_[keys_.back()].push_back(&reservation);
    }
  }
}

// The reservation pairs with a row of each table its kind pairs with (or, when none has its
// value, with every row), and one such row, or its own name, lets the viewer see it.
bool RowAxis::Pairs(const Reservation& reservation, const std::string& key) const {
  const bool own = page_.viewer.IsOwnName(reservation.name);
  const auto pairs = [own](Pairing p) { return p.exists && (p.visible || own); };
  // `key` is the row column in lower case (ColumnOf), so a lookup by it needs no case folding.
  const auto of = [&key](const PairingIndex& index, const vb::Variant& value) {
    return value.IsNull() ? index.Of(value) : index.OfKey(key);
  };
  if (kind_ == "reservation_name") return pairs(of(user_pairs_, reservation.name));
  if (kind_ == "event") return pairs(of(event_pairs_, reservation.event));
  if (kind_ == "sign") return pairs(of(item_pairs_, reservation.sign));
  const Pairing u = user_pairs_.Of(reservation.name), e = event_pairs_.Of(reservation.event),
                a = item_pairs_.Of(reservation.sign);
  return u.exists && e.exists && a.exists && (u.visible || e.visible || a.visible || own);
}

namespace {

// The row order: Null first, then numbers, then texts without regard to case.
bool RowBefore(const vb::Variant& a, const vb::Variant& b) {
  if (a.IsNull() != b.IsNull()) return a.IsNull();
  if (a.IsNull()) return false;
  if (a.IsNumber() && b.IsNumber()) return vb::CDbl(a) < vb::CDbl(b);
  return vb::StrComp(a.ToText(), b.ToText(), vb::CompareMode::Text) < 0;
}

}  // namespace

std::vector<vb::Variant> RowAxis::Rows() const {
  std::vector<vb::Variant> rows;
  // Values that compare equal share a row: the first one met stands for them.
  std::unordered_set<std::string> seen;
  bool null_seen = false;
  for (std::size_t i = 0; i < page_.reservations.size(); ++i) {
    const Reservation& reservation = page_.reservations[i];
    if (!Pairs(reservation, keys_[i])) continue;
    const vb::Variant& value = ColumnOf(reservation, kind_);
    const bool first = value.IsNull() ? !std::exchange(null_seen, true)
                                      : seen.insert(kind_ == "queuenr" ? vb::LCase(value.ToText()) : keys_[i]).second;
    if (first) rows.push_back(value);
  }
  std::stable_sort(rows.begin(), rows.end(), RowBefore);
  return rows;
}

std::vector<const Reservation*> RowAxis::Entries(const vb::Variant& value) const {
  std::vector<const Reservation*> entries;
  if (value.IsNull()) return entries;
  if (kind_ == "queuenr") {
    const auto found = by_number_.find(vb::Val(vb::Trim(value.ToText())));
    if (found != by_number_.end()) entries = found->second;
  } else {
    const auto found = by_text_.find(vb::LCase(vb::Trim(value.ToText())));
    if (found != by_text_.end()) entries = found->second;
  }
  if (kind_ == "queuenr") {
    std::stable_sort(entries.begin(), entries.end(), [](const Reservation* a, const Reservation* b) {
      if (a->start_s != b->start_s) return a->start_s < b->start_s;
      const int sign = vb::StrComp(a->sign.ToText(), b->sign.ToText(), vb::CompareMode::Text);
      if (sign != 0) return sign < 0;
      return vb::StrComp(a->name.ToText(), b->name.ToText(), vb::CompareMode::Text) < 0;
    });
  }
  return entries;
}

std::string RowAxis::ValueColour(std::string_view column, const vb::Variant& value) const {
  std::string key = std::string(column) + '\n' + value.ToText();
  if (const auto found = colour_of_.find(key); found != colour_of_.end()) return found->second;
  std::string colour = "#000000";
  const std::string sought = std::string(kMarkGreater) + value.ToText() + std::string(kMarkLess);
  for (const TableRow& row : dropdowns_) {
    const std::string markup = row.Get(column).ToText();
    if (vb::InStr(markup, sought, vb::CompareMode::Text) > 0) {
      colour = DropDownColourOfMarkup(markup);
      break;
    }
  }
  return colour_of_.emplace(std::move(key), std::move(colour)).first->second;
}

std::string RowAxis::Details(const TableRow& row, bool user) const {
  DetailTable table;
  table.entry = 0;
  const bool public_account = page_.viewer.IsPublic();
  for (const DetailField& field : user ? std::span<const DetailField>(kUserDetails) : std::span<const DetailField>(kItemDetails)) {
    if (public_account && field.contact) continue;
    const vb::Variant value = row.Get(field.column);
    if (std::string_view(field.column) == "Notes" && (value.IsNull() || value.ToText().empty())) continue;
    const std::string label = field.label < static_cast<int>(labels_.size()) ? labels_[static_cast<std::size_t>(field.label)] : "";
    const std::string colour = *field.colour_column ? ValueColour(field.colour_column, value) : std::string();
    AddDetailRowColoured(table, label, value.ToText(), colour);
  }
  return table.texts[0];
}

void RowAxis::Heading(const vb::Variant& value, int first, bool month_view) const {
  const CalendarContext& page = page_;
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const vb::Variant size(vb::Val(look.date_font_size.ToText()) + 1);
  const std::string trimmed = vb::Trim(value.ToText());
  // The cell height, detail text (optional), font, size, colour and value after blocks from `at`.
  const auto cell = [&](int at, const std::string* detail, const vb::Variant& colour, const vb::Variant& shown) {
    page.Block(at++);
    out.Markup(look.cell_height);
    if (detail != nullptr) {
      page.Block(at++);
      out.Script(vb::Variant(*detail));
    }
    page.Block(at++);
    out.Markup(look.date_font);
    page.Block(at++);
    out.Markup(size);
    page.Block(at++);
    out.Text(colour);
    page.Block(at++);
    out.Text(shown);
    page.Block(at);
  };
  const bool short_value = vb::Len(value.ToText()) < 5;
  if (kind_ == "event") return cell(first, nullptr, vb::Variant(page.events.LookupColour(value)), value);
  if (kind_ == "sign") {
    const vb::Variant colour(ValueColour("Sign", vb::Variant(trimmed)));
    if (const auto found = item_of_sign_.find(vb::LCase(trimmed)); found != item_of_sign_.end()) {
      const TableRow& item = *found->second;
      const std::string login = item.Get("Login_Id").ToText();
      const bool may_see = page.viewer.rights9.find('S') != std::string::npos ||
                           (!login.empty() && (login == page.viewer.user_id || login == page.viewer.admin_id));
      const std::string detail = may_see ? Details(item, false) : std::string();
      page.Block(first + 6);
      if (short_value) page.Block(first + 7);
      return cell(first + 8, &detail, colour, value);
    }
    return cell(first + 15, nullptr, colour, value);
  }
  const int user_found = first + 21;
  const int user_missing = month_view ? first + 30 : first + 28;
  const int queue = month_view ? first + 36 : first + 34;
  if (kind_ == "queuenr") return cell(queue, nullptr, look.date_font_color, value);
  const auto& user_of_name = month_view ? user_of_month_name_ : user_of_day_name_;
  if (const auto found = user_of_name.find(vb::LCase(trimmed)); found != user_of_name.end()) {
    const TableRow& user = *found->second;
    const std::string login = user.Get("Login_Id").ToText();
    const bool may_see = page.viewer.rights6.find('S') != std::string::npos ||
                         (!login.empty() && login == page.viewer.admin_id) ||
                         (!page.viewer.user_name.empty() && vb::RTrim(DisplayName(user)) == page.viewer.user_name);
    const std::string detail = may_see ? Details(user, true) : std::string();
    if (!month_view) return cell(user_found, &detail, look.date_font_color, value);
    page.Block(user_found);
    if (short_value) page.Block(user_found + 1);
    return cell(user_found + 2, &detail, look.date_font_color, value);
  }
  cell(user_missing, nullptr, look.date_font_color, value);
}

}  // namespace pelko::calendar
