// src/platform/html/html_fragment.h: markup parsed as an HTML5 parser parses it, as a tree.
//
// ParseFragment reads a piece of markup as the content of a <div> the way a browser's parser
// does (the HTML5 tree construction with its repairs: unclosed, stray and misnested tags,
// comments, bogus declarations, character references), and gives the result as a tree of plain
// values that outlives the parser. The writers below escape a text or an attribute value for
// markup written back from such a tree. Layer: platform (Tessel); built on gumbo.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::html {

struct Attribute {
  std::string name;   // lower case, as the parser names it
  std::string value;  // character references decoded
};

struct Node {
  enum class Kind {
    kElement,
    kText,   // text or white space, character references decoded
    kOther,  // a comment, a declaration, a CDATA section
  };
  Kind kind = Kind::kOther;
  // An element's tag name in lower case (also of an element the parser does not know); an
  // element of SVG or MathML content is `foreign`.
  std::string name;
  bool foreign = false;
  std::vector<Attribute> attributes;
  std::string text;
  std::vector<Node> children;
};

struct Fragment {
  std::vector<Node> nodes;
  // Elements nested deeper than kMaxDepth lost their content (the tree keeps them empty).
  bool cut_deep = false;
};

inline constexpr std::size_t kMaxDepth = 200;

// `markup` parsed as the content of a <div> element.
Fragment ParseFragment(std::string_view markup);

// Whether the element `name` (lower case) has no content and no end tag (br, img, ...).
bool IsVoidElement(std::string_view name);

// Appends `text` escaped for the content of an element: & < > " as references (so that the text
// also stays inside a double-quoted attribute value it may be written into), and the no-break
// space as &nbsp; (the form the stored texts write it in).
void AppendEscapedText(std::string& out, std::string_view text);
// Appends `value` escaped for a single-quoted attribute value: as AppendEscapedText, and ' too.
void AppendEscapedAttribute(std::string& out, std::string_view value);

}  // namespace platform::html
