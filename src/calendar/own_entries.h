// src/calendar/own_entries.h: the marks of a viewer's own entries, written apart from a view
// that every member of his group shares.
//
// A member may change and delete his own reservations and comments whatever his group's letters.
// A view shared by the members of a group (Viewer::marks_apart) writes each entry with the letters
// of someone else's, and the page's state carries the entries of the member who asks
// (`data-own`: "r<id>" for a reservation, "c<id>" for a comment, each with ":<series id>" when in
// a series), written per request; site/scripts/calendar.js gives them both letters. OwnEntries
// holds the marks of every owner of the view's entries, by login id and by reservation name (the
// owner tests of Viewer::ReservationRights and CommentRights), kept with the view's answer, so a
// kept view writes its reader's marks without reading its rows. Layer: calendar pages (Pelko).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/kept_answers.h"

namespace pelko::calendar {

struct CalendarContext;
struct Viewer;

class OwnEntries : public KeptAnswerExtra {
 public:
  // The owners of the page's reservations and comments, with the marks of their entries.
  static std::shared_ptr<const OwnEntries> Of(const CalendarContext& page);
  // The marks of `viewer`'s own entries, separated by spaces ("" for the public account).
  std::string MarksOf(const Viewer& viewer) const;
  std::size_t HeldBytes() const override;

 private:
  // A reservation's mark by its name, with its login id (a viewer of that id has it already).
  struct NamedMark {
    std::string login;
    std::string mark;
  };
  std::unordered_map<std::string, std::string> by_login_;  // the marks, separated by spaces
  std::unordered_map<std::string, std::vector<NamedMark>> by_name_;
};

}  // namespace pelko::calendar
