// src/help/help.cpp: the execute method of help.asp.
//
// Blocks (41): the head's, "topic" before the topic, a block of its own for some topics (named
// as the topic table names it), "language" the language topic (around the link key of each of
// its five flag links), "index" the index of the topics (its heading, "index group" a group's
// heading and list, "index topic" a topic's link), "end of topic" (up to the close button's name), "end" after the
// skin's closing.
#include "help/help.h"

#include "help/help_topics.h"
#include "frame/stored_text.h"

namespace pelko {
namespace {

// The menu text that names the language chooser (menu item 15), the language topic's link.
constexpr int kLanguageMenuText = 31;
// The language topic's block and the number of flag links that follow it, each choosing its
// language with the session's link key.
constexpr std::string_view kLanguageTopic = "language";
constexpr int kLanguageLinks = 5;
// The name of the button that closes the help window.
constexpr int kCloseText = 119;

}  // namespace

void chelp::Execchelp() {
  frame_.DbConnect();
  frame_.SkinSelect();
  frame_.DocumentStart();
  frame_.LanguagePick();
  frame_.TextLoad();
  frame_.StyleSheet();
  frame_.TitleWrite();
  frame_.Blocks.Next("topic");
  TopicWrite();
  frame_.Blocks.JumpTo("end of topic");
  frame_.Out.Markup(frame_.Name(kCloseText).AsText());  // the close button's name
  frame_.Blocks.Next();
  frame_.TextClose();
  frame_.SkinClose();
  frame_.Blocks.Next("end");
  frame_.SessionLog();
  frame_.DbClose();
}

// The topic the request names; a request that names none (no ID, or an empty one) gets the index.
void chelp::TopicWrite() {
  const std::string key = Frame::RequestValue("ID").ToText();
  if (key.empty()) return TopicIndex();
  const std::optional<help::HelpTopic> topic = help::FindTopic(key);
  if (!topic) return;
  if (topic->text != 0) frame_.Out.Markup(frame_.Text(topic->text));
  if (!topic->block.empty()) frame_.Blocks.JumpTo(topic->block);
  if (topic->block == kLanguageTopic) LanguageLinks();
}

// The language topic's flags choose their language as the chooser's do: each link carries the
// session's link key.
void chelp::LanguageLinks() {
  for (int link = 0; link < kLanguageLinks; ++link) {
    frame_.LinkKeyQuery();
    frame_.Blocks.Next();
  }
}

// Every topic as a link to its help, in the session's language, by group: each link shows the
// title its help text opens with.
void chelp::TopicIndex() {
  frame_.Blocks.JumpTo("index");
  frame_.Out.Markup(frame_.Text(help::kIndexHeading));
  frame_.Blocks.Next();
  for (const help::HelpGroup& group : help::TopicGroups()) {
    BlockCursor pass = frame_.Blocks.Pass();
    pass.Next("index group");
    frame_.Out.Markup(frame_.Text(group.heading));
    pass.Next();
    for (const help::HelpTopic& topic : group.topics) {
      BlockCursor link = pass.Pass();
      link.Next("index topic");
      frame_.Out.Url(topic.key);
      link.Next();
      TopicTitle(topic);
      link.Next();
    }
    pass.SkipTo("index group end");
    pass.Next();
  }
  frame_.Blocks.SkipTo("index end");
  frame_.Blocks.Next();
}

// The title in bold that the topic's help text opens with; the language topic's is the menu's
// name for the chooser. A text that opens otherwise shows the topic's key.
void chelp::TopicTitle(const help::HelpTopic& topic) {
  const StoredMarkup title =
      topic.text != 0 ? frame_.Text(topic.text).LeadingBold() : frame_.MenuTexts.Markup(kLanguageMenuText);
  if (!title.empty()) return frame_.Out.Markup(title);
  frame_.Out.Text(ReplaceAll(topic.key, "_", " "));
}

}  // namespace pelko
