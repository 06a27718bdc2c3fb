// src/mail/informed_users.h: `InformedUsersBcc`, the users who asked to hear of the actor's changes.
//
// When the actor's own Users row lists the change's category in InformOthersAbout, every other
// user whose InformMeAbout lists it is informed through Email_1 and Email_2 (those holding "@"
// and longer than 3 characters), lower-cased, each followed by ", ". Layer: mail subsystem (Pelko).
#pragma once

#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace pelko::mail {

struct InformedUsers {
  std::string list;                    // "a@x, b@y, " ("" when nobody is informed)
  std::vector<std::string> addresses;  // the same addresses, one each, in order
};

// Reads the session's actor (Admin_Id, else User_Id) and category (InformOthersAbout, which
// becomes "nobody" when empty); the actor id and the category are bound values.
InformedUsers InformedUsersBcc(db::Connection& connection);

}  // namespace pelko::mail
