// src/calendar/own_entries.cpp: the marks of each owner's entries and of one viewer's.
#include "calendar/own_entries.h"

#include <string_view>

#include "calendar/calendar_context.h"
#include "calendar/calendar_data.h"
#include "calendar/viewer.h"

namespace pelko::calendar {
namespace {

// The mark of an entry: its kind and ID, with ":<series>" in a series.
std::string MarkOf(char kind, long long id, const std::string& series) {
  std::string mark(1, kind);
  mark += std::to_string(id);
  if (series != "0") {
    mark += ':';
    mark += series;
  }
  return mark;
}

// An owner's text: "" for Null (which no viewer's value is).
std::string OwnerText(const vb::Variant& owner) { return owner.IsNull() ? std::string() : owner.ToText(); }

void Append(std::string& marks, std::string_view more) {
  if (more.empty()) return;
  if (!marks.empty()) marks += ' ';
  marks += more;
}

}  // namespace

std::shared_ptr<const OwnEntries> OwnEntries::Of(const CalendarContext& page) {
  auto own = std::make_shared<OwnEntries>();
  for (const Reservation& reservation : page.reservations) {
    const std::string series = reservation.recurr_ref_id.IsNull() ? "0" : page.Facts(reservation).Series();
    std::string mark = MarkOf('r', reservation.id, series);
    std::string login = OwnerText(reservation.login_id);
    if (!login.empty()) Append(own->by_login_[login], mark);
    if (std::string name = OwnerText(reservation.name); !name.empty()) {
      own->by_name_[std::move(name)].push_back({std::move(login), std::move(mark)});
    }
  }
  for (const Comment& comment : page.comments) {
    if (std::string login = OwnerText(comment.login_id); !login.empty()) {
      Append(own->by_login_[std::move(login)], MarkOf('c', comment.id, SeriesId(comment.recurr_ref_id)));
    }
  }
  return own;
}

// The owner tests of Viewer::ReservationRights and CommentRights: the login id is the viewer's
// Admin_ID or User_ID, or (a reservation) the name is his UserName; each entry once.
std::string OwnEntries::MarksOf(const Viewer& viewer) const {
  std::string marks;
  if (viewer.IsPublic()) return marks;
  const auto own_login = [&](const std::string& login) {
    return !login.empty() && (login == viewer.user_id || login == viewer.admin_id);
  };
  for (const std::string* login : {&viewer.user_id, &viewer.admin_id}) {
    if (login->empty() || (login == &viewer.admin_id && viewer.admin_id == viewer.user_id)) continue;
    if (const auto found = by_login_.find(*login); found != by_login_.end()) Append(marks, found->second);
  }
  if (viewer.user_name.empty()) return marks;
  if (const auto found = by_name_.find(viewer.user_name); found != by_name_.end()) {
    for (const NamedMark& named : found->second) {
      if (!own_login(named.login)) Append(marks, named.mark);
    }
  }
  return marks;
}

std::size_t OwnEntries::HeldBytes() const {
  // A node holds its pair and a bucket's pointer.
  std::size_t bytes = sizeof(OwnEntries) + (by_login_.bucket_count() + by_name_.bucket_count()) * sizeof(void*);
  for (const auto& [login, marks] : by_login_) bytes += 64 + login.capacity() + marks.capacity();
  for (const auto& [name, named] : by_name_) {
    bytes += 64 + name.capacity() + named.capacity() * sizeof(NamedMark);
    for (const NamedMark& mark : named) bytes += mark.login.capacity() + mark.mark.capacity();
  }
  return bytes;
}

}  // namespace pelko::calendar
