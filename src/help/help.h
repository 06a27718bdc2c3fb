// src/help/help.h: help.asp, the help window: the help text of one topic in the visitor's language.
//
// Page class `chelp` (ProgID Pelko.chelp). Open to anyone, signed in or not: it reads the skin,
// the language and the page's texts, writes one topic (help_topics.h), or the index of the topics
// when the request names none, and changes nothing.
// Layer: pages (Pelko), help.
#pragma once

#include "frame/frame.h"
#include "frame/page.h"
#include "help/help_topics.h"

namespace pelko {

class chelp : public Page {
 public:
  void Execchelp();

 private:
  void TopicWrite();
  void LanguageLinks();
  void TopicIndex();
  void TopicTitle(const help::HelpTopic& topic);

  Frame frame_;
};

}  // namespace pelko
