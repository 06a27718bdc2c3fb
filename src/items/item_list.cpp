// src/items/item_list.cpp: the title, search form, headers, rows and page links of the item list.
#include "items/item_list.h"

#include <array>
#include <map>
#include <utility>

#include "frame/frame.h"
#include "frame/menu_items.h"
#include "frame/stored_text.h"
#include "items/list_paging.h"
#include "platform/db/connection.h"
#include "reservations/form_choices.h"

namespace pelko::items {
namespace {

constexpr std::array<SortKey, 8> kSortKeys = {{
    {"Sign_Up", " ORDER BY Sign COLLATE READER DESC, ID DESC"},
    {"Sign_Down", " ORDER BY Sign COLLATE READER, ID"},
    {"Type_Up", " ORDER BY Type COLLATE READER DESC, ID DESC"},
    {"Type_Down", " ORDER BY Type COLLATE READER, ID"},
    {"In_Duty_Up", " ORDER BY In_Duty COLLATE READER DESC, ID DESC"},
    {"In_Duty_Down", " ORDER BY In_Duty COLLATE READER, ID"},
    {"Class_Up", " ORDER BY Class COLLATE READER DESC, ID DESC"},
    {"Class_Down", " ORDER BY Class COLLATE READER, ID"},
}};
constexpr std::string_view kDefaultKey = "Sign_Down";
// The words that name a column's two sort links after its caption ("sort descending").
constexpr int kSortDescendingText = 20;
constexpr int kSortAscendingText = 21;

// The shown columns, their caption (page text), their two sort keys, and the names of their
// header cell's and row cell's first blocks.
struct ListColumn {
  std::string_view column;
  int caption;
  std::string_view descending_key;
  std::string_view ascending_key;
  std::string_view header_block;
  std::string_view cell_block;
};
constexpr std::array<ListColumn, 4> kColumns = {{
    {"Sign", 7, "Sign_Up", "Sign_Down", "Sign head", "Sign cell"},
    {"Type", 8, "Type_Up", "Type_Down", "Type head", "Type cell"},
    {"Class", 9, "Class_Up", "Class_Down", "Class head", "Class cell"},
    {"In_Duty", 10, "In_Duty_Up", "In_Duty_Down", "In_Duty head", "In_Duty cell"},
}};
constexpr std::array<std::string_view, 4> kOffered = {"Sign", "Type", "Class", "In_Duty"};
constexpr std::array<std::string_view, 15> kAllSearched = {
    "Sign",      "Immatriculation", "Type",   "Seats",  "Class",  "Oxygen", "GPS",   "Engine",
    "Insurance", "In_Duty",         "Misc_1", "Misc_2", "Misc_3", "Misc_4", "Notes",
};

class ListWriter {
 public:
  ListWriter(Frame& frame, const ItemListState& state)
      : frame_(frame), state_(state), key_(PickSortKey(kSortKeys, state.orderby, kDefaultKey)) {}

  void Write() {
    Title();
    SearchForm();
    ListPage list = Open();
    if (list.record_count > 0) {
      Header();
      Rows(list);
      PageLinks(list);
    } else {
      frame_.Blocks.SkipTo("empty list");
      EmptyMessage();
    }
    list.rows.Close();
    frame_.Blocks.JumpTo("list end");
  }

 private:
  void Value(const vb::Variant& value) { frame_.Out.Text(value); }
  // The skin's font face and size, each followed by its block.
  void Font(BlockCursor& blocks) {
    frame_.Out.Markup(frame_.Setting("Font"));
    blocks.Next();
    frame_.Out.Markup(frame_.Setting("Font_Size"));
    blocks.Next();
  }
  void Font() { Font(frame_.Blocks); }

  void Title() {
    const bool changes = frame_.RightHolds(menu_items::kItems, "U") || frame_.RightHolds(menu_items::kItems, "D");
    frame_.Blocks.Next();
    Value(frame_.SettingValue("Menu_Color"));
    frame_.Blocks.Next();
    Font();
    frame_.Out.Markup(frame_.Text(1));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Text(changes ? 2 : 3));
    frame_.Blocks.Next();
  }

