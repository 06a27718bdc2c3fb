// tests/support/accessible_names.cpp: the names of a served page's controls and links, and the faults of their ties.
#include "support/accessible_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <span>

#include "platform/value/ascii.h"
#include "support/html_tags.h"

namespace testing_support {
namespace {

constexpr std::string_view kVoid[] = {"area",  "base", "br",   "col",    "embed", "hr", "img",
                                      "input", "link", "meta", "source", "track", "wbr"};
constexpr std::string_view kControls[] = {"input", "select", "textarea", "button"};
// Elements whose content is no part of a name around them: the options of a list, a field's text.
constexpr std::string_view kNoNameText[] = {"select", "textarea", "script", "style", "template", "noscript"};

bool OneOf(std::string_view name, std::span<const std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// One element of the page: its start tag, where it stands and where its content ends.
struct Element {
  Tag tag;
  std::size_t start = 0;        // the '<' of its start tag
  std::size_t content_end = 0;  // the '<' of its closing tag (its start tag's end when void)
};

// Every element of the page in document order; a closing tag closes the nearest open element of
// its name (an unclosed one ends where its parent does).
std::vector<Element> Elements(std::string_view html) {
  std::vector<Element> elements;
  std::vector<std::size_t> open;
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    if (html.compare(at, 4, "<!--") == 0) {
      at = html.find("-->", at);
      if (at == std::string_view::npos) break;
      continue;
    }
    if (at + 1 >= html.size()) break;
    if (html[at + 1] == '/') {
      const std::size_t close = html.find('>', at);
      const std::string name = platform::AsciiLower(html.substr(at + 2, close - at - 2));
      for (std::size_t depth = open.size(); depth > 0; --depth) {
        if (elements[open[depth - 1]].tag.name != name) continue;
        for (std::size_t i = depth - 1; i < open.size(); ++i) elements[open[i]].content_end = at;
        open.resize(depth - 1);
        break;
      }
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(html[at + 1]))) continue;
    Element element{ReadTag(html, at), at, 0};
    element.content_end = element.tag.end;
    const std::string name = element.tag.name;
    elements.push_back(std::move(element));
    if (!OneOf(name, kVoid)) open.push_back(elements.size() - 1);
    if (name == "script" || name == "style" || name == "textarea" || name == "noscript") {
      const std::size_t close = FindClosing(html, "</" + name, elements.back().tag.end);
      at = close == html.size() ? close : close - 1;
    }
  }
  for (const std::size_t index : open) elements[index].content_end = html.size();
  return elements;
}

std::string Collapsed(std::string_view text) {
  std::string out;
  bool space = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool nbsp = text.compare(i, 2, "\xC2\xA0") == 0;
    if (std::isspace(static_cast<unsigned char>(text[i])) || nbsp) {
      space = !out.empty();
      i += nbsp ? 1 : 0;
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += text[i];
  }
  return out;
}

// A name says something when it holds a letter or a digit (a letter of the five languages is
// ASCII or a two-byte UTF-8 sequence from U+00C0 on); signs alone do not.
bool SaysSomething(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (std::isalnum(c)) return true;
    if (c >= 0xC3 && c <= 0xC9) return true;
  }
  return false;
}

// A field's name in the markup rather than a word: an inner capital, an underscore or a digit
// ("UserBox", "Skin_Name"); a label that reads "Subject" over the field "Subject" is a word.
bool LooksLikeFieldName(std::string_view name) {
  for (std::size_t i = 1; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (std::isupper(c) || std::isdigit(c) || c == '_') return true;
  }
  return false;
}

