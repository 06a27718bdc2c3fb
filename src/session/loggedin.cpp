// src/session/loggedin.cpp: the execute method of loggedin.asp.
//
// The page opens no database. Its template's static text is the document's start and the rest of
// the page, which this host writes only when the page asks for it.
#include "session/loggedin.h"

namespace pelko {

void cloggedin::Execcloggedin() {
  frame_.LoginGuard();
  frame_.DocumentStart(kLanguages.front());  // the page's text is English
  frame_.Blocks.Next();                      // the rest of the page
}

}  // namespace pelko
