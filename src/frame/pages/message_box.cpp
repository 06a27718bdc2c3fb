// src/frame/pages/message_box.cpp: the message pages' body between the frame's opening and closing.
//
// Opening without rights lookup or menu, the message box (the skin's menu colour, font and size
// around page texts; for view_denied and delete_denied kept with the head: Frame::KeptBodyPage),
// then the frame's closing. Layer: frame (Pelko), message pages.
#include "frame/pages/message_box.h"

#include "frame/stored_text.h"

namespace pelko {
namespace {

void BoxStart(Frame& frame) {
  frame.Out.Markup(frame.Setting("Menu_Color"));
  frame.FontRun();
}

}  // namespace

BackLink BackLinkFor(const Frame& frame, std::string_view what) {
  struct Row {
    std::string_view what;
    int text;
    std::string_view target;
  };
  static constexpr Row kRows[] = {
      {"reservation", 2, "reservation_view.asp"}, {"event", 3, "event_view.asp"}, {"user", 4, "user_main.asp"},
      {"aircraft", 5, "item_view.asp"},           {"comment", 6, kHistoryBack},
  };
  BackLink link;
  const std::string trimmed = TrimBlanks(what);
  for (const Row& row : kRows) {
    if (trimmed == row.what) {
      link.label = frame.Text(row.text);
      link.target = row.target;
    }
  }
  return link;
}

void RunMessagePage(Frame& frame) {
  // The message box, of the skin's values and page texts alone, is kept with the head.
  frame.KeptBodyPage([&frame] {
    // Blocks 12 to 21 with the skin's values and page texts 1 to 3.
    frame.Blocks.Next();
    BoxStart(frame);
    frame.Out.Markup(frame.Text(1));
    frame.FontRun();
    frame.Out.Markup(frame.Text(2));
    frame.FontRun();
    frame.Out.Markup(frame.Text(3));
  });
}

void RunRecordNotFoundPage(Frame& frame) {
  frame.OpeningWithoutRights();
  frame.Blocks.Next();
  const BackLink link = BackLinkFor(frame, Frame::RequestValue("what").ToText());
  frame.Blocks.Next();
  BoxStart(frame);
  frame.Out.Markup(frame.Text(1));
  frame.FontRun();
  frame.Out.Markup(link.label);  // a page text
  frame.Blocks.Next();
  frame.Out.Text(link.target);  // one of the page's fixed addresses
  frame.FontRun();
  frame.Out.Markup(frame.Text(7));
  frame.Closing();
}

}  // namespace pelko
