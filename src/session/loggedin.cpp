// src/session/loggedin.cpp: the execute method of loggedin.asp.
//
// The page opens no database. Its template's static text is block 0, which this host writes
// only when the page asks for it.
#include "session/loggedin.h"

namespace pelko {

void cloggedin::Execcloggedin() {
  frame_.LoginGuard();
  frame_.Blocks.Next();  // the whole page
}

}  // namespace pelko
