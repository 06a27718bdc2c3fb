// src/mail/informed_users.cpp: the two queries of the informed users.
#include "mail/informed_users.h"

#include "frame/frame.h"
#include "frame/session_names.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/vb/strings.h"

namespace pelko::mail {

// Finds who is to be told of the actor's change, in two stages: the actor's own row must name the
// session's category before the other users are searched for it. An empty category is written back
// to the session as "nobody", which ends the call before either query runs.
InformedUsers InformedUsersBcc(db::Connection& connection) {
  const std::string actor = Frame::AdminThenUserId();
  if (Frame::SessionValue(session_names::kInformOthersAbout).ToText().empty()) {
    Frame::SetSessionValue(session_names::kInformOthersAbout, vb::Variant("nobody"));
  }
  const std::string category = Frame::SessionValue(session_names::kInformOthersAbout).ToText();

  InformedUsers informed;
  if (category == "nobody") return informed;
  db::Recordset actor_row =
      connection.Execute("SELECT Login_Id FROM Users WHERE Login_Id = ? AND InStr(InformOthersAbout, ?) > 0", actor,
                         category);
  const bool subscribed = !actor_row.Eof();
  actor_row.Close();
  if (!subscribed) return informed;

  db::Recordset users =
      connection.Execute("SELECT Email_1, Email_2 FROM Users WHERE InStr(InformMeAbout, ?) > 0 AND Login_Id <> ?",
                         category, actor);
  while (!users.Eof()) {
    for (const char* column : {"Email_1", "Email_2"}) {
      const std::string address = users.Field(column).ToText();
      // "a@b" has three characters and is passed over, while "a@bc" is taken.
      if (address.find('@') == std::string::npos || vb::Len(address) <= 3) continue;
      const std::string clean = vb::LCase(TrimBlanks(address));
      // Both members grow together because the CDONTS way appends the text to its Bcc, whereas the
      // SMTP queue way adds the addresses singly.
      informed.list += clean + ", ";
      informed.addresses.push_back(clean);
    }
    users.MoveNext();
  }
  users.Close();
  return informed;
}

}  // namespace pelko::mail
