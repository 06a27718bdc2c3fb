// src/users/user_directory_list.cpp: the directory's list layout: one table row per shown user, sortable by name.
#include <utility>

#include "frame/data_model/order_keys.h"
#include "frame/member_order.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/user_directory_layouts.h"
#include "users/user_directory_rows.h"

namespace pelko::users {
namespace {

// The optional columns: header text, and the row's value column (the e-mail column is a link).
constexpr int kPrivatePhoneText = 21;
constexpr int kBusinessPhoneText = 22;
constexpr int kMailText = 23;
// The words that name the name column's two sort links after its caption.
constexpr int kSortDescendingText = 64;
constexpr int kSortAscendingText = 65;

class ListWriter {
 public:
  ListWriter(Frame& frame, const DirectoryState& state, const DirectoryReader& reader)
      : frame_(frame), state_(state), reader_(reader) {}

  void Header() {
    RowPen pen(frame_, frame_.Blocks);
    pen.Block();
    SortLinkValues(pen);
    pen.Font();
    pen.Name(kSortDescendingText);  // the words that name the sort links after the caption
    pen.Block();
    pen.Name(kSortAscendingText);
    pen.Block();
    pen.Font();
    pen.Setting("Font_Color");
    pen.Name(20);
    pen.Block();
    SortLinkValues(pen);
    for (const auto& [text, head_block] :
         {std::pair{kPrivatePhoneText, "private phone head"}, std::pair{kBusinessPhoneText, "business phone head"},
          std::pair{kMailText, "mail head"}}) {
      if (frame_.Text(text).empty()) continue;
      pen.JumpTo(head_block);
      pen.Font();
      pen.Setting("Font_Color");
      pen.PageText(text);
      pen.Block();
    }
    pen.JumpTo("header end");
  }

  void Row(BlockCursor& pass, const db::Recordset& row, bool dark) {
    RowPen pen(frame_, pass, &settings_);
    const std::string_view colour = dark ? "Dark_Cell_Color" : "Bright_Cell_Color";
    const bool own = OwnRow(reader_, row.Field("Login_Id"));
    pen.Block();
    pen.Font();
    EditLink(pen, row, own);
    DeleteLink(pen, row, own);
    pen.JumpTo("name cell");
    pen.Setting(colour);
    pen.Url(row.Field("ID"));
    pen.Block();
    pen.Font();
    const vb::Variant last = row.Field("Lastname"), middle = row.Field("Middlename");
    if (Present(last)) {
      pen.Text(last);
      pen.Block("name comma");
    }
    pen.Text(row.Field("Firstname"));
    if (Present(middle)) {
      pen.JumpTo("middle name");
      pen.Text(middle);
    }
    pen.JumpTo("name end");
    PhoneCell(pen, kPrivatePhoneText, row.Field("Phone_Private"), colour, "private phone");
    PhoneCell(pen, kBusinessPhoneText, row.Field("Phone_Business"), colour, "business phone");
    MailCell(pen, row.Field("Email_1"), colour);
    pen.JumpTo("row end");
  }

 private:
  // SearchFor, GroupBox, SearchWhere and view of a sort link, each followed by its block.
  void SortLinkValues(RowPen& pen) {
    for (const std::string* value : {&state_.search_for, &state_.group_box, &state_.search_where, &state_.view}) {
      pen.Url(*value);
      pen.Block();
    }
  }

  void EditLink(RowPen& pen, const db::Recordset& row, bool own) {
    const bool changes = reader_.changes || own;
    if (!reader_.sees_all && !changes) return;
    pen.JumpTo("edit link");
    pen.Url(row.Field("ID"));
    pen.Block();
    pen.Font();
    pen.Name(changes ? 17 : 16);
    pen.Block();
  }

  void DeleteLink(RowPen& pen, const db::Recordset& row, bool own) {
    if (!reader_.deletes && !own) return;
    pen.JumpTo("delete link");
    pen.Url(row.Field("ID"));
    for (const std::string* value :
         {&state_.format, &state_.orderby, &state_.search_for, &state_.group_box, &state_.search_where, &state_.view}) {
      pen.Block();
      pen.Url(*value);
    }
    frame_.LinkKeyQuery();
    pen.Block();
    pen.Font();
    pen.Name(24);
    pen.Block();
  }

  // The cell from its block `cell_block` on, while its column's header text is set.
  void PhoneCell(RowPen& pen, int header_text, const vb::Variant& value, std::string_view colour,
                 std::string_view cell_block) {
    if (frame_.Text(header_text).empty()) return;
    pen.JumpTo(cell_block);
    pen.Setting(colour);
    pen.Font();
    if (Present(value)) {
      pen.Text(value);
      pen.Block("phone value");
    }
    pen.JumpTo("phone end");
  }

  // The first address as a mail link, or as text when it is no address a mail link may name.
  void MailCell(RowPen& pen, const vb::Variant& value, std::string_view colour) {
    if (frame_.Text(kMailText).empty()) return;
    pen.JumpTo("mail cell");
    pen.Setting(colour);
    if (Present(value)) {
      if (const std::optional<std::string> target = MailLinkTarget(value.ToText())) {
        pen.Block("mail link");
        pen.Link(*target, value);
      } else {
        pen.JumpTo("mail text");
        pen.Font();
        pen.Text(value);
        pen.Block();
      }
    }
    pen.JumpTo("mail end");
  }

  Frame& frame_;
  const DirectoryState& state_;
  const DirectoryReader& reader_;
  RowSettings settings_{frame_};
};

}  // namespace

void ListLayout(Frame& frame, const DirectoryState& state) {
  const SqlCondition condition = DirectoryCondition(state);
  const SqlCondition letter_too = BothConditions(condition, LetterCondition(state));
  const std::string where = letter_too.text.empty() ? "" : " WHERE " + letter_too.text;
  data_model::FillMemberKeysBefore(frame.Connection());  // the members' sort keys (member_order.h)
  db::Recordset rows = frame.Connection().ExecuteWith(
      "SELECT ID, Lastname, Firstname, Middlename, Login_Id, UserType, Phone_Private, Phone_Business, Email_1 "
      "FROM Users" +
          where + DirectoryOrder(state),
      letter_too.parameters);
  RowPen pen(frame, frame.Blocks);
  // The message when the condition finds no user at all (a letter without users shows the header).
  if (rows.Eof() && !AnyUser(frame.Connection(), condition)) {
    rows.Close();
    pen.JumpTo("empty list");
    pen.Font();
    pen.PageText(25);
    pen.Block();
    return;
  }
  const DirectoryReader reader = ReaderOf(frame);
  ListWriter writer(frame, state, reader);
  writer.Header();
  bool dark = false;
  for (; !rows.Eof(); rows.MoveNext()) {
    if (!LetterFilter(state, rows.Field("Lastname")) || !DirectoryRowShown(reader, rows)) continue;
    BlockCursor pass = frame.Blocks.Pass();
    writer.Row(pass, rows, dark);
    dark = !dark;
  }
  rows.Close();
  pen.JumpTo("rows end");
  pen.SkipTo("after list");
}

}  // namespace pelko::users
