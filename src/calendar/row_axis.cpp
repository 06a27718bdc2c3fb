// src/calendar/row_axis.cpp: rows and row headings of the row views.
#include "calendar/row_axis.h"

#include <algorithm>
#include <utility>

#include "calendar/calendar_context.h"
#include "frame/frame_cache.h"
#include "frame/languages.h"
#include "frame/page_writer.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/vb/strings.h"

namespace pelko::calendar {
namespace {

// Turns a page's grouped reservations into the rows of one row view and writes each row's heading.
// The constructor loads the tables its kind needs and indexes which member, event and item rows
// the viewer may see. Rows then keeps a group when one of its reservations passes that index, and
// orders the groups by value, while Entries looks up a whole group by value without testing the
// index. Heading relies on the tables loaded for its kind and moves the caller's cursor through
// the template blocks. Texts and colours worked out on the way stay in mutable members, so const
// methods fill them.
struct DetailField {
  int label;
  const char* column;
  const char* colour_column;  // "" for none
  bool contact;               // a member's contact detail (hidden from the public account)
};

// The order here is the order of the detail rows. An empty colour column means the value is shown
// without a colour, and no item field is a contact detail, so the public account loses none of
// these.
constexpr DetailField kItemDetails[] = {
    {2, "Immatriculation", "", false}, {3, "Sign", "Sign", false},      {4, "Type", "Type", false},
    {5, "Seats", "Seats", false},      {6, "Class", "Class", false},    {7, "Oxygen", "Oxygen", false},
    {8, "GPS", "Gps", false},          {9, "Engine", "Engine", false},  {10, "Insurance", "Insurance", false},
    {11, "In_Duty", "In_Duty", false}, {13, "Misc_1", "Misc_1", false}, {14, "Misc_2", "Misc_2", false},
    {15, "Misc_3", "Misc_3", false},   {16, "Misc_4", "Misc_4", false}, {17, "Misc_5", "Misc_5", false},
    {18, "Notes", "", false},
};

// Labels 13 to 26 and 31 to 36 are contact details, so of these 27 fields the public account keeps
// only the seven with labels 6 to 12.
constexpr DetailField kUserDetails[] = {
    {6, "Title", "Title", false},  {7, "Lastname", "", false},      {8, "Middlename", "", false},
    {9, "Firstname", "", false},   {10, "Status", "Status", false}, {11, "Company", "", false},
    {12, "Occupation", "", false}, {13, "Address_1", "", true},     {14, "Address_2", "", true},
    {15, "Zip_Code", "", true},    {16, "City", "", true},          {17, "Canton", "", true},
    {18, "Country", "", true},     {19, "Phone_Private", "", true}, {20, "Phone_Business", "", true},
    {21, "Fax", "", true},         {22, "Mobile", "", true},        {23, "Email_1", "", true},
    {24, "Email_2", "", true},     {25, "URL_1", "", true},         {26, "URL_2", "", true},
    {31, "Misc_1", "", true},      {32, "Misc_2", "", true},        {33, "Misc_3", "", true},
    {34, "Misc_4", "", true},      {35, "Misc_5", "", true},        {36, "Notes", "", true},
};

}  // namespace

// The page and its reservation groups are held by reference and must outlive this object. The
// heading size is one above the number read from the date font's size, so "2" gives 3.
RowAxis::RowAxis(const CalendarContext& page, std::string_view kind)
    : page_(page),
      kind_(kind),
      heading_size_(vb::Val(page.look.date_font_size.ToText()) + 1),
      kept_(&KeptHeadingTables::Of(page.frame.Connection())),
      groups_(page.reservations.GroupsBy(kind)) {
  db::Connection& connection = page.frame.Connection();
  const CounterSnapshot* counters = page.frame.Counters();
  caption_ = kind == "reservation_name" ? 20 : kind == "event" ? 21 : kind == "sign" ? 22 : 23;
  // A queue row tests member, event and item together, so it loads both tables; the other kinds
  // load at most one. A table that is not loaded stays null, which IndexTables checks. Events come
  // from the page and need no loading here.
  if (kind == "reservation_name" || kind == "queuenr") members_ = kept_->Members(connection, counters);
  if (kind == "sign" || kind == "queuenr") items_ = kept_->Items(connection, counters);
  if (kind == "reservation_name" || kind == "sign") {
    // The value lists must be in place before DetailColumns, which looks up colour columns in
    // them, and the labels before ShowDetailsBy, which reads their slots.
    value_lists_ = kept_->ValueLists(connection, counters);
    // The detail labels: the texts of the page user_add or item_add, read as a page's texts.
    labels_ = FrameCache::Of(connection)
                  .PageTexts(connection, LanguageOrEnglish(page.frame.Language()).texts_table,
                             kind == "sign" ? "item_add" : "user_add", "&", counters);
    if (members_) member_details_ = DetailColumns(kUserDetails, members_->table);
    if (items_) item_details_ = DetailColumns(kItemDetails, items_->table);
    if (kind == "sign") ShowDetailsBy("i", item_details_);
    if (kind == "reservation_name") ShowDetailsBy("m", member_details_);
    if (kind == "sign") sign_colour_ = value_lists_->Column("Sign");
  }
  // Must come last, since it indexes the tables loaded above.
  IndexTables();
}

StoredMarkup RowAxis::Caption() const { return page_.frame.Name(caption_); }

// Resolves column names to positions once, so that Details need not search by name for each row.
// Whether a field is coloured depends on its naming a colour column, not on that column being
// found; ValueColour copes with a missing one.
template <class Fields>
std::vector<RowAxis::DetailColumn> RowAxis::DetailColumns(const Fields& fields, const TableRows& table) const {
  const bool public_account = page_.viewer.IsPublic();
  std::vector<DetailColumn> columns;
  for (const DetailField& field : fields) {
    // The set of columns therefore depends on the viewer, which is why KeptDetailsOf makes the
    // public flag part of its sources.
    if (public_account && field.contact) continue;
    columns.push_back({field.label, table.Column(field.column),
                       *field.colour_column ? value_lists_->Column(field.colour_column) : std::nullopt,
                       *field.colour_column != '\0', std::string_view(field.column) == "Notes"});
  }
  return columns;
}

// Rows with the same value in lower case merge, and one visible row is enough: "Ab" hidden and
// "AB" visible leave "ab" visible. A Null value counts only towards the result for any row.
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

// A value without a row of its own falls back to the merged result of all rows. With no rows at
// all that result does not exist, so nothing pairs.
RowAxis::Pairing RowAxis::PairingIndex::OfKey(std::string_view lower_case) const {
  const auto found = by_value_.find(lower_case);
  return found == by_value_.end() ? any_ : found->second;
}

// The key must already be in lower case. Otherwise lookups by folded value miss it and take the
// result for any row instead of this row's own visibility.
void RowAxis::PairingIndex::AddKey(const std::string& lower_case, bool visible) {
  any_.exists = true;
  any_.visible |= visible;
  Pairing& pairing = by_value_[lower_case];
  pairing.exists = true;
  pairing.visible |= visible;
}

void RowAxis::IndexTables() {
  const Viewer& viewer = page_.viewer;
  // With the filter on, a row passes only if its login is the viewer's or the viewer's
  // administrator id. The test for an empty login keeps a row without one from matching an id that
  // is empty too.
  const auto passes = [&](Part part, const std::string& login) {
    if (!viewer.Filters(part)) return true;
    return !login.empty() && (login == viewer.admin_id || login == viewer.user_id);
  };
  if (members_) {
    for (const HeadingMembers::Member& member : members_->members) {
      user_pairs_.AddKey(member.pair_key, passes(Part::kName, member.login));
    }
  }
  // Indexed for every kind, although only event and queue rows look here. A Null login becomes
  // empty text and so passes only when the event filter is off.
  for (const EventColours::Row& event : page_.events.All()) {
    event_pairs_.Add(event.event,
                     passes(Part::kEvent, event.login_id.IsNull() ? std::string() : event.login_id.ToText()));
  }
  if (items_) {
    for (const HeadingItems::Item& item : items_->items) item_pairs_.Add(item.sign, passes(Part::kItem, item.login));
  }
}

// Texts made here go into a deque because adding to its end leaves earlier elements where they
// are, so references and the views TextKey returns stay valid while this object lives.
const ReservationTexts& RowAxis::TextsOf(const Reservation& reservation) const {
  return reservation.texts ? *reservation.texts : made_texts_.emplace_back(WorkOutTexts(reservation));
}

// Only for the three text kinds: any other kind would get the sign key, so Rows folds queue
// numbers itself.
std::string_view RowAxis::TextKey(const Reservation& reservation) const {
  const ReservationTexts& texts = TextsOf(reservation);
  return kind_ == "reservation_name" ? texts.name_key : kind_ == "event" ? texts.event_key : texts.sign_key;
}

// A row must exist for the reservation and be visible, unless the reservation is in the viewer's
// own name. That exception replaces visibility but not existence.
bool RowAxis::Pairs(const Reservation& reservation) const {
  const auto own = [&] { return page_.viewer.IsOwnName(reservation.name); };
  const auto pairs = [&](Pairing p) { return p.exists && (p.visible || own()); };
  // The kept keys are the columns in lower case, so a lookup by them needs no case folding.
  const ReservationTexts& keys = TextsOf(reservation);
  // Null is tested on the column itself, because a key alone could not tell Null from an empty
  // text.
  const auto of = [](const PairingIndex& index, const vb::Variant& value, const std::string& key) {
    return value.IsNull() ? index.Of(value) : index.OfKey(key);
  };
  const auto user = [&] { return of(user_pairs_, reservation.name, keys.name_key); };
  const auto event = [&] { return of(event_pairs_, reservation.event, keys.event_key); };
  const auto item = [&] { return of(item_pairs_, reservation.sign, keys.sign_key); };
  if (kind_ == "reservation_name") return pairs(user());
  if (kind_ == "event") return pairs(event());
  if (kind_ == "sign") return pairs(item());
  // A queue row needs a match in all three tables, but visibility in one of them is enough. A
  // hidden member with a visible item still pairs.
  const Pairing u = user(), e = event(), a = item();
  return u.exists && e.exists && a.exists && (u.visible || e.visible || a.visible || own());
}

namespace {

// A row's value, with its text in lower case (the key its reservations are grouped by).
struct RowValue {
  // Points into the reservation's column, so it is valid only while the page's reservations are.
  const vb::Variant* value;
  std::string folded;
};

// The row order: Null first, then numbers, then texts as the statements' READER orders them (a reader's
// order: Ärger beside Arger, before Bauer; letter case never decides).
bool RowBefore(const RowValue& a, const RowValue& b) {
  const vb::Variant &x = *a.value, &y = *b.value;
  // Exactly one is Null here, and it goes first. Two Nulls must then compare as equal, because the
  // sort needs a strict order.
  if (x.IsNull() != y.IsNull()) return x.IsNull();
  if (x.IsNull()) return false;
  // Numbers compare by size, so 9 stands before 10, where a text comparison would put "10" first.
  if (x.IsNumber() && y.IsNumber()) return vb::CDbl(x) < vb::CDbl(y);
  return db::ReaderOrder(a.folded, b.folded) < 0;
}

}  // namespace

// Each group gives at most one value, that of its first reservation to pass Pairs, and a group
// with none gives no row.
std::vector<vb::Variant> RowAxis::Rows() const {
  // Values that compare equal share a row: the first reservation that pairs stands for them.
  std::vector<std::pair<std::size_t, RowValue>> firsts;
  for (const std::vector<const Reservation*>& group : groups_.rows) {
    for (const Reservation* reservation : group) {
      if (!Pairs(*reservation)) continue;
      const vb::Variant& value = RowColumn(*reservation, kind_);
      // The sort key is worked out once here, so the comparisons need no folding. Null keeps an
      // empty key, which RowBefore never reaches.
      std::string folded = value.IsNull()       ? std::string()
                           : kind_ == "queuenr" ? vb::LCase(value.ToText())
                                                : std::string(TextKey(*reservation));
      firsts.push_back({page_.Index(*reservation), {&value, std::move(folded)}});
      break;
    }
  }
  // The rows in the order their first reservations stand in, then by value.
  std::sort(firsts.begin(), firsts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<RowValue> rows;
  rows.reserve(firsts.size());
  for (auto& first : firsts) rows.push_back(std::move(first.second));
  std::stable_sort(rows.begin(), rows.end(), RowBefore);
  std::vector<vb::Variant> values;
  values.reserve(rows.size());
  for (const RowValue& row : rows) values.push_back(*row.value);
  return values;
}

// Returns a copy, so sorting it leaves the shared groups untouched. A value that no group holds
// gives an empty list.
std::vector<const Reservation*> RowAxis::Entries(const vb::Variant& value) const {
  std::vector<const Reservation*> entries;
  if (value.IsNull()) {
    entries = groups_.by_null;  // the row under the empty heading
  } else if (kind_ == "queuenr") {
    // The value goes through text to a number, because the groups are keyed by number: 3 becomes
    // "3" and then 3 again.
    const auto found = groups_.by_number.find(vb::Val(vb::Trim(value.ToText())));
    if (found != groups_.by_number.end()) entries = found->second;
  } else {
    const auto found = groups_.by_text.find(vb::LCase(vb::Trim(value.ToText())));
    if (found != groups_.by_text.end()) entries = found->second;
  }
  if (kind_ == "queuenr") {
    // Signs and names in the database's order: by their kept keys in lower case.
    std::stable_sort(entries.begin(), entries.end(), [this](const Reservation* a, const Reservation* b) {
      if (a->start_s != b->start_s) return a->start_s < b->start_s;
      const ReservationTexts &x = TextsOf(*a), &y = TextsOf(*b);
      const int sign = db::ReaderOrder(x.sign_key, y.sign_key);
      if (sign != 0) return sign < 0;
      return db::ReaderOrder(x.name_key, y.name_key) < 0;
    });
  }
  return entries;
}

std::string RowAxis::ValueColour(std::optional<std::size_t> column, const vb::Variant& value) const {
  // A missing column takes the number after the last real one, so it cannot share an entry with
  // column 0. The line break keeps column 1 with "2x" apart from column 12 with "x".
  std::string key = std::to_string(column ? *column : value_lists_->names.size()) + '\n' + value.ToText();
  if (const auto found = colour_of_.find(key); found != colour_of_.end()) return found->second;
  std::string colour = "#000000";
  // The value is sought between the stored marks for ">" and "<", so it must fill a whole option
  // text: "C172" does not match an option "C172S". The first row that holds it decides, and black
  // stands when none does.
  const std::string sought = std::string(kMarkGreater) + value.ToText() + std::string(kMarkLess);
  for (const std::vector<vb::Variant>& row : value_lists_->rows) {
    const std::string markup = TableRows::At(row, column).ToText();
    if (vb::InStr(markup, sought, vb::CompareMode::kText) > 0) {
      colour = DropDownColourOfMarkup(markup);
      break;
    }
  }
  return colour_of_.emplace(std::move(key), std::move(colour)).first->second;
}

DetailRows RowAxis::Details(const std::vector<vb::Variant>& row, const std::vector<DetailColumn>& columns) const {
  DetailRows rows;
  for (const DetailColumn& field : columns) {
    if (labels_->page.slots[static_cast<std::size_t>(field.label)].empty()) continue;  // a row without a label
    const vb::Variant& value = TableRows::At(row, field.column);
    // Only Notes are dropped when empty; other fields keep their row with an empty value.
    if (field.notes && (value.IsNull() || value.ToText().empty())) continue;
    rows.push_back({field.label, value.ToText(), field.coloured ? ValueColour(field.colour_column, value) : ""});
  }
  return rows;
}

Kept<DetailRows> RowAxis::KeptDetailsOf(KeptDetails& kept, std::shared_ptr<const void> table, std::size_t row,
                                        const TableRows& rows, const std::vector<DetailColumn>& columns) const {
  // These sources cover what Details reads: the table, the value lists, the labels and the
  // viewer's column set. The right to see the details is not among them, so callers must test it
  // first.
  const KeptDetails::Sources sources{std::move(table), value_lists_.Owner(), labels_.Owner(), page_.viewer.IsPublic()};
  return kept.Find(sources, row, [&] { return Details(rows.rows[row], columns); });
}

// Skips fields without a label just as Details does, so every label a detail row carries is
// listed. An empty Notes field is still listed, though its row is left out.
void RowAxis::ShowDetailsBy(const char* letter, const std::vector<DetailColumn>& columns) const {
  ShownHeadings& headings = page_.headings;
  headings.letter = letter;
  headings.labels = labels_;
  headings.label_order.clear();
  for (const DetailColumn& field : columns) {
    if (!labels_->page.slots[static_cast<std::size_t>(field.label)].empty())
      headings.label_order.push_back(field.label);
  }
}

void RowAxis::Heading(BlockCursor& at, const vb::Variant& value, RowsView view) const {
  static const std::string kNone;
  const CalendarContext& page = page_;
  const PageWriter& out = page.out;
  const CalendarLook& look = page.look;
  const vb::Variant& size = heading_size_;
  const std::string trimmed = vb::Trim(value.ToText());
  // The cell height, the name of the heading's details (optional; written once per page, shown by
  // the page's script), font, size, colour and value, each after a block from where `at` stands.
  const auto cell = [&](const std::string* detail, const vb::Variant& colour, const vb::Variant& shown) {
    at.Next();
    out.Markup(look.cell_height);
    if (detail != nullptr) {
      at.Next();
      out.Text(*detail);
    }
    at.Next();
    out.Markup(look.date_font);
    at.Next();
    out.Text(size);
    at.Next();
    out.Text(colour);
    at.Next();
    out.Text(shown);
    at.Next();
  };
  // A heading of details opens with a block, and one more for a short value, before its cell.
  const bool short_value = vb::Len(value.ToText()) < 5;
  if (kind_ == "event") {
    at.SkipTo("event heading");
    return cell(nullptr, vb::Variant(page.events.LookupColour(value)), value);
  }
  if (kind_ == "sign") {
    // Lookups use the trimmed value, while the cell shows it as stored.
    const vb::Variant colour(ValueColour(sign_colour_, vb::Variant(trimmed)));
    if (const auto found = items_->of_sign.find(vb::LCase(trimmed)); found != items_->of_sign.end()) {
      const std::string& login = items_->items[found->second].login;
      // Either the right 'S' or a non-empty login equal to one of the viewer's ids opens the
      // details. Without it the known item keeps its heading, with a blank details block.
      const bool may_see = page.viewer.rights9.find('S') != std::string::npos ||
                           (!login.empty() && (login == page.viewer.user_id || login == page.viewer.admin_id));
      Kept<DetailRows> kept =
          may_see ? KeptDetailsOf(kept_->ItemDetails(), items_.Owner(), found->second, items_->table, item_details_)
                  : Kept<DetailRows>();
      // Only details with rows are registered with the page. The empty text is static, so the
      // reference to it stays valid.
      const std::string& detail = kept && !kept->empty() ? page.headings.Refer(found->second, std::move(kept)) : kNone;
      at.JumpTo("sign heading");
      if (short_value) at.Next();
      at.SkipTo("sign cell");
      return cell(&detail, colour, value);
    }
    at.SkipTo("other sign heading");
    return cell(nullptr, colour, value);
  }
  if (kind_ == "queuenr") {
    at.SkipTo("queue heading");
    return cell(nullptr, vb::Variant(look.date_font_color.ToText()), value);
  }
  const bool month_view = view == RowsView::kMonth;
  // Only "reservation_name" gets this far, and for it the constructor has loaded the members.
  const auto& user_of_name = month_view ? members_->of_month_name : members_->of_day_name;
  if (const auto found = user_of_name.find(vb::LCase(trimmed)); found != user_of_name.end()) {
    const HeadingMembers::Member& user = members_->members[found->second];
    const bool may_see = page.viewer.rights6.find('S') != std::string::npos ||
                         (!user.login.empty() && user.login == page.viewer.admin_id) ||
                         (!page.viewer.user_name.empty() && user.display_name == page.viewer.user_name);
    Kept<DetailRows> kept = may_see ? KeptDetailsOf(kept_->MemberDetails(), members_.Owner(), found->second,
                                                    members_->table, member_details_)
                                    : Kept<DetailRows>();
    const std::string& detail = kept && !kept->empty() ? page.headings.Refer(found->second, std::move(kept)) : kNone;
    // The day view has no opening blocks for a known member and goes straight to the cell.
    if (month_view) {
      at.JumpTo("member heading");
      if (short_value) at.Next();
    }
    at.SkipTo("member cell");
    return cell(&detail, vb::Variant(look.date_font_color.ToText()), value);
  }
  at.SkipTo("other member heading");
  cell(nullptr, vb::Variant(look.date_font_color.ToText()), value);
}

}  // namespace pelko::calendar
