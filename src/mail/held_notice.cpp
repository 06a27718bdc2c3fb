// src/mail/held_notice.cpp: the text of a held notice, written and read back field by field.
#include "mail/held_notice.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <system_error>

#include "mail/mailqueue_row.h"

namespace pelko::mail {
namespace {

// Turns a held notice into text and back, as a format line followed by typed fields with their
// lengths. HeldNoticeText passes each value to Writer, and ParseHeldNotice takes the fields off
// the front of the text one at a time, restoring each with ValueOf. Both go through EachMailField
// for a host row, so its field names agree in the two directions. Order matters in two places: a
// "Row" field opens a new mail to which the following mail fields belong, and "Informed-List" must
// come before its addresses.
constexpr std::string_view kFormatLine = "X-Notice-Format: 1\n";

// A value's type letter and its text: every type comes back as it went (a Null is no empty text).
char TypeLetter(const vb::Variant& value) {
  switch (value.Type()) {
    case vb::VarType::Empty: return 'E';
    case vb::VarType::Null: return 'N';
    case vb::VarType::Boolean: return 'B';
    case vb::VarType::Integer: return 'I';
    case vb::VarType::Long: return 'L';
    case vb::VarType::Double: return 'D';
    case vb::VarType::Date: return 'T';
    case vb::VarType::String: break;
  }
  // Strings and any type not listed above are written as text, matching the last line of
  // ValueText.
  return 'S';
}

// The shortest form of a double is far below 64 characters, so the error code needs no check.
std::string DoubleText(double value) {
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;  // the shortest text that reads back
  return std::string(text, end);
}

// Must stay in step with TypeLetter and ValueOf. Empty and Null both write no text; only their
// letters tell them apart.
std::string ValueText(const vb::Variant& value) {
  switch (value.Type()) {
    case vb::VarType::Empty:
    case vb::VarType::Null: return {};
    case vb::VarType::Boolean: return value.BoolValue() ? "1" : "0";
    case vb::VarType::Integer: return std::to_string(value.IntegerValue());
    case vb::VarType::Long: return std::to_string(value.LongValue());
    case vb::VarType::Double: return DoubleText(value.DoubleValue());
    // A date goes as its serial number with the fraction, so the time of day comes back too.
    case vb::VarType::Date: return DoubleText(value.DateValue().serial);
    case vb::VarType::String: break;
  }
  return value.ToText();
}

// Reads a number only when it fills the whole text. An empty text, trailing characters or a value
// too large for the type raise an error, such as 40000 read as a 16-bit integer.
template <typename Number>
Number NumberOf(std::string_view text) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) throw std::runtime_error("a number cannot be read");
  return number;
}

vb::Variant ValueOf(char type, std::string_view text) {
  switch (type) {
    case 'E': return vb::Variant();
    case 'N': return vb::Variant::Null();
    // Any text but "1" reads as False.
    case 'B': return vb::Variant(text == "1");
    case 'I': return vb::Variant(NumberOf<std::int16_t>(text));
    case 'L': return vb::Variant(static_cast<int>(NumberOf<std::int32_t>(text)));
    case 'D': return vb::Variant(NumberOf<double>(text));
    case 'T': return vb::Variant(vb::DateTime{NumberOf<double>(text)});
    case 'S': return vb::Variant(text);
    default: break;
  }
  throw std::runtime_error("a value of an unknown type");
}

class Writer {
 public:
  // The length counts the bytes of the value without its closing newline: the text "a", newline,
  // "b" under the name Change gets the head "Change S 3".
  void Field(std::string_view name, const vb::Variant& value) {
    const std::string text = ValueText(value);
    out_.append(name).append(1, ' ').append(1, TypeLetter(value)).append(1, ' ');
    out_.append(std::to_string(text.size())).append(1, '\n').append(text).append(1, '\n');
  }
  void Text(std::string_view name, std::string_view text) { Field(name, vb::Variant(text)); }
  // Callable only on a Writer that is given up, because it moves the text out.
  std::string Written() && { return std::move(out_); }

 private:
  std::string out_{kFormatLine};
};

// Mail is a template parameter so that the writer can pass a const mail and the parser one whose
// fields it fills.
template <typename Mail, typename Each>
void EachMailField(Mail& mail, const Each& each) {
  HostAccount::EachField(mail.account, each);
  each("Subject", mail.subject);
  each("Body", mail.body);
  each("To", mail.to);
  each("Cc", mail.cc);
  each("Bcc", mail.bcc);
}

}  // namespace

