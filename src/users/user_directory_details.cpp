// src/users/user_directory_details.cpp: the directory's details layout: one user's record in three sections.
#include "frame/typed_text.h"
#include "frame/stored_text.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "users/user_directory_layouts.h"
#include "users/user_directory_rows.h"

namespace pelko::users {
namespace {

// The plain rows of each stretch: label text and column.
struct PlainRow {
  int label;
  std::string_view column;
};
constexpr PlainRow kPersonRows[] = {{27, "Firstname"},  {28, "Middlename"},     {29, "Lastname"},
                                    {30, "Title"},      {31, "Status"},         {32, "Company"},
                                    {33, "Occupation"}, {34, "Phone_Business"}, {35, "Phone_Private"}};
constexpr PlainRow kPhoneRows[] = {{36, "Fax"}, {37, "Mobile"}};
constexpr PlainRow kAddressRows[] = {{39, "Address_1"}, {40, "Address_2"}, {41, "Zip_Code"},
                                     {42, "City"},      {43, "Canton"},    {44, "Country"}};
// The link rows: label text, column, and whether it holds an e-mail address (else a web address).
struct LinkRow {
  int label;
  std::string_view column;
  bool mail;
};
constexpr LinkRow kLinkRows[] = {{45, "Email_1", true},
                                 {46, "Email_2", true},
                                 {47, "URL_1", false},
                                 {48, "URL_2", false}};
constexpr PlainRow kMiscRows[] = {{49, "Misc_1"}, {50, "Misc_2"}, {51, "Misc_3"}, {52, "Misc_4"}, {53, "Misc_5"}};

class DetailsWriter {
 public:
  DetailsWriter(Frame& frame, const db::Recordset& row) : frame_(frame), row_(row), pen_(frame, frame.Blocks) {}

  void Record() {
    HeadingPair(56, 57);
    LabelCell(26);
    ValueCell();
    NameLine(false);
    Separator();
    for (const PlainRow& row : kPersonRows) Plain(row);
    Separator();
    for (const PlainRow& row : kPhoneRows) Plain(row);
    HeadingPair(58, 59);
    LabelCell(38);
    ValueCell();
    AddressBlock();
    Separator();
    for (const PlainRow& row : kAddressRows) Plain(row);
    for (const LinkRow& row : kLinkRows) Link(row);
    Separator();
    Separator();
    Separator();
    HeadingPair(60, 61);
    for (const PlainRow& row : kMiscRows) Plain(row);
    Notes();
  }

 private:
  // A column's value as shown: the values of the title and status lists with their stored-text
  // markers read, as the member form shows them.
  vb::Variant Field(std::string_view column) const {
    const vb::Variant value = row_.Field(column);
    if ((column != "Title" && column != "Status") || value.IsNull()) return value;
    return vb::Variant(DecodeStoredText(value));
  }

  void HeadingPair(int first, int second) {
    for (const int text : {first, second}) {
      pen_.Block();
      pen_.Font();
      pen_.PageText(text);
    }
  }

  // The label cell in the dark colour and the skin's font and colour (5 blocks).
  void LabelCell(int label) {
    pen_.Block();
    pen_.Setting("Dark_Cell_Color");
    pen_.Font();
    pen_.Setting("Font_Color");
    pen_.PageText(label);
  }

  // The value cell in the bright colour and the skin's font (4 blocks).
  void ValueCell() {
    pen_.Block();
    pen_.Setting("Bright_Cell_Color");
    pen_.Font();
  }

  void Plain(const PlainRow& row) {
    LabelCell(row.label);
    ValueCell();
    pen_.Text(Field(row.column));
  }

  // A row without text in the dark colour, from the next block named "separator" (3 blocks; the
  // next block closes it).
  void Separator() {
    pen_.JumpTo("separator");
    pen_.Setting("Dark_Cell_Color");
    pen_.Setting("Font");
    pen_.SettingOnly("Font_Size");
  }

  // Title, Firstname, Middlename, Lastname, each present one followed by its block, named as its
  // column (the block after Lastname only in the address block).
  void NameLine(bool block_after_lastname) {
    for (std::string_view column : {"Title", "Firstname", "Middlename"}) PresentThenBlock(column);
    if (block_after_lastname) {
      PresentThenBlock("Lastname");
    } else {
      pen_.Text(Field("Lastname"));
    }
  }

  void PresentThenBlock(std::string_view column_name) {
    const vb::Variant value = Field(column_name);
    if (!Present(value)) return;
    pen_.Text(value);
    pen_.JumpTo(column_name);
  }

  void AddressBlock() {
    NameLine(true);
    pen_.JumpTo("name break");
    for (std::string_view column : {"Company", "Address_1", "Address_2"}) PresentThenBlock(column);
    pen_.Text(Field("Zip_Code"));
    pen_.JumpTo("after zip");
    for (std::string_view column : {"City", "Canton"}) PresentThenBlock(column);
  }

  // The address as a link ("link") when it may be one, else as text ("link text"), in the next
  // row named "link row".
  void Link(const LinkRow& row) {
    pen_.SkipTo("link row");
    LabelCell(row.label);
    pen_.Block();
    pen_.Setting("Bright_Cell_Color");
    const vb::Variant value = Field(row.column);
    if (!Present(value)) return;
    if (const std::optional<std::string> target =
            row.mail ? MailLinkTarget(value.ToText()) : WebLinkTarget(value.ToText())) {
      pen_.Block("link");
      pen_.Link(*target, value);
    } else {
      pen_.JumpTo("link text");
      pen_.Font();
      pen_.Text(value);
      pen_.Block();
    }
  }

  // The notes as typed (plain data, escaped at output).
  void Notes() {
    LabelCell(54);
    pen_.Block();
    ValueCell();
    pen_.Text(TrimBlanks(TypedText(Field("Notes"))));
    pen_.Block();
  }

  Frame& frame_;
  const db::Recordset& row_;
  RowPen pen_;
};

}  // namespace

void DetailsLayout(Frame& frame) {
  // The row itself tells whether the ID names one (FindUserRow's test in the same statement).
  const std::optional<long long> id = UserIdOf(Frame::RequestValue("ID"));
  db::Recordset row;
  if (id) row = frame.Connection().Execute("SELECT * FROM Users WHERE ID = ?", *id);
  if (id && !row.Eof() && DirectoryRowShown(ReaderOf(frame), row)) {
    DetailsWriter(frame, row).Record();
    frame.Blocks.SkipTo("after details");
    return;
  }
  RowPen pen(frame, frame.Blocks);
  pen.JumpTo("no user");
  pen.Font();
  pen.PageText(55);
  pen.Block();
}

}  // namespace pelko::users
