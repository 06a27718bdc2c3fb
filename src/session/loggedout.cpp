// src/session/loggedout.cpp: the execute method of loggedout.asp.
//
// Blocks (19): 0-5 language and texts, 6 title, 7 style, 8-17 the message, 18 closing.
#include "session/loggedout.h"

#include "frame/session_names.h"
#include "session/message_run.h"

namespace pelko {

void cloggedout::Execcloggedout() {
  frame_.DbConnect();
  frame_.SkinSelect();
  frame_.UrlPrefix();
  frame_.LanguagePick();
  frame_.TextLoad();
  Frame::SetSessionValue(session_names::kIsLoggedIn, vb::Variant(false));
  frame_.DocumentStart();
  frame_.TitleWrite();
  frame_.StyleSheet();
  WriteThreeTextMessage(frame_);
  frame_.CloseResources();
}

}  // namespace pelko