class Page {
 public:
  explicit Page(std::string_view html) : html_(html), elements_(Elements(html)) {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
      const std::string id = elements_[i].tag.Get("id");
      if (elements_[i].tag.Has("id")) ids_.emplace(id, i);
      starts_.emplace(elements_[i].start, i);
    }
  }

  std::vector<std::string> Faults() const {
    std::vector<std::string> faults;
    std::map<std::string, int> seen;
    for (const Element& element : elements_) {
      if (!element.tag.Has("id")) continue;
      const std::string id = element.tag.Get("id");
      if (id.empty()) faults.push_back(Describe(element) + ": empty id");
      if (++seen[id] == 2) faults.push_back("id \"" + id + "\" stands more than once");
    }
    for (std::size_t i = 0; i < elements_.size(); ++i) {
      const Element& element = elements_[i];
      if (element.tag.name == "label") LabelFaults(element, faults);
      if (IsControl(element)) ControlFaults(i, faults);
      if (element.tag.name == "a" && element.tag.Has("href") && Collapsed(LinkName(i)).empty()) {
        faults.push_back(Describe(element) + ": no name");
      }
    }
    return faults;
  }

  std::string NameOf(std::string_view tag_mark) const {
    for (std::size_t i = 0; i < elements_.size(); ++i) {
      const Element& element = elements_[i];
      const std::string_view start = html_.substr(element.start, element.tag.end - element.start);
      if (IsControl(element) && start.find(tag_mark) != std::string_view::npos) return Collapsed(ControlName(i));
    }
    return {};
  }

 private:
  // A control an assistive reader meets: not a hidden input, not one taken out by aria-hidden.
  static bool IsControl(const Element& element) {
    if (!OneOf(element.tag.name, kControls) || element.tag.Get("aria-hidden") == "true") return false;
    return !(element.tag.name == "input" && platform::AsciiLower(element.tag.Get("type")) == "hidden");
  }

  std::string Describe(const Element& element) const {
    std::string text = element.tag.name;
    for (const std::string_view attribute : {"name", "id", "type", "for", "href"}) {
      if (element.tag.Has(attribute)) text += " " + std::string(attribute) + "=\"" + element.tag.Get(attribute) + "\"";
    }
    return text;
  }

  // The text an element shows, without the content of lists, fields, scripts and hidden parts.
  std::string TextOf(const Element& element) const {
    std::string text;
    std::size_t at = element.tag.end;
    const std::size_t end = element.content_end;
    while (at < end) {
      const std::size_t next = html_.find('<', at);
      const std::size_t stop = std::min(next == std::string_view::npos ? end : next, end);
      text += Unescaped(html_.substr(at, stop - at));
      if (stop >= end) break;
      const auto found = starts_.find(stop);
      if (found == starts_.end()) {
        const std::size_t close = html_.find('>', stop);
        at = close == std::string_view::npos ? end : close + 1;
        continue;
      }
      const Element* inner = &elements_[found->second];
      if (inner->tag.name == "img") text += " " + inner->tag.Get("alt") + " ";
      const bool skipped =
          OneOf(inner->tag.name, kNoNameText) || inner->tag.Get("aria-hidden") == "true" || inner->tag.Has("hidden");
      at = skipped ? inner->content_end : inner->tag.end;
      if (inner->tag.name == "br" || inner->tag.name == "td" || inner->tag.name == "th") text += ' ';
    }
    return text;
  }

  // The text of the elements an aria-labelledby names; nothing when one of them does not exist.
  std::optional<std::string> LabelledBy(const Element& element, std::vector<std::string>* missing) const {
    std::string text;
    std::string ids = element.tag.Get("aria-labelledby");
    bool whole = true;
    for (std::size_t at = 0; at < ids.size();) {
      const std::size_t space = std::min(ids.find(' ', at), ids.size());
      const std::string id = ids.substr(at, space - at);
      at = space + 1;
      if (id.empty()) continue;
      const auto found = ids_.find(id);
      if (found == ids_.end()) {
        whole = false;
        if (missing) missing->push_back(id);
        continue;
      }
      text += " " + TextOf(elements_[found->second]);
    }
    if (!whole) return std::nullopt;
    return text;
  }

  // The label elements tied to control i: by for/id, or around it.
  std::vector<const Element*> LabelsOf(std::size_t i) const {
    std::vector<const Element*> labels;
    const Element& control = elements_[i];
    const std::string id = control.tag.Get("id");
    for (const Element& element : elements_) {
      if (element.tag.name != "label") continue;
      if (element.tag.Has("for")
              ? (control.tag.Has("id") && element.tag.Get("for") == id && FirstWithId(id) == &control)
              : (control.start > element.start && control.start < element.content_end)) {
        labels.push_back(&element);
      }
    }
    return labels;
  }

  // The element a for or an aria-labelledby finds by `id`: the first that carries it.
  const Element* FirstWithId(const std::string& id) const {
    const auto found = ids_.find(id);
    return found == ids_.end() ? nullptr : &elements_[found->second];
  }

  std::string ControlName(std::size_t i) const {
    const Element& control = elements_[i];
    if (control.tag.Has("aria-labelledby")) return LabelledBy(control, nullptr).value_or("");
    if (control.tag.Has("aria-label")) return {};
    std::string name;
    for (const Element* label : LabelsOf(i)) name += " " + TextOf(*label);
    if (!Collapsed(name).empty()) return name;
    const std::string type = platform::AsciiLower(control.tag.Get("type"));
    if (control.tag.name == "button") return TextOf(control);
    if (control.tag.name == "input" && (type == "submit" || type == "reset" || type == "button")) {
      return control.tag.Get("value");
    }
    if (control.tag.name == "input" && type == "image") return control.tag.Get("alt");
    return {};
  }

  std::string LinkName(std::size_t i) const {
    const Element& link = elements_[i];
    if (link.tag.Has("aria-labelledby")) return LabelledBy(link, nullptr).value_or("");
    if (link.tag.Has("aria-label")) return link.tag.Get("aria-label");
    const std::string text = TextOf(link);
    return Collapsed(text).empty() ? link.tag.Get("title") : text;
  }

  void LabelFaults(const Element& label, std::vector<std::string>& faults) const {
    if (Collapsed(TextOf(label)).empty()) faults.push_back(Describe(label) + ": a label without text");
    int inside = 0;
    for (const Element& element : elements_) {
      if (IsControl(element) && element.start > label.start && element.start < label.content_end) ++inside;
    }
    if (inside > 1) faults.push_back(Describe(label) + ": one label around " + std::to_string(inside) + " controls");
    if (!label.tag.Has("for")) return;
    const auto target = ids_.find(label.tag.Get("for"));
    if (target == ids_.end()) {
      faults.push_back(Describe(label) + ": no element has that id");
    } else if (!IsControl(elements_[target->second])) {
      faults.push_back(Describe(label) + ": names a " + elements_[target->second].tag.name + ", not a control");
    }
  }

  void ControlFaults(std::size_t i, std::vector<std::string>& faults) const {
    const Element& control = elements_[i];
    const std::string what = Describe(control);
    if (control.tag.Has("aria-label"))
      faults.push_back(what + ": aria-label \"" + control.tag.Get("aria-label") + "\" names it with text nobody sees");
    std::vector<std::string> missing;
    if (control.tag.Has("aria-labelledby")) LabelledBy(control, &missing);
    for (const std::string& id : missing) faults.push_back(what + ": aria-labelledby names no element \"" + id + "\"");
    const std::string name = Collapsed(ControlName(i));
    if (name.empty()) {
      if (!control.tag.Has("aria-label")) faults.push_back(what + ": no name");
    } else if (!SaysSomething(name)) {
      faults.push_back(what + ": named only by signs \"" + name + "\"");
    } else if (name == control.tag.Get("name") && LooksLikeFieldName(name)) {
      faults.push_back(what + ": named by its field name");
    }
  }

  std::string_view html_;
  std::vector<Element> elements_;
  std::multimap<std::string, std::size_t> ids_;
  std::map<std::size_t, std::size_t> starts_;  // element index by the position of its start tag
};

}  // namespace

std::vector<std::string> UnnamedControls(std::string_view html) { return Page(html).Faults(); }

std::string AccessibleName(std::string_view html, std::string_view tag_mark) { return Page(html).NameOf(tag_mark); }

}  // namespace testing_support
