// src/users/user_directory_cards.cpp: the directory's card layout: one address card per shown user.
#include "frame/member_order.h"
#include "frame/data_model/order_keys.h"
#include "frame/session_names.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/user_directory_layouts.h"
#include "users/user_directory_rows.h"

namespace pelko::users {
namespace {

// The contact lines: label text, column, and whether the value is a mail link, a web link or plain.
enum class Value { kPlain, kMail, kWeb };
struct ContactLine {
  int label;
  std::string_view column;
  Value form;
  std::string_view label_block;
  std::string_view link_block;
};
// Each line's label and link start at blocks named after the column ("Email_1 label", "Email_1
// link"), its value as text at the block named as the column.
constexpr ContactLine kContactLines[] = {
    {9, "Phone_Business", Value::kPlain, "Phone_Business label", ""},
    {10, "Phone_Private", Value::kPlain, "Phone_Private label", ""},
    {11, "Fax", Value::kPlain, "Fax label", ""},
    {12, "Email_1", Value::kMail, "Email_1 label", "Email_1 link"},
    {13, "Email_2", Value::kMail, "Email_2 label", "Email_2 link"},
    {14, "URL_1", Value::kWeb, "URL_1 label", "URL_1 link"},
    {15, "URL_2", Value::kWeb, "URL_2 label", "URL_2 link"},
};

class CardWriter {
 public:
  CardWriter(Frame& frame, const DirectoryState& state, const DirectoryReader& reader, db::Recordset& row,
             BlockCursor& blocks, RowSettings& settings)
      : frame_(frame), state_(state), reader_(reader), row_(row), pen_(frame, blocks, &settings) {}

  void Card() {
    pen_.Block();
    pen_.Setting("Dark_Cell_Color");
    pen_.Url(row_.Field("ID"));
    pen_.Block();
    pen_.Font();
    NameLine();
    AddressLine("Address_1");
    AddressLine("Address_2");
    AddressLine("Zip_Code");
    pen_.JumpTo("before city");
    AddressLine("City");
    Label(8, "canton label");
    AddressLine("Canton");
    pen_.JumpTo("address end");
    EmptyLine(!Present(row_.Field("Address_1")), "first empty line");
    EmptyLine(!Present(row_.Field("Address_2")), "second empty line");
    for (const ContactLine& line : kContactLines) Contact(line);
    pen_.JumpTo("contacts end");
    EditLink();
    DeleteLink();
    pen_.JumpTo("card end");
  }

 private:
  // The name link's text: Lastname and its separator, Firstname, the separator and Middlename.
  void NameLine() {
    const vb::Variant last = row_.Field("Lastname"), middle = row_.Field("Middlename");
    if (Present(last)) {
      pen_.Text(last);
      pen_.Block("name comma");
    }
    pen_.Text(row_.Field("Firstname"));
    if (Present(middle)) {
      pen_.JumpTo("middle name");
      pen_.Text(middle);
    }
    pen_.JumpTo("name end");
  }

  // One address line in the skin's font, from the block named as its column, only when the
  // value is present.
  void AddressLine(std::string_view column_name) {
    const vb::Variant value = row_.Field(column_name);
    if (!Present(value)) return;
    pen_.JumpTo(column_name);
    pen_.Font();
    pen_.Text(value);
    pen_.Block();
  }

  void EmptyLine(bool written, std::string_view line_block) {
    if (!written) return;
    pen_.JumpTo(line_block);
    pen_.Font();
    pen_.Block();
  }

  // A label in the skin's font and colour, from its block `label_block`.
  void Label(int text, std::string_view label_block) {
    pen_.JumpTo(label_block);
    pen_.Font();
    pen_.Setting("Font_Color");
    pen_.PageText(text);
    pen_.Block();
  }

  // The label, then the value when present: plain, or a link, or for an address that may not be
  // a link the value as text.
  void Contact(const ContactLine& line) {
    Label(line.label, line.label_block);
    const vb::Variant value = row_.Field(line.column);
    if (line.form == Value::kPlain) {
      AddressLine(line.column);
      return;
    }
    const std::optional<std::string> target =
        line.form == Value::kMail ? MailLinkTarget(value.ToText()) : WebLinkTarget(value.ToText());
    if (Present(value) && target) {
      pen_.JumpTo(line.link_block);
      pen_.Link(*target, value);
    } else {
      AddressLine(line.column);
    }
  }

  bool Own() const { return OwnRow(reader_, row_.Field("Login_Id")); }

  // Text 16 with "S", text 17 with "U" or on the own row (17 wins).
  void EditLink() {
    const bool changes = reader_.changes || Own();
    if (!reader_.sees_all && !changes) return;
    pen_.JumpTo("edit link");
    pen_.Url(row_.Field("ID"));
    pen_.Block();
    pen_.Font();
    pen_.PageText(changes ? 17 : 16);
    pen_.Block();
  }

  // With "D" or on the own row: the deletion link with the directory's state.
  void DeleteLink() {
    if (!reader_.deletes && !Own()) return;
    pen_.JumpTo("delete link");
    pen_.Url(row_.Field("ID"));
    for (const std::string* value :
         {&state_.format, &state_.orderby, &state_.search_for, &state_.group_box, &state_.search_where, &state_.view}) {
      pen_.Block();
      pen_.Url(*value);
    }
    frame_.LinkKeyQuery();
    pen_.Block();
    pen_.Font();
    pen_.PageText(18);
    pen_.Block();
  }

  Frame& frame_;
  const DirectoryState& state_;
  const DirectoryReader& reader_;
  db::Recordset& row_;
  RowPen pen_;
};

}  // namespace

void CardLayout(Frame& frame, const DirectoryState& state) {
  const SqlCondition condition = DirectoryCondition(state);
  const SqlCondition letter_too = BothConditions(condition, LetterCondition(state));
  const std::string where = letter_too.text.empty() ? "" : " WHERE " + letter_too.text;
  data_model::FillMemberKeysBefore(frame.Connection());  // the members' sort keys (member_order.h)
  db::Recordset rows = frame.Connection().ExecuteWith(
      "SELECT ID, Login_Id, Lastname, Firstname, Middlename, UserType, Address_1, Address_2, Zip_Code, City, Canton, "
      "Phone_Business, Phone_Private, Fax, Email_1, Email_2, URL_1, URL_2 FROM Users" +
          where + MemberOrder(),
      letter_too.parameters);
  const DirectoryReader reader = ReaderOf(frame);
  RowSettings settings(frame);
  const bool empty = rows.Eof() && !AnyUser(frame.Connection(), condition);
  int column = 1;
  for (; !rows.Eof(); rows.MoveNext()) {
    if (!LetterFilter(state, rows.Field("Lastname"))) continue;
    BlockCursor pass = frame.Blocks.Pass();
    if (column == 1) pass.Next();
    pass.JumpTo("card");
    if (!DirectoryRowShown(reader, rows)) continue;
    CardWriter(frame, state, reader, rows, pass, settings).Card();
    if (column == 2) pass.Next("pair end");
    column = column == 1 ? 2 : 1;
  }
  rows.Close();
  if (column == 2) frame.Blocks.JumpTo("half row end");
  if (!empty) return frame.Blocks.SkipTo("after cards");
  RowPen pen(frame, frame.Blocks);
  pen.JumpTo("empty directory");
  pen.Font();
  pen.PageText(19);
  pen.Block();
}

}  // namespace pelko::users
