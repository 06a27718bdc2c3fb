// src/users/user_directory_cards.cpp: the directory's card layout: one address card per shown user.
#include "frame/session_names.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/user_directory_layouts.h"
#include "users/user_directory_rows.h"

namespace pelko::users {
namespace {

// Blocks of one card's pass (row start to row end), of the closing of a half row, of the message.
constexpr int kCardPassBlocks = 147;
constexpr int kEmptyMessageBlocks = 4;

// The contact lines: label text, column, and whether the value is a mail link, a web link or plain.
enum class Value { kPlain, kMail, kWeb };
struct ContactLine {
  int label;
  std::string_view column;
  Value form;
};
constexpr ContactLine kContactLines[] = {
    {9, "Phone_Business", Value::kPlain}, {10, "Phone_Private", Value::kPlain}, {11, "Fax", Value::kPlain},
    {12, "Email_1", Value::kMail},        {13, "Email_2", Value::kMail},        {14, "URL_1", Value::kWeb},
    {15, "URL_2", Value::kWeb},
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
    pen_.Block();
    AddressLine("City");
    Label(8);
    AddressLine("Canton");
    pen_.Block();
    EmptyLine(!Present(row_.Field("Address_1")));
    EmptyLine(!Present(row_.Field("Address_2")));
    for (const ContactLine& line : kContactLines) Contact(line);
    pen_.Block();
    EditLink();
    DeleteLink();
    pen_.Block();
  }

 private:
  // The name link's text: Lastname and its separator, Firstname, the separator and Middlename.
  void NameLine() {
    const vb::Variant last = row_.Field("Lastname"), middle = row_.Field("Middlename");
    if (Present(last)) {
      pen_.Text(last);
      pen_.Block();
    } else {
      pen_.Skip(1);
    }
    pen_.Text(row_.Field("Firstname"));
    if (Present(middle)) {
      pen_.Block();
      pen_.Text(middle);
    } else {
      pen_.Skip(1);
    }
    pen_.Block();
  }

  // One address line in the skin's font (4 blocks), only when the value is present.
  void AddressLine(std::string_view column) {
    const vb::Variant value = row_.Field(column);
    if (!Present(value)) {
      pen_.Skip(4);
      return;
    }
    pen_.Block();
    pen_.Font();
    pen_.Text(value);
    pen_.Block();
  }

  void EmptyLine(bool written) {
    if (!written) {
      pen_.Skip(4);
      return;
    }
    pen_.Block();
    pen_.Font();
    pen_.Block();
  }

  // A label in the skin's font and colour (5 blocks).
  void Label(int text) {
    pen_.Block();
    pen_.Font();
    pen_.Setting("Font_Color");
    pen_.PageText(text);
    pen_.Block();
  }

  // The label, then the value when present: plain (4 blocks), or a link (5 blocks), or for an
  // address that may not be a link the value as text (4 blocks).
  void Contact(const ContactLine& line) {
    Label(line.label);
    const vb::Variant value = row_.Field(line.column);
    if (line.form == Value::kPlain) {
      AddressLine(line.column);
      return;
    }
    const std::optional<std::string> target =
        line.form == Value::kMail ? MailLinkTarget(value.ToText()) : WebLinkTarget(value.ToText());
    if (Present(value) && target) {
      pen_.Block();
      pen_.Text(*target);
      pen_.Block();
      pen_.Font();
      pen_.Text(value);
      pen_.Block();
      pen_.Skip(4);
    } else {
      pen_.Skip(5);
      AddressLine(line.column);
    }
  }

  bool Own() const { return OwnRow(reader_, row_.Field("Login_Id")); }

  // Text 16 with "S", text 17 with "U" or on the own row (17 wins).
  void EditLink() {
    const bool changes = reader_.changes || Own();
    if (!reader_.sees_all && !changes) {
      pen_.Skip(5);
      return;
    }
    pen_.Block();
    pen_.Url(row_.Field("ID"));
    pen_.Block();
    pen_.Font();
    pen_.PageText(changes ? 17 : 16);
    pen_.Block();
  }

  // With "D" or on the own row: the deletion link with the directory's state.
  void DeleteLink() {
    if (!reader_.deletes && !Own()) {
      pen_.Skip(11);
      return;
    }
    pen_.Block();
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
  db::Recordset rows = frame.Connection().ExecuteWith(
      "SELECT ID, Login_Id, Lastname, Firstname, Middlename, UserType, Address_1, Address_2, Zip_Code, City, Canton, "
      "Phone_Business, Phone_Private, Fax, Email_1, Email_2, URL_1, URL_2 FROM Users" +
          where + std::string(kAscendingOrder),
      letter_too.parameters);
  const DirectoryReader reader = ReaderOf(frame);
  RowSettings settings(frame);
  const bool empty = rows.Eof() && !AnyUser(frame.Connection(), condition);
  const int first = frame.Blocks.Position();
  int column = 1;
  for (; !rows.Eof(); rows.MoveNext()) {
    if (!LetterFilter(state, rows.Field("Lastname"))) continue;
    BlockCursor pass;
    pass.SkipTo(first);
    if (column == 1) {
      pass.Next();
    } else {
      pass.Skip(1);
    }
    pass.Next();
    if (!DirectoryRowShown(reader, rows)) continue;
    CardWriter(frame, state, reader, rows, pass, settings).Card();
    if (column == 2) pass.Next();
    column = column == 1 ? 2 : 1;
  }
  rows.Close();
  frame.Blocks.Skip(kCardPassBlocks);
  if (column == 2) {
    frame.Blocks.Next();
  } else {
    frame.Blocks.Skip(1);
  }
  if (!empty) {
    frame.Blocks.Skip(kEmptyMessageBlocks);
    return;
  }
  RowPen pen(frame, frame.Blocks);
  pen.Block();
  pen.Font();
  pen.PageText(19);
  pen.Block();
}

}  // namespace pelko::users
