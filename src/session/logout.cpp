// src/session/logout.cpp: the execute method of logout.asp.
//
// Blocks (23): 0-5 language and texts, 6-9 around the cache headers and the sign-out, 10 title,
// 11 style, 12-21 the message, 22 closing.
#include "session/logout.h"

#include "session/message_run.h"
#include "session/session_reset.h"

namespace pelko {

void clogout::Execclogout() {
  frame_.DbConnect();
  frame_.SkinSelect();
  frame_.UrlPrefix();
  // The texts are loaded before the sign-out: the page speaks the language the session had.
  frame_.LanguagePick();
  frame_.TextLoad();
  frame_.Blocks.Next("cache headers");
  frame_.NoCacheHeaders();
  frame_.Blocks.Next();
  frame_.Blocks.Next();
  // The page speaks the language of the session it ends.
  frame_.DocumentStart();
  frame_.Blocks.Next("sign-out");
  SignOutReset();
  Session().Abandon();
  frame_.TitleWrite();
  frame_.StyleSheet();
  WriteThreeTextMessage(frame_);
  frame_.CloseResources();
}

}  // namespace pelko
