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
constexpr int kFirstBarPosition = 2;
constexpr int kLastBarPosition = 10;

}  // namespace

void ListHeader::Write() {
  frame_.Blocks.Next(203);
  if (state_.QueueMode()) {
    frame_.Blocks.JumpTo(265);
    QueueLabels();
    QueueBar();
  } else {
    frame_.Blocks.Next(204);
    SortLinks();
  }
  frame_.Blocks.JumpTo(338);
}

// Ten links to the list itself, two per column; only the link of the current sort key carries the
// page number, the others their block's page.
void ListHeader::SortLinks() {
  const auto link = [&](std::string_view key, int page_block) {
    if (state_.orderby == key) {
      frame_.Blocks.Skip(1);
      frame_.Out.Url(vb::Variant(state_.page));
    } else {
      frame_.Blocks.Next(page_block);
    }
    frame_.Blocks.Next(page_block + 1);
    frame_.Out.Url(vb::Variant(state_.search_for));
    frame_.Blocks.Next(page_block + 2);
    frame_.Out.Url(vb::Variant(state_.search_where));
  };
  int first = 205;
  for (const SortColumn& column : kSortColumns) {
    link(column.first_key, first);
    LabelFont(first + 3);
    frame_.Out.Markup(frame_.Text(column.label_text));
    frame_.Blocks.Next(first + 7);
    link(column.second_key, first + 8);
    frame_.Blocks.Next(first + 11);
    first += 12;
  }
}

// block `first`, Font, block, Font_Size, block, Font_Color, block: a label's font.
void ListHeader::LabelFont(int first) {
  frame_.Blocks.Next(first);
  frame_.Out.Markup(frame_.Setting("Font"));
  frame_.Blocks.Next(first + 1);
  frame_.Out.Markup(frame_.Setting("Font_Size"));
  frame_.Blocks.Next(first + 2);
  frame_.Out.Markup(frame_.Setting("Font_Color"));
  frame_.Blocks.Next(first + 3);
}

void ListHeader::QueueLabels() {
  int block = 266;
  for (const SortColumn& column : kSortColumns) {
    frame_.Out.Markup(frame_.Setting("Font"));
    frame_.Blocks.Next(block);
    frame_.Out.Markup(frame_.Setting("Font_Size"));
    frame_.Blocks.Next(block + 1);
    frame_.Out.Markup(frame_.Setting("Font_Color"));
    frame_.Blocks.Next(block + 2);
    frame_.Out.Markup(frame_.Text(column.label_text));
    frame_.Blocks.Next(block + 3);
    block += 4;
  }
}

// The bar of queue positions 2 to 10 over the listed reservations of every page.
void ListHeader::QueueBar() {
  const double maxqueuenr = highest_queue_.IsNull() ? 0.0 : vb::CDbl(highest_queue_);
  const vb::Variant& font_size = frame_.SettingValue("Font_Size");
  const double size = vb::IsNumeric(font_size) ? vb::CDbl(font_size) : 0.0;
  const vb::Variant label_size(size > 1 ? static_cast<long long>(size) - 1 : 1LL);

  const StoredMarkup dark = frame_.Setting("Dark_Cell_Color");
  frame_.Blocks.Next(286);
  frame_.Out.Markup(dark);
  frame_.Blocks.Next(287);
  frame_.Out.Markup(frame_.Setting("Font"));
  frame_.Blocks.Next(288);
  frame_.Out.Text(label_size);
  frame_.Blocks.Next(289);
  frame_.Out.Markup(frame_.Setting("Font_Color"));
  frame_.Blocks.Next(290);
  frame_.Out.Markup(frame_.Text(kQueueBarText));
  frame_.Blocks.Next(291);
  frame_.Out.Markup(dark);
  frame_.Blocks.Next(292);
  for (int k = kFirstBarPosition; k <= kLastBarPosition; ++k) {
    const int first = 293 + 5 * (k - kFirstBarPosition);
    if (maxqueuenr >= k) {
      frame_.Blocks.Next(first);
      frame_.Out.Markup(frame_.Setting("Font"));
      frame_.Blocks.Next(first + 1);
      frame_.Out.Markup(frame_.Setting("Font_Color"));
      frame_.Blocks.Next(first + 2);
    } else {
      frame_.Blocks.Skip(3);
    }
    frame_.Blocks.Next(first + 3);
    frame_.Out.Markup(dark);
    frame_.Blocks.Next(first + 4);
  }
}

}  // namespace pelko::reservations
