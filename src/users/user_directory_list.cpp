// src/users/user_directory_list.cpp: the directory's list layout: one table row per shown user, sortable by name.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/user_directory_layouts.h"
#include "users/user_directory_rows.h"

namespace pelko::users {
namespace {

constexpr int kHeaderBlocks = 31;
constexpr int kRowBlocks = 52;
constexpr int kEmptyMessageBlocks = 4;

// The optional columns: header text, and the row's value column (the e-mail column is a link).
constexpr int kPrivatePhoneText = 21;
constexpr int kBusinessPhoneText = 22;
constexpr int kMailText = 23;

class ListWriter {
 public:
  ListWriter(Frame& frame, const DirectoryState& state, const DirectoryReader& reader)
      : frame_(frame), state_(state), reader_(reader) {}

  void Header() {
    RowPen pen(frame_, frame_.Blocks);
    pen.Block();
    SortLinkValues(pen);
    pen.Font();
    pen.Font();
    pen.Setting("Font_Color");
    pen.PageText(20);
    pen.Block();
    SortLinkValues(pen);
    for (const int text : {kPrivatePhoneText, kBusinessPhoneText, kMailText}) {
      if (frame_.Text(text).empty()) {
        pen.Skip(5);
        continue;
      }
      pen.Block();
      pen.Font();
      pen.Setting("Font_Color");
      pen.PageText(text);
      pen.Block();
    }
    pen.Block();
  }

  void Row(BlockCursor& pass, const db::Recordset& row, bool dark) {
    RowPen pen(frame_, pass, &settings_);
    const std::string_view colour = dark ? "Dark_Cell_Color" : "Bright_Cell_Color";
    const bool own = OwnRow(reader_, row.Field("Login_Id"));
    pen.Block();
    pen.Font();
    EditLink(pen, row, own);
    DeleteLink(pen, row, own);
    pen.Block();
    pen.Setting(colour);
    pen.Url(row.Field("ID"));
    pen.Block();
    pen.Font();
    const vb::Variant last = row.Field("Lastname"), middle = row.Field("Middlename");
    if (Present(last)) {
      pen.Text(last);
      pen.Block();
    } else {
      pen.Skip(1);
    }
    pen.Text(row.Field("Firstname"));
    if (Present(middle)) {
      pen.Block();
      pen.Text(middle);
    } else {
      pen.Skip(1);
    }
    pen.Block();
    PhoneCell(pen, kPrivatePhoneText, row.Field("Phone_Private"), colour);
    PhoneCell(pen, kBusinessPhoneText, row.Field("Phone_Business"), colour);
    MailCell(pen, row.Field("Email_1"), colour);
    pen.Block();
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
    if (!reader_.sees_all && !changes) {
      pen.Skip(5);
      return;
    }
    pen.Block();
    pen.Url(row.Field("ID"));
    pen.Block();
    pen.Font();
    pen.PageText(changes ? 17 : 16);
    pen.Block();
  }

  void DeleteLink(RowPen& pen, const db::Recordset& row, bool own) {
    if (!reader_.deletes && !own) {
      pen.Skip(11);
      return;
    }
    pen.Block();
    pen.Url(row.Field("ID"));
    for (const std::string* value :
         {&state_.format, &state_.orderby, &state_.search_for, &state_.group_box, &state_.search_where, &state_.view}) {
      pen.Block();
      pen.Url(*value);
    }
    frame_.LinkKeyQuery();
    pen.Block();
    pen.Font();
    pen.PageText(24);
    pen.Block();
  }

  void PhoneCell(RowPen& pen, int header_text, const vb::Variant& value, std::string_view colour) {
    if (frame_.Text(header_text).empty()) {
      pen.Skip(6);
      return;
    }
    pen.Block();
    pen.Setting(colour);
    pen.Font();
    if (Present(value)) {
      pen.Text(value);
      pen.Block();
    } else {
      pen.Skip(1);
    }
    pen.Block();
  }

  // The first address as a mail link, or as text when it is no address a mail link may name.
  void MailCell(RowPen& pen, const vb::Variant& value, std::string_view colour) {
    if (frame_.Text(kMailText).empty()) {
      pen.Skip(12);
      return;
    }
    pen.Block();
    pen.Setting(colour);
    if (!Present(value)) {
      pen.Skip(9);
    } else if (const std::optional<std::string> target = MailLinkTarget(value.ToText())) {
      pen.Block();
      pen.Text(*target);
      pen.Block();
      pen.Font();
      pen.Text(value);
      pen.Block();
      pen.Skip(4);
    } else {
      pen.Skip(5);
      pen.Block();
      pen.Font();
      pen.Text(value);
      pen.Block();
    }
    pen.Block();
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
  db::Recordset rows = frame.Connection().ExecuteWith(
      "SELECT ID, Lastname, Firstname, Middlename, Login_Id, UserType, Phone_Private, Phone_Business, Email_1 "
      "FROM Users" +
          where + std::string(DirectoryOrder(state)),
      letter_too.parameters);
  RowPen pen(frame, frame.Blocks);
  // The message when the condition finds no user at all (a letter without users shows the header).
  if (rows.Eof() && !AnyUser(frame.Connection(), condition)) {
    rows.Close();
    pen.Skip(kHeaderBlocks + kRowBlocks + 1);
    pen.Block();
    pen.Font();
    pen.PageText(25);
    pen.Block();
    return;
  }
  const DirectoryReader reader = ReaderOf(frame);
  ListWriter writer(frame, state, reader);
  writer.Header();
  const int first = frame.Blocks.Position();
  bool dark = false;
  for (; !rows.Eof(); rows.MoveNext()) {
    if (!LetterFilter(state, rows.Field("Lastname")) || !DirectoryRowShown(reader, rows)) continue;
    BlockCursor pass;
    pass.SkipTo(first);
    writer.Row(pass, rows, dark);
    dark = !dark;
  }
  rows.Close();
  pen.Skip(kRowBlocks);
  pen.Block();
  pen.Skip(kEmptyMessageBlocks);
}

}  // namespace pelko::users
