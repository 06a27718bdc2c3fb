// src/help/help.cpp: the execute method of help.asp.
//
// Blocks (26): 0-5 language and texts, 6 style, 7 title, 8 before the topic, 9-22 the blocks of
// some topics, 23 the language topic, 24 after the topic, 25 after the closing of the skin.
#include "help/help.h"

#include "help/help_topics.h"

namespace pelko {

void chelp::Execchelp() {
  frame_.DbConnect();
  frame_.SkinSelect();
  frame_.LanguagePick();
  frame_.TextLoad();
  frame_.StyleSheet();
  frame_.TitleWrite();
  frame_.Blocks.Next(8);
  TopicWrite();
  frame_.Blocks.JumpTo(24);
  frame_.TextClose();
  frame_.SkinClose();
  frame_.Blocks.Next(25);
  frame_.SessionLog();
  frame_.DbClose();
}

void chelp::TopicWrite() {
  const std::optional<help::HelpTopic> topic = help::FindTopic(Frame::RequestValue("ID").ToText());
  if (!topic) return;
  if (topic->text != 0) frame_.Out.Markup(frame_.Text(topic->text));
  if (topic->block != 0) frame_.Blocks.JumpTo(topic->block);
}

}  // namespace pelko
