// src/frame/markup_allow_list.cpp: the elements, attributes and addresses stored markup may
// hold, and the writer of what passes (see markup_allow_list.h).
// Layer: frame (Pelko).
#include "frame/markup_allow_list.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "frame/page_rows.h"
#include "host/http_message.h"
#include "platform/html/html_fragment.h"
#include "platform/log/event_log.h"
#include "platform/value/ascii.h"

namespace pelko {
namespace {

using platform::html::Node;

bool Listed(std::span<const std::string_view> list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The formatting the stored texts are for: text styles, paragraphs and blocks, lists, tables,
// pictures and links.
constexpr std::string_view kKeptElements[] = {"a",      "abbr", "b",     "big",      "blockquote", "br",     "caption",
                                              "center", "code", "col",   "colgroup", "dd",         "div",    "dl",
                                              "dt",     "em",   "font",  "h1",       "h2",         "h3",     "h4",
                                              "h5",     "h6",   "hr",    "i",        "img",        "li",     "ol",
                                              "p",      "pre",  "s",     "small",    "span",       "strike", "strong",
                                              "sub",    "sup",  "table", "tbody",    "td",         "tfoot",  "th",
                                              "thead",  "tr",   "tt",    "u",        "ul"};
// Elements that go with their content: what runs, loads, submits or redirects, or whose content
// is no text of the page (scripts, styles, frames, objects, forms and their controls, the head's
// elements, SVG and MathML).
constexpr std::string_view kDroppedWithContent[] = {
    "applet",   "audio",    "base",   "basefont", "bgsound",  "button",    "canvas",   "datalist", "dialog",
    "embed",    "fieldset", "form",   "frame",    "frameset", "head",      "iframe",   "image",    "input",
    "isindex",  "keygen",   "link",   "math",     "meta",     "noembed",   "noframes", "noscript", "object",
    "optgroup", "option",   "output", "param",    "picture",  "plaintext", "portal",   "script",   "select",
    "slot",     "source",   "style",  "svg",      "template", "textarea",  "title",    "video"};
// Attributes of looks and layout, taken on every kept element. `style` passes AllowedStyle.
constexpr std::string_view kKeptAttributes[] = {"align",  "alt",    "bgcolor", "border",  "cellpadding", "cellspacing",
                                                "class",  "clear",  "color",   "colspan", "dir",         "face",
                                                "height", "hspace", "lang",    "noshade", "nowrap",      "rowspan",
                                                "size",   "span",   "start",   "style",   "title",       "type",
                                                "valign", "vspace", "width"};
// Properties a style attribute may set; a value holds letters, digits, blanks and # % . , - ' " !
// only (no parenthesis, backslash, slash or colon: no url(), expression(), escape or comment).
constexpr std::string_view kKeptStyleProperties[] = {"background-color",
                                                     "border",
                                                     "border-color",
                                                     "border-style",
                                                     "border-width",
                                                     "color",
                                                     "font",
                                                     "font-family",
                                                     "font-size",
                                                     "font-style",
                                                     "font-variant",
                                                     "font-weight",
                                                     "height",
                                                     "letter-spacing",
                                                     "line-height",
                                                     "margin",
                                                     "padding",
                                                     "text-align",
                                                     "text-decoration",
                                                     "text-indent",
                                                     "text-transform",
                                                     "vertical-align",
                                                     "white-space",
                                                     "width"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsStyleValueCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view(" #%.,-'\"!").find(c) != std::string_view::npos;
}

// The declarations of `style` that set a kept property to a plain value: the attribute as it
// stands when all of them do, else the kept ones joined; "" when none is kept.
std::string AllowedStyle(std::string_view style, bool& left_out) {
  std::vector<std::string_view> kept;
  std::size_t declarations = 0;
  while (!style.empty()) {
    const std::size_t end = style.find(';');
    const std::string_view declaration = Trimmed(style.substr(0, end));
    style = end == std::string_view::npos ? std::string_view() : style.substr(end + 1);
    if (declaration.empty()) continue;
    ++declarations;
    const std::size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = platform::AsciiLower(Trimmed(declaration.substr(0, colon)));
    const std::string_view value = Trimmed(declaration.substr(colon + 1));
    if (Listed(kKeptStyleProperties, property) && !value.empty() &&
        std::all_of(value.begin(), value.end(), IsStyleValueCharacter)) {
      kept.push_back(declaration);
    }
  }
  left_out = kept.size() != declarations;
  std::string joined;
  for (const std::string_view declaration : kept) {
    if (!joined.empty()) joined += "; ";
    joined += declaration;
  }
  return joined;
}

// Whether a segment of the address's path names a page that changes data with the address's query
// ("user_delete_reply.asp" in any letter case or escape, "user_edit.asp?language=_Ger"): a link
// or picture must never run such a page.
bool NamesPageThatChangesData(std::string_view address, const PageRegistry& pages) {
  std::string_view path = address.substr(0, address.find_first_of("?#"));
  std::string_view query;
  if (const std::size_t mark = address.find('?'); mark != std::string_view::npos && mark == path.size()) {
    query = address.substr(mark + 1);
    query = query.substr(0, query.find('#'));
  }
  while (!path.empty()) {
    const std::size_t end = path.find_first_of("/\\");
    std::string segment = platform::AsciiLower(host::DecodePercent(path.substr(0, end)));
    if (segment.ends_with(".asp")) segment.resize(segment.size() - 4);
    if (!segment.empty() && pages.ChangesData(segment, query)) return true;
    path = end == std::string_view::npos ? std::string_view() : path.substr(end + 1);
  }
  return false;
}

bool IsScheme(std::string_view text) {
  if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'))) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
  });
}

// The path of `address` after its host, when it names one ("//host/path", "http://host/path").
std::string_view AfterHost(std::string_view address) {
  if (address.size() < 2 || (address[0] != '/' && address[0] != '\\') || (address[1] != '/' && address[1] != '\\'))
    return address;
  address.remove_prefix(2);
  const std::size_t end = address.find_first_of("/\\?#");
  return end == std::string_view::npos ? std::string_view() : address.substr(end);
}

enum class AddressUse { kLink, kPicture };

// Whether a link may lead to `value` (http, https, mailto or an address on this site) or a picture
// be loaded from it (http, https or this site), never a page that changes data. The address is
// read as a browser reads it: tabs and line breaks inside it are dropped, blanks and control
// characters at its ends cut, the scheme in any letter case.
bool AllowedAddress(std::string_view value, AddressUse use, const PageRegistry& pages) {
  std::string address;
  for (const char c : value) {
    if (c != '\t' && c != '\n' && c != '\r') address += c;
  }
  const auto is_edge = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!address.empty() && is_edge(address.back())) address.pop_back();
  const auto first = std::find_if_not(address.begin(), address.end(), is_edge);
  address.erase(address.begin(), first);