  void SearchForm() {
    frame_.Blocks.Next();
    Value(frame_.SettingValue("Bright_Cell_Color"));
    frame_.Blocks.Next();
    Font();
    Value(frame_.SettingValue("Font_Color"));
    frame_.Blocks.Next();
    Value(key_.key);
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(4));
    frame_.Blocks.Next();
    Value(state_.search_for);
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(5));
    Choice("All", 6, false);
    for (const ListColumn& column : kColumns) Choice(column.column, column.caption, true);
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(4).WithoutColons().AsText());  // the search button's aria-label
    frame_.Blocks.Next();
  }

  // One choice of the column list: its chosen mark when it is the requested column.
  void Choice(std::string_view value, int caption, bool without_colon) {
    frame_.Blocks.Next();
    if (state_.search_where == value) frame_.Blocks.Next("selected");
    frame_.Blocks.JumpTo("choice text");
    frame_.Out.Markup(without_colon ? frame_.Text(caption).WithoutColons() : frame_.Text(caption));
  }

  ListPage Open() {
    SqlCondition where = frame_.OwnerRule(menu_items::kItems, "S", "Login_Id");
    if (!state_.search_for.empty()) {
      SqlCondition search = SearchCondition(state_.search_where, state_.search_for, kOffered, kAllSearched);
      search.text += " AND " + where.text;
      search.parameters.insert(search.parameters.end(), where.parameters.begin(), where.parameters.end());
      where = std::move(search);
    }
    return OpenListPage(frame_.Connection(), "Aircrafts", "ID, Login_Id, Sign, Type, Class, In_Duty", where,
                        key_.order_clause, RequestedPage(vb::Variant(state_.page)));
  }

  // The column headers: the words that name the sort links with their column's caption, then per
  // shown column its descending link, caption and ascending link; the link of the current order
  // keeps the page number, the others lead to the first page.
  void Header() {
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(kSortDescendingText));
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(kSortAscendingText));
    frame_.Blocks.Next();
    for (const ListColumn& column : kColumns) {
      if (frame_.Text(column.caption).empty()) continue;
      frame_.Blocks.SkipTo(column.header_block);
      SortLink(column.descending_key);
      Font();
      Value(frame_.SettingValue("Font_Color"));
      frame_.Blocks.Next();
      frame_.Out.Markup(frame_.Text(column.caption));
      SortLink(column.ascending_key);
    }
    frame_.Blocks.JumpTo("header end");
  }

  void SortLink(std::string_view key) {
    frame_.Blocks.Next();
    frame_.Out.Url(key == key_.key ? state_.page : std::string("1"));
    frame_.Blocks.Next();
    frame_.Out.Url(state_.search_for);
    frame_.Blocks.Next();
    frame_.Out.Url(state_.search_where);
    frame_.Blocks.Next();
  }

  // The rows of the page, one pass over the row's blocks each, in alternating cell colours.
  void Rows(ListPage& list) {
    WriteListRows(frame_, list, "rows end", [&](BlockCursor& pass, bool dark) { Row(pass, list, dark); });
  }

  // A row: its open link and delete link as the rights and ownership allow, then its cells.
  void Row(BlockCursor& pass, const ListPage& list, bool dark) {
    const bool own = frame_.IsOwnRow(list.rows.Field("Login_Id"));
    const bool changes = frame_.RightHolds(menu_items::kItems, "U") || own;
    const vb::Variant id = list.rows.Field("ID");
    Value(frame_.SettingValue(dark ? "Dark_Cell_Color" : "Bright_Cell_Color"));
    pass.Next();
    if (frame_.RightHolds(menu_items::kItems, "S") || changes) {
      pass.Next("open link");
      Value(id);
      pass.Next();
      frame_.Out.Markup(frame_.Name(changes ? 12 : 11));
      pass.Next();
    }
    if (frame_.RightHolds(menu_items::kItems, "D") || own) {
      pass.JumpTo("delete link");
      Value(id);
      for (const std::string& value :
           {std::string(key_.key), std::to_string(list.page), state_.search_for, state_.search_where}) {
        pass.Next();
        frame_.Out.Url(value);
      }
      frame_.LinkKeyQuery();
      pass.Next();
      frame_.Out.Markup(frame_.Name(13));
      pass.Next();
    }
    pass.JumpTo("links end");
    for (const ListColumn& column : kColumns) Cell(pass, column, list.rows.Field(column.column));
    pass.JumpTo("row end");
  }

  // A cell: the value as stored (ShownItemValue), in its value list's colour.
  void Cell(BlockCursor& pass, const ListColumn& column, const vb::Variant& stored) {
    if (frame_.Text(column.caption).empty()) return;
    const std::string value = ShownItemValue(column.column, stored);
    pass.JumpTo(column.cell_block);
    Font(pass);
    Value(Colour(column.column, value));
    pass.Next();
    Value(value);
    pass.Next();
  }

  // The colour of a shown value, looked up once per request and value.
  const std::string& Colour(std::string_view column, const std::string& value) {
    auto key = std::make_pair(std::string(column), value);
    auto found = colours_.find(key);
    if (found == colours_.end()) {
      found = colours_.emplace(std::move(key), DropDownColour(frame_.Connection(), column, vb::Variant(value))).first;
    }
    return found->second;
  }

  void PageLinks(const ListPage& list) {
    frame_.Blocks.Next();
    PageLink(list.page > 1, list.page - 1, 14, "next page");
    PageLink(list.page < list.page_count, list.page + 1, 15, "pager end");
    frame_.Blocks.Next();
  }

  // A page link when `shown`, else the cursor moves on to the block `after_block`.
  void PageLink(bool shown, long long page, int caption, std::string_view after_block) {
    if (!shown) return frame_.Blocks.SkipTo(after_block);
    frame_.Blocks.Next();
    frame_.Out.Url(key_.key);
    frame_.Blocks.Next();
    frame_.Out.Url(std::to_string(page));
    frame_.Blocks.Next();
    frame_.Out.Url(state_.search_for);
    frame_.Blocks.Next();
    frame_.Out.Url(state_.search_where);
    frame_.Blocks.Next();
    frame_.Out.Markup(frame_.Name(caption));
    frame_.Blocks.Next();
  }

  // An empty list of a member who sees only the aircraft they entered themselves while the club has
  // others: the message says why and who can change it, not that there are no aircraft.
  bool HiddenByRights() { return !frame_.RightHolds(menu_items::kItems, "S") && reservations::AnyItemEntered(frame_); }

  void EmptyMessage() {
    const bool searched = !state_.search_for.empty();
    if (searched) frame_.Blocks.SkipTo("searched empty");
    frame_.Blocks.Next();
    Font();
    frame_.Out.Markup(frame_.Text(searched ? 17 : HiddenByRights() ? 19 : 16));
    frame_.Blocks.Next();
  }

  Frame& frame_;
  const ItemListState& state_;
  const SortKey& key_;
  std::map<std::pair<std::string, std::string>, std::string> colours_;
};

}  // namespace

ItemListState ItemListState::FromRequest() {
  ItemListState state;
  state.orderby = PickSortKey(kSortKeys, Frame::QueryStringValue("orderby").ToText(), kDefaultKey).key;
  state.page = Frame::QueryStringValue("page").ToText();
  if (state.page.empty()) state.page = "1";
  state.search_where = TrimBlanks(Frame::RequestValue("SearchWhere").ToText());
  state.search_for = TrimBlanks(Frame::RequestValue("SearchFor").ToText());
  return state;
}

void WriteItemList(Frame& frame, const ItemListState& state) { ListWriter(frame, state).Write(); }

}  // namespace pelko::items