std::string HeldNoticeText(const HeldNotice& notice) {
  Writer out;
  out.Text("Database", notice.connection_text);
  out.Field("Component", notice.component);
  out.Text("Login-Id", notice.context.login_id);
  out.Text("User-Name", notice.context.user_name);
  out.Text("Type-Of-Change", notice.context.type_of_change);
  out.Text("Deleted-Record", notice.context.deleted_record);
  out.Text("Reservation-Id", notice.context.reservation_id);
  if (notice.made) out.Field("Made", vb::Variant(*notice.made));
  out.Text("Change", notice.run.change);
  out.Text("Informed", notice.run.informed);
  // The list is written even when its text is empty, so a notice with an empty list differs from
  // one without a list when read back.
  if (notice.run.informed_users) {
    out.Text("Informed-List", notice.run.informed_users->list);
    for (const std::string& address : notice.run.informed_users->addresses) out.Text("Informed-Address", address);
  }
  out.Field("Mail-Sent", vb::Variant(notice.run.MailSent));
  out.Field("Done", vb::Variant(static_cast<int>(notice.done)));
  for (const HostRowMail& mail : notice.mails) {
    // A bare separator, written as "Row E 0" and an empty value.
    out.Field("Row", vb::Variant());
    EachMailField(mail, [&](std::string_view name, const vb::Variant& value) {
      // Only the password is changed on the way out; ParseHeldNotice gives it back in this
      // protected form.
      out.Field(name, name == "SMTPPassword" ? ProtectedPassword(value) : value);
    });
  }
  return std::move(out).Written();
}

HeldNotice ParseHeldNotice(std::string_view text) {
  if (!text.starts_with(kFormatLine)) throw std::runtime_error("not a held notice of this system");
  text.remove_prefix(kFormatLine.size());
  HeldNotice notice;
  // The variant is not part of the text, so it is set here for every notice read.
  notice.context.variant = TemplateVariant::kNotification;
  while (!text.empty()) {
    // "<name> <type> <length>\n<value>\n"
    const std::size_t head_end = text.find('\n');
    const std::string_view head = text.substr(0, head_end);
    const std::size_t first = head.find(' ');
    // The shortest head has four characters from the first space on: that space, the type letter,
    // a space and one digit, as in "Row E 0". The size is tested before head[first + 2] is read.
    if (head_end == std::string_view::npos || first == std::string_view::npos || head.size() < first + 4 ||
        head[first + 2] != ' ') {
      throw std::runtime_error("a field's head cannot be read");
    }
    const std::string_view name = head.substr(0, first);
    const char type = head[first + 1];
    const std::size_t length = NumberOf<std::size_t>(head.substr(first + 3));
    text.remove_prefix(head_end + 1);
    if (text.size() < length + 1 || text[length] != '\n') throw std::runtime_error("a field's value is cut short");
    const vb::Variant value = ValueOf(type, text.substr(0, length));
    text.remove_prefix(length + 1);

    if (name == "Row") {
      notice.mails.emplace_back();
      continue;
    }
    // Fields before the first "Row" belong to the notice. After it the current mail is tried
    // first, and a name it does not have falls through to the notice's own fields.
    if (!notice.mails.empty()) {
      bool known = false;
      EachMailField(notice.mails.back(), [&](std::string_view field, vb::Variant& into) {
        if (field != name) return;
        into = value;
        known = true;
      });
      if (known) continue;
    }
    const std::string value_text = value.ToText();
    // Type-Of-Change fills both the context and the run, since the writer stores only the
    // context's. Made counts only when it is a date, an address only once the list exists, and a
    // negative Done becomes 0. A name matched nowhere is ignored, so an extra field does not make
    // a notice unreadable.
    if (name == "Database") notice.connection_text = value_text;
    else if (name == "Component") notice.component = value;
    else if (name == "Login-Id") notice.context.login_id = value_text;
    else if (name == "User-Name") notice.context.user_name = value_text;
    else if (name == "Type-Of-Change") notice.context.type_of_change = notice.run.type_of_change = value_text;
    else if (name == "Deleted-Record") notice.context.deleted_record = value_text;
    else if (name == "Reservation-Id") notice.context.reservation_id = value_text;
    else if (name == "Made" && value.Type() == vb::VarType::Date) notice.made = value.DateValue();
    else if (name == "Change") notice.run.change = value_text;
    else if (name == "Informed") notice.run.informed = value_text;
    else if (name == "Informed-List") notice.run.informed_users.emplace().list = value_text;
    else if (name == "Informed-Address" && notice.run.informed_users)
      notice.run.informed_users->addresses.push_back(value_text);
    else if (name == "Mail-Sent") notice.run.MailSent = value.Type() == vb::VarType::Boolean && value.BoolValue();
    else if (name == "Done") notice.done = static_cast<std::size_t>(std::max(0, static_cast<int>(value.LongValue())));
  }
  if (notice.connection_text.empty()) throw std::runtime_error("the held notice names no database");
  // Done may equal the number of rows, when all are finished; 3 done of 2 rows is refused.
  if (notice.done > notice.mails.size()) throw std::runtime_error("the held notice counts more rows done than it has");
  return notice;
}

}  // namespace pelko::mail
