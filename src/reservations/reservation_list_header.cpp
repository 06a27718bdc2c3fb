// src/reservations/reservation_list_header.cpp: sort links, queue-mode labels and the queue bar.
#include "reservations/reservation_list_header.h"

#include <string_view>

namespace pelko::reservations {
namespace {

struct SortColumn {
  int label_text;
  std::string_view first_key;
  std::string_view second_key;
};
constexpr SortColumn kSortColumns[] = {
    {7, "Reservation_Name_Up", "Reservation_Name_Down"},
    {8, "Date_Start_Up", "Date_Start_Down"},
    {9, "Date_End_Up", "Date_End_Down"},
    {10, "Sign_Up", "Sign_Down"},
    {11, "Event_Up", "Event_Down"},
};
constexpr int kQueueBarText = 13;
// The words that name each column's two sort links after its caption.
constexpr int kSortDescendingText = 23;
constexpr int kSortAscendingText = 24;
constexpr int kFirstBarPosition = 2;
constexpr int kLastBarPosition = 10;

}  // namespace

void ListHeader::Write() {
  frame_.Blocks.Next("list head");
  if (state_.QueueMode()) {
    frame_.Blocks.JumpTo("queue labels");
    QueueLabels();
    QueueBar();
  } else {
    frame_.Blocks.Next();
    SortLinks();
  }
  frame_.Blocks.JumpTo("table body");
}

// The words that name the sort links, then ten links to the list itself, two per column; only the
// link of the current sort key carries the page number, the others their block's page.
void ListHeader::SortLinks() {
  const auto link = [&](std::string_view key) {
    if (state_.orderby == key) {
      frame_.Blocks.SkipTo("sort search");
      frame_.Out.Url(vb::Variant(state_.page));
    } else {
      frame_.Blocks.Next();
    }
    frame_.Blocks.Next();
    frame_.Out.Url(vb::Variant(state_.search_for));
    frame_.Blocks.Next();
    frame_.Out.Url(vb::Variant(state_.search_where));
  };
  frame_.Out.Markup(frame_.Name(kSortDescendingText));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Name(kSortAscendingText));
  frame_.Blocks.Next();
  for (const SortColumn& column : kSortColumns) {
    link(column.first_key);
    LabelFont();
    frame_.Out.Markup(frame_.Name(column.label_text));
    frame_.Blocks.Next();
    link(column.second_key);
    frame_.Blocks.Next();
  }
}

// block, Font, block, Font_Size, block, Font_Color, block: a label's font.
void ListHeader::LabelFont() {
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font"));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font_Size"));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font_Color"));
  frame_.Blocks.Next();
}

void ListHeader::QueueLabels() {
  for (const SortColumn& column : kSortColumns) {
    frame_.Out.Markup(frame_.Setting("Font"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font_Size"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font_Color"));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(column.label_text));
    frame_.Blocks.Next();
  }
}

// The bar of queue positions 2 to 10 over the listed reservations of every page.
void ListHeader::QueueBar() {
  const double maxqueuenr = highest_queue_.IsNull() ? 0.0 : vb::CDbl(highest_queue_);
  const vb::Variant& font_size = frame_.SettingValue("Font_Size");
  const double size = vb::IsNumeric(font_size) ? vb::CDbl(font_size) : 0.0;
  const vb::Variant label_size(size > 1 ? static_cast<long long>(size) - 1 : 1LL);

  const StoredMarkup dark = frame_.Setting("Dark_Cell_Color");
  frame_.Blocks.Next();
  frame_.Out.Markup(dark);
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font"));
  frame_.Blocks.Next();
  frame_.Out.Text(label_size);
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Setting("Font_Color"));
  frame_.Blocks.Next();
  frame_.Out.Markup(frame_.Text(kQueueBarText));
  frame_.Blocks.Next();
  frame_.Out.Markup(dark);
  frame_.Blocks.Next();
  for (int k = kFirstBarPosition; k <= kLastBarPosition; ++k) {
    if (maxqueuenr >= k) {
      frame_.Blocks.Next();
      frame_.Out.Markup(frame_.Setting("Font"));
      frame_.Blocks.Next();
      frame_.Out.Markup(frame_.Setting("Font_Color"));
      frame_.Blocks.Next();
    } else {
      frame_.Blocks.SkipTo("bar cell end");
    }
    frame_.Blocks.Next();
    frame_.Out.Markup(dark);
    frame_.Blocks.Next();
  }
}

}  // namespace pelko::reservations
