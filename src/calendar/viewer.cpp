// src/calendar/viewer.cpp: visibility and rights of the calendar's viewer.
#include "calendar/viewer.h"

namespace pelko::calendar {
namespace {

bool HasLetter(const std::string& rights, char letter) { return rights.find(letter) != std::string::npos; }

// Calls `use` with the text of a value: a text's own, without a copy (a page asks this of every
// reservation it shows).
template <class Use>
bool WithText(const vb::Variant& value, const Use& use) {
  if (value.IsText()) return use(value.TextValue());
  return use(value.ToText());
}

}  // namespace

const std::string& Viewer::RightsOf(Part part) const {
  switch (part) {
    case Part::kName: return rights6;
    case Part::kItem: return rights9;
    case Part::kEvent: return rights4;
  }
  // Reached when part holds a value outside the three enumerators; the name's rights then apply,
  // as the name's list does in ListOf.
  return rights6;
}

const std::string& Viewer::ListOf(Part part) const {
  switch (part) {
    case Part::kName: return users_list;
    case Part::kItem: return items_list;
    case Part::kEvent: return events_list;
  }
  return users_list;
}

bool Viewer::SharesPage() const {
  return IsPublic() ||
         (HasLetter(rights4, 'S') && HasLetter(rights6, 'S') && HasLetter(rights9, 'S') && HasLetter(rights16, 'S'));
}

// Either an "S" for the part or a non-empty admin_id lifts the filter.
bool Viewer::Filters(Part part) const { return !HasLetter(RightsOf(part), 'S') && admin_id.empty(); }

bool Viewer::IsOwnName(const vb::Variant& reservation_name) const {
  // Without the test for an empty user_name, a reservation with an empty name would count as the
  // viewer's own.
  if (reservation_name.IsNull() || user_name.empty()) return false;
  return WithText(reservation_name, [this](const std::string& name) { return name == user_name; });
}

bool Viewer::IsOwnLogin(const vb::Variant& login_id) const {
  return WithText(login_id, [this](const std::string& login) {
    // An empty login is ruled out first, since admin_id or user_id may be empty too and would
    // equal it.
    return !login.empty() && (login == admin_id || login == user_id);
  });
}

bool Viewer::Sees(Part part, const vb::Variant& value, const vb::Variant& reservation_name) const {
  const std::string& list = ListOf(part);
  // The commas around the value make it match whole entries: in ",12,34," the value 12 is found as
  // ",12,", while 2 is not, as ",2," does not occur. An empty list grants nothing here and leaves
  // the decision to the rights below.
  if (!list.empty() && list.find("," + value.ToText() + ",") != std::string::npos) return true;
  return HasLetter(RightsOf(part), 'S') || !admin_id.empty() || IsOwnName(reservation_name);
}

bool Viewer::IsOpen(const vb::Variant& reservation_name) const {
  if (!reservation_name.IsNull() && !users_list.empty() &&
      users_list.find("," + reservation_name.ToText() + ",") != std::string::npos)
    return true;
  // One "S" among the three strings is enough here, whereas SharesPage asks for all of them and
  // rights16 as well.
  return HasLetter(rights4, 'S') || HasLetter(rights6, 'S') || HasLetter(rights9, 'S') || !admin_id.empty() ||
         IsOwnName(reservation_name);
}

std::string Viewer::ReservationRights(const vb::Variant& login_id, const vb::Variant& reservation_name) const {
  if (IsPublic()) return {};
  // With marks_apart set, own stays false even for the viewer's entries, so the letters come from
  // rights2 alone.
  const bool own = !marks_apart && (IsOwnLogin(login_id) || IsOwnName(reservation_name));
  std::string letters;
  if (own || HasLetter(rights2, 'U')) letters += 'U';
  if (own || HasLetter(rights2, 'D')) letters += 'D';
  return letters;
}

std::string Viewer::CommentRights(const vb::Variant& login_id) const {
  if (IsPublic()) return {};
  // Comments are matched by login alone; there is no name to compare as in ReservationRights.
  const bool own = !marks_apart && IsOwnLogin(login_id);
  std::string letters;
  if (own || HasLetter(rights2, 'U')) letters += 'U';
  if (own || HasLetter(rights2, 'D')) letters += 'D';
  return letters;
}

}  // namespace pelko::calendar
