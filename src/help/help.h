// src/help/help.h: help.asp, the help window: the help text of one topic in the visitor's language.
//
// Page class `chelp` (ProgID Pelko.chelp). Open to anyone, signed in or not: it reads the skin,
// the language and the page's texts, writes one topic (help_topics.h) and changes nothing.
// Layer: pages (Pelko), help.
#pragma once

#include "frame/frame.h"
#include "frame/page.h"

namespace pelko {

class chelp : public Page {
 public:
  void Execchelp();

 private:
  void TopicWrite();

  Frame frame_;
};

}  // namespace pelko
