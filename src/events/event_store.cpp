// src/events/event_store.cpp: checking a posted event, updating and deleting events.
#include "events/event_store.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "events/event_form.h"
#include "frame/group_lists.h"
#include "frame/frame.h"
#include "frame/stored_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/value/ascii.h"
#include "platform/vb/dates.h"
#include "platform/vb/strings.h"
#include "reservations/queue_upkeep.h"

namespace pelko::events {
namespace {

// The names of a comma list, without blanks and empty entries.
std::set<std::string> GroupSet(std::string_view list) {
  std::set<std::string> groups;
  const std::string text = GroupListForm(list);
  for (std::size_t start = 0; start <= text.size();) {
    // Without a further comma the entry runs to the text's end and the next start lies past it,
    // which ends the loop. In "A,,B" the second entry has comma == start and is dropped.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) groups.insert(text.substr(start, comma - start));
    start = comma + 1;
  }
  return groups;
}

// The groups that the form ticks for a stored Disabled list, as their boxes post them.
std::set<std::string> TickedGroups(db::Connection& connection, std::string_view disabled) {
  std::set<std::string> ticked;
  db::Recordset groups = connection.Execute("SELECT UserGroup FROM Group_Rights WHERE UserGroup <> ''");
  for (; !groups.Eof(); groups.MoveNext()) {
    const std::string group = TrimBlanks(groups.Field(0).ToText());
    // The name takes the same form as the posted list, so that the two sets can compare equal. A
    // name in the stored list whose group is no longer in Group_Rights never enters, so it cannot
    // make an unchanged form look changed.
    if (GroupExcluded(disabled, group)) ticked.insert(GroupListForm(group));
  }
  return ticked;
}

// Another event than `id` whose name reads as `name` (vb::SameName: letter case and the
// characters that show nothing aside).
bool NameOfAnother(db::Connection& connection, std::string_view name, long long id) {
  // Leaving out `id` lets an event keep its own name on an update. DeleteEvent calls this after
  // its row is gone, where the ID condition excludes nothing more.
  return connection.Execute("SELECT count(*) FROM Events WHERE NameKey(Event) = ? AND ID <> ?", vb::NameKey(name), id)
             .Field(0)
             .LongValue() > 0;
}

// Settles the colour in three steps: a field that was not posted keeps the stored one, a mere
// respelling of the stored one keeps it too, and anything else must be empty or offered by the
// list.
EventFault PostedColour(db::Connection& connection, const std::string& kept, std::string& stored) {
  const vb::Variant posted = Frame::RequestValue("Event_Color");
  if (posted.IsEmpty()) {
    stored = kept;
    return EventFault::kNone;
  }
  std::string colour;
  // This comes before the test against the list, so an event whose stored colour is no longer
  // offered can still be saved. With "#ff0000" stored, a posted "#FF0000" leaves the lower-case
  // spelling in the row.
  if (CutColour(posted.ToText(), colour) &&
      platform::AsciiLower(colour) == platform::AsciiLower(vb::WithoutSpaces(kept))) {
    stored = kept;
    return EventFault::kNone;
  }
  // A colour cut to "" passes without a look at the list and clears the stored one.
  if (!CutColour(posted.ToText(), colour) || (!colour.empty() && !ColourOffered(connection, colour))) {
    return EventFault::kUnknownColour;
  }
  stored = colour;
  return EventFault::kNone;
}

std::string PostedGroups(db::Connection& connection, const std::string& kept) {
  const vb::Variant posted = Frame::RequestValue("Disable_Event");
  // A browser posts nothing for boxes left unticked, so Disable_Event alone cannot tell an emptied
  // list from a form without one. When the second field is there, an absent list means that no
  // group is excluded.
  if (posted.IsEmpty() && Frame::RequestValue("Disable_Event_Shown").IsEmpty()) return kept;
  const std::string groups = GroupListForm(posted.ToText());
  // Compared as sets, the order and repetition of names do not count, and the stored text stays
  // byte for byte when the ticks are unchanged.
  return GroupSet(groups) == TickedGroups(connection, kept) ? kept : groups;
}

}  // namespace

bool CutColour(std::string_view posted, std::string& colour) {
  const std::string text = vb::WithoutSpaces(posted);
  colour.clear();
  // The length is tested before the "#" is looked for, so a short text is no colour rather than a
  // fault: "#F00" gives "" and true.
  if (text.size() < 5) return true;
  const std::size_t hash = text.find('#');
  if (hash == std::string::npos) return false;
  // Text after the seventh character is dropped: "#FF 00 00 x" loses its blanks and gives
  // "#FF0000". The digits themselves are not checked here.
  colour = text.substr(hash, 7);
  return true;
}

// The checks stop at the first fault, and `stored` is filled as they go: after a fault its name is
// already overwritten while the later values may be unset, so it is usable only on kNone.
EventFault PostedEvent(db::Connection& connection, long long id, const EventValues& kept, EventValues& stored) {
  stored.name = vb::VisibleName(Frame::RequestValue("Event").ToText());  // stored as it reads
  if (vb::IsBlank(stored.name)) return EventFault::kEmptyName;
  if (NameOfAnother(connection, stored.name, id)) return EventFault::kNameTaken;
  if (const EventFault fault = PostedColour(connection, kept.colour, stored.colour); fault != EventFault::kNone) {
    return fault;
  }
  stored.disabled = PostedGroups(connection, kept.disabled);
  return EventFault::kNone;
}

void UpdateEvent(db::Connection& connection, long long id, const EventValues& values, const std::string& login_id,
                 const std::string& kept_name, bool rename_reservations) {
  db::Transaction transaction = connection.BeginTransaction();
  connection.Execute("UPDATE Events SET Event = ?, Color = ?, Disabled = ?, Login_Id = ?, Update_Date = ? WHERE ID = ?",
                     values.name, values.colour, values.disabled, login_id, vb::Now(), id);
  // The row already carries the new name here, which does not disturb the check, as NameOfAnother
  // leaves `id` out. The names are compared exactly, so a change of letter case alone is carried
  // into the reservations too.
  if (rename_reservations && values.name != kept_name && !vb::IsBlank(kept_name) &&
      !NameOfAnother(connection, TrimBlanks(kept_name), id)) {
    CarryIntoReservations(connection, BookedName::kEvent, TrimBlanks(kept_name), values.name, vb::Now());
  }
  transaction.Commit();
}

int EnsureStoredEventNames(db::Connection& connection) {
  return RewriteBookedNames(connection, "event name", "Events", "Event", BookedName::kEvent);
}

std::vector<long long> DeleteEvent(db::Connection& connection, long long id, bool delete_reservations,
                                   std::string_view actor_name) {
  // Reservations are tied to the event by its name, so the name has to be read before the row
  // goes.
  db::Recordset row = connection.Execute("SELECT Event FROM Events WHERE ID = ?", id);
  if (row.Eof()) return {};
  const std::string name = TrimBlanks(row.Field(0).ToText());
  row.Close();
  connection.Execute("DELETE FROM Events WHERE ID = ?", id);
  if (!delete_reservations || name.empty() || NameOfAnother(connection, name, id)) return {};
  // One list of parameters serves both statements below, so they share a single "now" and select
  // by the same limit.
  const std::vector<vb::Variant> future = {vb::Variant(name), vb::Variant(vb::Now())};
  // The items must be collected while the reservations still exist; after the DELETE the condition
  // would find none of them.
  const auto upkeep = reservations::QueueUpkeep::Before(
      connection, reservations::ItemsOfReservations(connection, "Event = ? AND Date_Start > ?", future));
  connection.ExecuteWith("DELETE FROM Reservations WHERE Event = ? AND Date_Start > ?", future);
  return upkeep.Settle(connection, actor_name);
}

}  // namespace pelko::events
