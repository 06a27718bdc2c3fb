// src/platform/mail/message.h: builds a well-formed Internet mail from a sender, lists and a body.
//
// Owns the mail format of the system: address lists split and cleaned, header values stripped of
// line breaks and RFC 2047 encoded (UTF-8, B encoding) where they hold more than plain ASCII, a
// Date and Message-ID header, a UTF-8 text or HTML body, and the envelope (Bcc recipients go only
// there, never into the headers). Used by the mail component stand-ins of this folder.
// Layer: platform (Tessel); standard library only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::mail {

// One mailbox: an optional display name and the address itself ("local@domain").
struct Address {
  std::string name;
  std::string address;
  friend bool operator==(const Address&, const Address&) = default;
};

// Reads one list entry: "a@b.c", "Name <a@b.c>" or "\"Doe, Jo\" <a@b.c>". Gives nothing for junk:
// no "@", an empty local part or domain, blanks, control characters, angle brackets or any
// character beyond ASCII in the address.
std::optional<Address> ParseAddress(std::string_view entry);

// Splits a list on "," and ";" (not inside quotes or angle brackets), trims each entry and drops
// empty and junk entries. Order and duplicates are kept.
std::vector<Address> ParseAddressList(std::string_view list);

// Removes every CR and LF (and the other control characters but TAB) from a header value.
std::string StripLineBreaks(std::string_view value);

// Replaces every invalid UTF-8 sequence by U+FFFD, so that a mail never carries broken text.
std::string SanitizeUtf8(std::string_view text);

// A header value as it may stand in a header: line breaks removed; plain ASCII stays as it is,
// other text becomes RFC 2047 encoded words ("=?UTF-8?B?...?="), folded between the words.
std::string EncodeHeaderText(std::string_view text);

// One mailbox for a header: "a@b.c", "Name <a@b.c>", "\"Doe, Jo\" <a@b.c>" or an encoded name.
std::string FormatAddress(const Address& address);

// The date as RFC 5322 writes it, in local time with its offset: "Tue, 16 Dec 2025 20:19:00 +0100".
std::string FormatMailDate(std::chrono::system_clock::time_point when);

// A new, unique Message-ID ("<random.time@domain>").
std::string MakeMessageId(std::string_view domain);

enum class BodyKind { kText, kHtml };
enum class MailImportance { kLow = 0, kNormal = 1, kHigh = 2 };

// What a mail component knows about one mail before it is built.
struct Message {
  Address from;
  std::vector<Address> to;
  std::vector<Address> cc;
  std::vector<Address> bcc;  // envelope only
  std::vector<Address> reply_to;
  std::string subject;
  std::string body;  // UTF-8 (invalid bytes are replaced)
  BodyKind body_kind = BodyKind::kText;
  std::optional<MailImportance> importance;                        // written as "Importance:" when set
  std::vector<std::pair<std::string, std::string>> extra_headers;  // name, value (checked, encoded)
  std::chrono::system_clock::time_point date = std::chrono::system_clock::now();
};

// A finished mail: the SMTP envelope and the message text with CRLF line ends.
struct BuiltMessage {
  std::string envelope_from;            // the sender address ("" for none)
  std::vector<std::string> recipients;  // To, Cc and Bcc addresses, in that order
  std::string message_id;
  std::string data;
};

// True when `name` may be used as a header field name of its own (printable ASCII, no ":" or
// blank, not one of the fields that BuildMessage writes itself, not Bcc).
bool IsAllowedExtraHeader(std::string_view name);

// Builds the mail. Raises std::invalid_argument when the sender address is missing, when there is
// no recipient, or when an extra header's name is not allowed.
BuiltMessage BuildMessage(const Message& message);

// Builds a mail that cannot be sent as it is, to be kept with its reason (MailQueueFolder::Keep):
// as BuildMessage, but a missing sender leaves the From header out and no recipient is needed.
BuiltMessage BuildKeptMessage(const Message& message);

}  // namespace platform::mail
