// src/platform/html/html_fragment.cpp: the HTML5 fragment parse on gumbo (see html_fragment.h).
#include "platform/html/html_fragment.h"

#include <gumbo.h>

#include <array>
#include <memory>

#include "platform/value/ascii.h"
#include "platform/value/no_copy.h"

namespace platform::html {
namespace {

// The parse's output, destroyed with the options it was made with.
class ParseOutput : private platform::NoCopy {
 public:
  // Parses at construction, with a div as the context, so the markup is read by the rules for a
  // div's content. The markup must outlive this object, since gumbo's nodes point back into it for
  // their original text.
  explicit ParseOutput(std::string_view markup) : options_(kGumboDefaultOptions) {
    options_.fragment_context = GUMBO_TAG_DIV;
    options_.fragment_namespace = GUMBO_NAMESPACE_HTML;
    options_.max_errors = 0;  // the parse repairs as a browser does; its error list is not read
    output_ = gumbo_parse_with_options(&options_, markup.data(), markup.size());
  }
  ~ParseOutput() { gumbo_destroy_output(&options_, output_); }

  const GumboNode* Root() const { return output_->root; }

 private:
  // Kept as a member because gumbo frees the output through the allocator functions in the options
  // it was parsed with.
  GumboOptions options_;
  GumboOutput* output_;
};

// A tag gumbo knows has a ready lower-case name. For any other, the name is cut from the source
// text: `<My-Tag a=1>` is trimmed to `My-Tag`, then lowered to `my-tag`.
std::string TagName(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece original = element.original_tag;
  gumbo_tag_from_original_text(&original);
  return platform::AsciiLower(std::string_view(original.data, original.length));
}

void AddChildren(const GumboVector& children, std::size_t depth, Fragment& fragment, std::vector<Node>& out);

// Copies one gumbo node into plain strings, recursing through AddChildren for an element's
// content, so nothing in the result points into the parser's memory.
Node Converted(const GumboNode& node, std::size_t depth, Fragment& fragment) {
  Node converted;
  switch (node.type) {
    case GUMBO_NODE_ELEMENT:
    // Gumbo gives a template its own node type but stores it in the same element member, so both
    // are read alike.
    case GUMBO_NODE_TEMPLATE: {
      const GumboElement& element = node.v.element;
      converted.kind = Node::Kind::kElement;
      converted.name = TagName(element);
      converted.foreign = element.tag_namespace != GUMBO_NAMESPACE_HTML;
      for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        // Lowered because gumbo restores mixed case on some SVG attributes: `viewBox` becomes
        // `viewbox` here.
        converted.attributes.push_back({platform::AsciiLower(attribute->name), attribute->value});
      }
      // Top-level nodes have depth 1, so an element at depth 200 is kept but its children, text
      // included, are dropped. The flag is set only if there were some, and once set it stays. The
      // limit also bounds the recursion.
      if (depth >= kMaxDepth) {
        fragment.cut_deep = fragment.cut_deep || element.children.length > 0;
      } else {
        AddChildren(element.children, depth + 1, fragment, converted.children);
      }
      break;
    }
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
      converted.kind = Node::Kind::kText;
      converted.text = node.v.text.text;
      break;
    // The node keeps its place among its siblings, but its content is not copied.
    default: converted.kind = Node::Kind::kOther; break;
  }
  return converted;
}

void AddChildren(const GumboVector& children, std::size_t depth, Fragment& fragment, std::vector<Node>& out) {
  out.reserve(children.length);
  for (unsigned i = 0; i < children.length; ++i) {
    out.push_back(Converted(*static_cast<const GumboNode*>(children.data[i]), depth, fragment));
  }
}

}  // namespace

Fragment ParseFragment(std::string_view markup) {
  Fragment fragment;
  const ParseOutput output(markup);
  // A fragment's nodes are the children of the <html> element the parser puts them in.
  const GumboNode* root = output.Root();
  if (root != nullptr && root->type == GUMBO_NODE_ELEMENT) {
    AddChildren(root->v.element.children, 1, fragment, fragment.nodes);
  }
  return fragment;
}

bool IsVoidElement(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kVoid = {"area",  "base",   "br",    "col",  "embed",
                                                             "hr",    "img",    "input", "link", "meta",
                                                             "param", "source", "track", "wbr"};
  for (const std::string_view element : kVoid) {
    if (element == name) return true;
  }
  return false;
}

namespace {

void AppendEscaped(std::string& out, std::string_view text, bool apostrophe) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'' && apostrophe) {
      out += "&#39;";
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // The no-break space is the bytes C2 A0 in UTF-8, and both are consumed here. Other
      // characters led by C2 pass unchanged: for C2 A9 this byte is appended as it is and A9
      // follows through the default case.
      case '\xC2':
        if (i + 1 < text.size() && text[i + 1] == '\xA0') {
          out += "&nbsp;";
          ++i;
          break;
        }
        out += c;
        break;
      default: out += c;
    }
  }
}

}  // namespace

void AppendEscapedText(std::string& out, std::string_view text) { AppendEscaped(out, text, false); }

void AppendEscapedAttribute(std::string& out, std::string_view value) { AppendEscaped(out, value, true); }

}  // namespace platform::html