  std::string_view rest = address;
  const std::size_t end = address.find_first_of(":/\\?#");
  if (end != std::string::npos && address[end] == ':' && IsScheme(rest.substr(0, end))) {
    const std::string scheme = platform::AsciiLower(rest.substr(0, end));
    if (scheme == "mailto") return use == AddressUse::kLink;
    if (scheme != "http" && scheme != "https") return false;
    rest.remove_prefix(end + 1);
  }
  return !NamesPageThatChangesData(AfterHost(rest), pages);
}

// Writes the nodes that pass the allow list and keeps a note of what it leaves out.
class AllowListWriter {
 public:
  explicit AllowListWriter(const PageRegistry& pages) : pages_(pages) {}

  void Nodes(const std::vector<Node>& nodes, std::string& out) {
    for (const Node& node : nodes) {
      switch (node.kind) {
        case Node::Kind::kText: platform::html::AppendEscapedText(out, node.text); break;
        case Node::Kind::kElement: Element(node, out); break;
        case Node::Kind::kOther: Note("comment or declaration"); break;
      }
    }
  }

  void Note(const std::string& what) {
    if (std::find(left_out_.begin(), left_out_.end(), what) == left_out_.end()) left_out_.push_back(what);
  }
  const std::vector<std::string>& LeftOut() const { return left_out_; }

 private:
  void Element(const Node& element, std::string& out) {
    if (element.foreign || Listed(kDroppedWithContent, element.name)) {
      Note(element.name);
      return;
    }
    if (!Listed(kKeptElements, element.name)) {
      Note(element.name);
      Nodes(element.children, out);
      return;
    }
    out += '<';
    out += element.name;
    for (const platform::html::Attribute& attribute : element.attributes) Attribute(element, attribute, out);
    out += '>';
    if (platform::html::IsVoidElement(element.name)) return;
    Nodes(element.children, out);
    out += "</";
    out += element.name;
    out += '>';
  }

  void Attribute(const Node& element, const platform::html::Attribute& attribute, std::string& out) {
    std::string value = attribute.value;
    bool kept = false;
    if (element.name == "a" && attribute.name == "href") {
      kept = AllowedAddress(value, AddressUse::kLink, pages_);
    } else if (element.name == "img" && attribute.name == "src") {
      kept = AllowedAddress(value, AddressUse::kPicture, pages_);
    } else if (element.name == "a" && attribute.name == "target") {
      kept = true;
    } else if (attribute.name == "style") {
      bool left_out = false;
      value = AllowedStyle(attribute.value, left_out);
      if (left_out) Note("style declaration on " + element.name);
      if (value.empty()) return;
      kept = true;
    } else {
      kept = Listed(kKeptAttributes, attribute.name);
    }
    if (!kept) {
      Note(attribute.name + " on " + element.name);
      return;
    }
    out += ' ';
    out += attribute.name;
    // Single quotes, and no double quote anywhere: a text that a page writes into a double-quoted
    // attribute value (a button's caption) cannot end it.
    out += "='";
    platform::html::AppendEscapedAttribute(out, value);
    out += '\'';
  }

  const PageRegistry& pages_;
  std::vector<std::string> left_out_;
};

}  // namespace

bool PassesUnchanged(std::string_view markup) {
  return markup.find_first_of(std::string_view("<>&\"\r\0", 6)) == std::string_view::npos &&
         markup.find("\xC2\xA0") == std::string_view::npos;
}

std::string AllowedMarkup(std::string_view markup, std::string_view source, const PageRegistry& pages) {
  if (PassesUnchanged(markup)) return std::string(markup);
  const platform::html::Fragment fragment = platform::html::ParseFragment(markup);
  AllowListWriter writer(pages);
  std::string allowed;
  allowed.reserve(markup.size());
  writer.Nodes(fragment.nodes, allowed);
  if (fragment.cut_deep) writer.Note("content nested deeper than " + std::to_string(platform::html::kMaxDepth));
  if (!writer.LeftOut().empty()) {
    std::string line = "stored markup " + std::string(source) + ": left out";
    for (std::size_t i = 0; i < writer.LeftOut().size(); ++i) line += (i == 0 ? " " : ", ") + writer.LeftOut()[i];
    platform::LogEvent(line);
  }
  return allowed;
}

}  // namespace pelko
