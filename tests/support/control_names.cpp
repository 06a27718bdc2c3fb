// tests/support/control_names.cpp: the element tree of a served page and the names of its controls.
#include "support/control_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/value/ascii.h"
#include "support/html_tags.h"
#include "support/page_kit.h"
#include "support/page_runner.h"
#include "support/site_server.h"

namespace testing_support {
namespace {

// Elements without content: Markup never puts them on the open stack, so what follows an input
// becomes its sibling and not its child.
const std::set<std::string, std::less<>> kVoidElements = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                                          "input", "link", "meta", "param", "source", "track", "wbr"};
// Content of these runs to the matching closing tag without being read as markup, so a '<' inside
// a script makes no elements. The content of script and style leaves no text node at all.
const std::set<std::string, std::less<>> kRawText = {"script", "style", "textarea", "title"};

// Nodes refer to each other by index, not by pointer, because the vector that holds them grows
// while the page is read. An empty tag name marks text; the root has an empty name too.
struct Node {
  Tag tag;           // an element's start tag; an empty name for text
  std::string text;  // a text node's text, references undone
  // Stays -1 for the root alone, which is what ends each upward walk over parents.
  int parent = -1;
  std::vector<int> children;
};

// The page as a tree of elements and text, node 0 its root. End tags close the innermost open
// element of their name; the closes a browser implies (an option, a cell, a row, a paragraph,
// a list item before its sibling) are made too.
class Tree {
 public:
  // The root stays at the bottom of the open stack, so there is a parent for whatever comes next.
  // For "<p>Hi</p>" the p becomes node 1 under the root, "Hi" node 2 under the p, and the end tag
  // then takes the p off the stack.
  explicit Tree(std::string_view html) {
    nodes_.push_back({});
    open_.push_back(0);
    std::size_t at = 0;
    while (at < html.size()) {
      const std::size_t lt = html.find('<', at);
      AddText(html.substr(at, (lt == std::string_view::npos ? html.size() : lt) - at));
      if (lt == std::string_view::npos) break;
      at = Markup(html, lt);
    }
  }

  const Node& operator[](int i) const { return nodes_[static_cast<std::size_t>(i)]; }
  int size() const { return static_cast<int>(nodes_.size()); }

 private:
  // Handles whatever starts at the '<' at lt and returns the position where text resumes. A
  // comment, declaration or end tag that is never finished uses up the rest of the page.
  std::size_t Markup(std::string_view html, std::size_t lt) {
    // Tested before the general "<!" case, since a comment may hold a '>' that does not end it.
    if (html.substr(lt, 4) == "<!--") {
      const std::size_t end = html.find("-->", lt + 4);
      return end == std::string_view::npos ? html.size() : end + 3;
    }
    if (html.substr(lt, 2) == "<!" || html.substr(lt, 2) == "<?") {
      const std::size_t end = html.find('>', lt);
      return end == std::string_view::npos ? html.size() : end + 1;
    }
    if (html.substr(lt, 2) == "</") {
      const std::size_t end = html.find('>', lt);
      Close(platform::AsciiLower(html.substr(lt + 2, (end == std::string_view::npos ? html.size() : end) - lt - 2)));
      return end == std::string_view::npos ? html.size() : end + 1;
    }
    Tag tag = ReadTag(html, lt);
    std::size_t next = tag.end;
    // A '<' that opens no tag is kept as text of its own, and the scan moves on by one character
    // so that it cannot stop here.
    if (tag.name.empty()) {
      AddText("<");
      return lt + 1;
    }
    // Has to run before Add, which attaches the new element to whatever is innermost at that
    // moment.
    ImpliedCloses(tag.name);
    const int element = Add(Node{.tag = tag});
    if (kRawText.contains(tag.name)) {
      const std::string closing = "</" + tag.name;
      // The rest of the page is lowered so that "</SCRIPT>" is found as well; the offset in the
      // lowered copy is then used in the original, which needs both to have the same length.
      const std::string lower = platform::AsciiLower(html.substr(next));
      const std::size_t end = lower.find(closing);
      const std::size_t stop = end == std::string::npos ? html.size() : next + end;
      if (tag.name == "textarea" || tag.name == "title") {
        nodes_[static_cast<std::size_t>(element)].children.push_back(
            Add(Node{.text = Unescaped(html.substr(next, stop - next)), .parent = element}, false));
      }
      // The closing tag is skipped here and not passed to Close, because a raw text element was
      // never put on the open stack.
      const std::size_t close = html.find('>', stop);
      return close == std::string_view::npos ? html.size() : close + 1;
    }
    if (!kVoidElements.contains(tag.name)) open_.push_back(element);
    return next;
  }

  // Pops only while the innermost open element is in the list. With a row and a cell open, a new
  // tr pops the cell and then the row, and so becomes the row's sibling. In a table nested in a
  // cell the innermost element is the table, so the outer cell stays open.
  void ImpliedCloses(const std::string& name) {
    const auto top = [this] { return nodes_[static_cast<std::size_t>(open_.back())].tag.name; };
    const auto pop_while = [&](std::initializer_list<std::string_view> names) {
      while (open_.size() > 1 && std::find(names.begin(), names.end(), top()) != names.end()) open_.pop_back();
    };
    if (name == "option") pop_while({"option"});
    if (name == "td" || name == "th") pop_while({"td", "th"});
    if (name == "tr") pop_while({"td", "th", "tr"});
    if (name == "li") pop_while({"li"});
    if (name == "p" || name == "div" || name == "table" || name == "form") pop_while({"p"});
  }

  // Searches from the innermost element down to index 1, so the root is never closed. Elements
  // left open inside the match are closed with it: with div and b open, "</div>" removes both. An
  // end tag that matches nothing changes nothing.
  void Close(const std::string& name) {
    for (std::size_t i = open_.size(); i-- > 1;) {
      if (nodes_[static_cast<std::size_t>(open_[i])].tag.name == name) {
        open_.resize(i);
        return;
      }
    }
  }

  // Two tags side by side leave no node between them; white space between tags does make one.
  void AddText(std::string_view text) {
    if (!text.empty()) Add(Node{.text = Unescaped(text)});
  }

  // Adds `node` as the last child of the innermost open element (unless `attach` is false).
  int Add(Node node, bool attach = true) {
    // The index is the size before the push, so nodes are numbered in document order. The lookups
    // that take the first match by counting upwards depend on this.
    const int index = static_cast<int>(nodes_.size());
    if (attach) {
      node.parent = open_.back();
      nodes_[static_cast<std::size_t>(node.parent)].children.push_back(index);
    }
    nodes_.push_back(std::move(node));
    return index;
  }

  std::vector<Node> nodes_;
  // Indexes of the elements still open, outermost first, with the root at position 0.
  std::vector<int> open_;
};

// The type is compared in lower case, so "HIDDEN" is left out too; an input without a type counts
// as a control.
bool IsControl(const Tag& tag) {
  if (tag.name == "select" || tag.name == "textarea" || tag.name == "button") return true;
  return tag.name == "input" && platform::AsciiLower(tag.Get("type")) != "hidden";
}

// The controls that may be named by their own text or value, and for which an aria-label is
// accepted; see Control.
bool IsButtonLike(const Tag& tag) {
  const std::string type = platform::AsciiLower(tag.Get("type"));
  return tag.name == "button" || (tag.name == "input" && (type == "submit" || type == "button" || type == "reset"));
}

// A space is only remembered, and written when another character follows, so both ends are
// trimmed: "  Save \n now " becomes "Save now".
std::string Collapsed(const std::string& text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// The listed symbols are erased first, then any letter, digit or byte from 0x80 up is enough. An
// arrow followed by "?" leaves only "?" and fails. A symbol that is not in the list counts as a
// letter, so a new icon on the pages needs an entry here.
bool HasLetterOrDigit(const std::string& name) {
  // Any byte of a multi-byte UTF-8 sequence stands for a letter here (umlauts, accents); the
  // symbols the pages use as icons (arrows, ×, ?) are ASCII or are listed as no letters.
  static const std::vector<std::string> kSymbols = {"\u25B2", "\u25BC", "\u2039", "\u203A",     "\u00AB", "\u00BB",
                                                    "\u00D7", "\u2190", "\u2192", "\U0001F50D", "\u00A0"};
  std::string rest = name;
  for (const std::string& symbol : kSymbols) {
    for (std::size_t at = rest.find(symbol); at != std::string::npos; at = rest.find(symbol))
      rest.erase(at, symbol.size());
  }
  return std::any_of(rest.begin(), rest.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) != 0 || byte >= 0x80;
  });
}

// Does its work in the constructor, in three passes whose order matters: ids first, since labels
// look up their targets by id, then labels, since controls look up their labels, then the controls
// and links themselves. The tree is held by reference and must outlive the object.
class Names {
 public:
  Names(const Tree& tree, std::string_view within) : tree_(tree) {
    // The first element with an id keeps it and each further one adds a fault. Ids and labels are
    // read over the whole page, whatever `within` says, because a control inside it may be named
    // from outside.
    for (int i = 0; i < tree_.size(); ++i) {
      const std::string id = tree_[i].tag.Get("id");
      if (!id.empty() && !ids_.emplace(id, i).second) faults_.push_back("id \"" + id + "\" stands twice");
    }
    for (int i = 0; i < tree_.size(); ++i) {
      if (tree_[i].tag.name == "label") Label(i);
    }
    for (int i = 0; i < tree_.size(); ++i) {
      const Tag& tag = tree_[i].tag;
      // Hidden parts are passed over before the check for aria-hidden, so a control under a hidden
      // element is not reported as reached by Tab.
      if (Hidden(i) || !Within(i, within)) continue;
      if (HiddenFromReaders(i)) {
        // Left out of what a reader is told; a control there that Tab still reaches is a fault.
        if ((IsControl(tag) || (tag.name == "a" && tag.Has("href"))) && tag.Get("tabindex") != "-1") {
          faults_.push_back(Describe(i) + ": hidden from readers but reached by Tab");
        }
        continue;
      }
      if (IsControl(tag)) Control(i);
      if (tag.name == "a" && tag.Has("href")) Link(i);
    }
  }

  // Moves the list out, and so can be called only on an object that is being given up.
  std::vector<std::string> Faults() && { return std::move(faults_); }

 private:
  // A label: tied to the control its for names, else to the one it holds.
  void Label(int label) {
    // Filled in document order, so held[0] is the first control inside the label.
    std::vector<int> held;
    Descendants(label, [&](int i) {
      if (IsControl(tree_[i].tag)) held.push_back(i);
    });
    if (held.size() > 1)
      faults_.push_back("a label holds " + std::to_string(held.size()) + " controls: " + Describe(held[0]) + ", " +
                        Describe(held[1]));
    // A for attribute wins over the controls inside the label. When it names no control, the label
    // is tied to nothing, even if it wraps one.
    const std::string target = tree_[label].tag.Get("for");
    if (!target.empty()) {
      const auto found = ids_.find(target);
      if (found == ids_.end() || !IsControl(tree_[found->second].tag)) {
        faults_.push_back("label for=\"" + target + "\" names no control");
        return;
      }
      labels_[found->second].push_back(label);
      return;
    }
    // With several controls inside, only the first gets the label; the others must find a name
    // elsewhere or are reported themselves.
    if (!held.empty()) labels_[held[0]].push_back(label);
  }

  // The first source that applies decides: aria-labelledby, then labels, then a button's own text
  // or value, with aria-label ahead of it and title behind it. For other controls an aria-label
  // alone is a fault. When no source applies, the empty name reaches Check and is reported there.
  void Control(int control) {
    const Tag& tag = tree_[control].tag;
    std::string name;
    const auto labels = labels_.find(control);
    if (labels != labels_.end() && labels->second.size() > 1) {
      faults_.push_back(Describe(control) + ": " + std::to_string(labels->second.size()) + " labels");
    }
    if (tag.Has("aria-labelledby")) {
      name = LabelledBy(control);
    } else if (labels != labels_.end()) {
      // The leading space keeps the words of two labels apart; Collapsed removes what is left
      // over.
      for (const int label : labels->second) name += " " + Text(label);
    } else if (IsButtonLike(tag)) {
      if (tag.Has("aria-label")) return CheckLabel(control, tag.Get("aria-label"));
      name = tag.name == "button" ? Text(control) : tag.Get("value");
      if (Collapsed(name).empty()) return CheckLabel(control, tag.Get("title"));
    } else if (tag.Has("aria-label")) {
      return faults_.push_back(Describe(control) + ": named by aria-label \"" + tag.Get("aria-label") +
                               "\", not by a visible label");
    }
    Check(control, Collapsed(name));
  }

  // Unlike a field, a link may take its name from an aria-label, and its title serves when it
  // shows no text.
  void Link(int link) {
    const Tag& tag = tree_[link].tag;
    if (tag.Has("aria-labelledby")) return Check(link, Collapsed(LabelledBy(link)));
    if (tag.Has("aria-label")) return CheckLabel(link, tag.Get("aria-label"));
    const std::string text = Collapsed(Text(link));
    Check(link, text.empty() ? Collapsed(tag.Get("title")) : text);
  }

  // Expects a collapsed name, so that white space alone counts as empty. At most one of the two
  // faults is reported.
  void Check(int element, const std::string& name) {
    if (name.empty()) return faults_.push_back(Describe(element) + ": no name from visible text");
    if (!HasLetterOrDigit(name)) faults_.push_back(Describe(element) + ": named \"" + name + "\", no word");
  }

  // A name given by aria-label: as any name, and not the field's own name or id.
  void CheckLabel(int element, const std::string& label) {
    const Tag& tag = tree_[element].tag;
    const std::string name = Collapsed(label);
    // The test for an empty name comes first, since an empty label would otherwise equal a missing
    // name or id and be reported as a field name.
    if (!name.empty() && (name == tag.Get("name") || name == tag.Get("id"))) {
      return faults_.push_back(Describe(element) + ": named by its field name \"" + name + "\"");
    }
    Check(element, name);
  }

  // Joins the texts in the order the ids are listed. An id that is not found adds a fault, but the
  // remaining ones still give their text.
  std::string LabelledBy(int element) {
    std::string name;
    std::string ids = tree_[element].tag.Get("aria-labelledby");
    std::size_t at = 0;
    while (at < ids.size()) {
      const std::size_t end = std::min(ids.find(' ', at), ids.size());
      const std::string id = ids.substr(at, end - at);
      at = end + 1;
      // Two spaces in a row give an empty id between them, which is no fault.
      if (id.empty()) continue;
      const auto found = ids_.find(id);
      if (found == ids_.end()) {
        faults_.push_back(Describe(element) + ": aria-labelledby names no element \"" + id + "\"");
        continue;
      }
      // An element named by id gives its text even when it is hidden itself, as browsers read it.
      for (const int child : tree_[found->second].children) name += Text(child);
      name += " ";
    }
    return name;
  }

  // The text a person reads in the element: its text and its images' alt texts, parts hidden
  // from assistive readers and the contents of lists and text areas left out.
  std::string Text(int element) const {
    const Node& node = tree_[element];
    if (node.tag.name.empty()) return node.text;
    // Tested before the image case, so a hidden image does not give its alt text.
    if (node.tag.Has("hidden") || node.tag.Get("aria-hidden") == "true") return {};
    if (node.tag.name == "img") return " " + node.tag.Get("alt") + " ";
    // A space and not nothing, so that the words on both sides of a field stay apart: "from", a
    // list and "to" read "from to".
    if (node.tag.name == "select" || node.tag.name == "textarea" || node.tag.name == "input") return " ";
    std::string text;
    for (const int child : node.children) text += Text(child);
    return node.tag.name == "br" ? " " : text;
  }

  // Whether the element stands in the first element named `within` (anywhere when it is empty or the
  // page has none).
  bool Within(int element, std::string_view within) {
    if (within.empty()) return true;
    // The search runs once and its result is kept for later calls, which works because the
    // constructor passes the same `within` each time. The value -1 records that the page has no
    // such element.
    if (scope_ == -2) {
      scope_ = -1;
      for (int i = 0; i < tree_.size() && scope_ < 0; ++i) {
        if (tree_[i].tag.name == within) scope_ = i;
      }
    }
    if (scope_ < 0) return true;
    for (int i = element; i >= 0; i = tree_[i].parent) {
      if (i == scope_) return true;
    }
    return false;
  }

  // Whether the element or one around it is hidden from assistive readers (aria-hidden="true").
  bool HiddenFromReaders(int element) const {
    for (int i = element; i >= 0; i = tree_[i].parent) {
      if (tree_[i].tag.Get("aria-hidden") == "true") return true;
    }
    return false;
  }

  // Covers the element itself and all those around it, as a hidden attribute or a template takes
  // its whole content off the page.
  bool Hidden(int element) const {
    for (int i = element; i >= 0; i = tree_[i].parent) {
      if (tree_[i].tag.Has("hidden") || tree_[i].tag.name == "template") return true;
    }
    return false;
  }

  // Visits each element before its children, in document order, and leaves out the starting
  // element. The visitor is passed by value at every level, so its results must be kept by
  // reference, as Label does.
  template <typename Visit>
  void Descendants(int element, Visit visit) const {
    for (const int child : tree_[element].children) {
      visit(child);
      Descendants(child, visit);
    }
  }

  // Identifies an element in a fault line, for example "input name=UserBox type=text". Each value
  // is cut to 60 bytes to keep long links readable.
  std::string Describe(int element) const {
    const Tag& tag = tree_[element].tag;
    std::string text = tag.name;
    for (const char* attribute : {"name", "id", "type", "value", "href"}) {
      if (tag.Has(attribute)) text += std::string(" ") + attribute + "=" + tag.Get(attribute).substr(0, 60);
    }
    return text;
  }

  const Tree& tree_;
  std::map<std::string, int, std::less<>> ids_;
  // From a control's node index to the node indexes of its labels, in document order.
  std::map<int, std::vector<int>> labels_;
  std::vector<std::string> faults_;
  int scope_ = -2;  // the element `within` names; -1 none, -2 not looked for yet
};

}  // namespace

std::vector<std::string> ControlNameFaults(std::string_view html, std::string_view within) {
  // A named local, because Names keeps a reference to it until the faults are taken out.
  const Tree tree(html);
  return Names(tree, within).Faults();
}

std::vector<std::string> ServedControlNameFaults(Browser& browser, std::string_view address) {
  // The address comes without its leading slash. The headers present the request as a link
  // followed from the home page of the same site.
  const HttpReply reply = browser.Get("/" + std::string(address),
                                      {{"Sec-Fetch-Site", "same-origin"}, {"Referer", browser.Address("/home.asp")}});
  // Any other status is returned as a fault, with the target of a redirect, so a page that was not
  // served cannot pass for one without faults.
  if (reply.status != 200) return {"status " + std::to_string(reply.status) + " " + reply.Header("Location")};
  return ControlNameFaults(reply.body, "main");
}

// Languages form the outer loop, so each is chosen once and then used for all addresses. The
// address and language go in front of each fault, as the same page is read several times.
std::vector<std::string> ServedControlNameFaults(Browser& browser, std::initializer_list<std::string_view> addresses,
                                                 std::initializer_list<std::string_view> languages) {
  std::vector<std::string> faults;
  for (const std::string_view language : languages) {
    ChooseLanguage(browser, language);
    for (const std::string_view address : addresses) {
      for (const std::string& fault : ServedControlNameFaults(browser, address)) {
        faults.push_back(std::string(address) + " " + std::string(language) + ": " + fault);
      }
    }
  }
  return faults;
}

// Gives an empty string for an empty list, so a test can compare with "" and show every fault when
// it fails.
std::string Lines(const std::vector<std::string>& faults) {
  std::string lines;
  for (const std::string& fault : faults) lines += fault + "\n";
  return lines;
}

// Rows that give the member pages something to list: aircraft, events, a second user, reservations
// and a comment. Some notes are filled and some empty, so both cases are shown.
void AddMemberPageRows(db::Connection& connection) {
  connection.Execute(
      "INSERT INTO Aircrafts (ID, Sign, Immatriculation, Type, Seats, Class, In_Duty, Notes, Login_Id) VALUES "
      "(1, 'D-EABC', 'D-EABC', 'DR400', '4', 'SEP', 'Yes', 'Club aircraft', 'boss'), "
      "(2, 'D-EXYZ', 'D-EXYZ', 'C172', '4', 'SEP', 'Yes', '', 'boss')");
  connection.Execute(
      "INSERT INTO Events (ID, Event, Color, Login_Id) VALUES (1, 'Flight', '#006400', 'boss'), "
      "(2, 'Training', '#8B0000', 'boss')");
  AddUser(connection, {.login_id = "jane", .middlename = "", .user_type = "realuser", .password = "Cub Pilot"});
  // Dates are counted from today, so the reservations lie ahead whenever the tests run. The two
  // overlap from 11:00 to 12:00 on the same aircraft, and the second has queue number 2.
  connection.Execute(
      "INSERT INTO Reservations (ID, Login_Id, Reservation_Name, Date_Start, Date_End, Sign, Event, Notes, QTimer, "
      "QueueNr, QueueRefId) VALUES "
      "(1, 'jane', 'Doe, Jane', date('now', '+1 day') || ' 10:00:00', date('now', '+1 day') || ' 12:00:00', "
      "'D-EABC', 'Flight', 'Lesson', 1.0, 1, 0), "
      "(2, 'jane', 'Doe, Jane', date('now', '+1 day') || ' 11:00:00', date('now', '+1 day') || ' 13:00:00', "
      "'D-EABC', 'Training', '', 2.0, 2, 0)");
  // Spans the whole day of the two reservations, from 00:00 to 23:59.
  connection.Execute(
      "INSERT INTO Comments (Login_Id, Date_Start, Date_End, Notes) VALUES "
      "('boss', date('now', '+1 day') || ' 00:00:00', date('now', '+1 day') || ' 23:59:00', 'Runway works')");
}

// The same check with the standard rows alone; the change passed on does nothing.
std::vector<std::string> MemberPagesControlNameFaults(std::string_view name,
                                                      std::initializer_list<std::string_view> addresses) {
  return MemberPagesControlNameFaults(name, addresses, [](db::Connection&) {});
}

std::vector<std::string> MemberPagesControlNameFaults(std::string_view name,
                                                      std::initializer_list<std::string_view> addresses,
                                                      const std::function<void(db::Connection&)>& change) {
  // Declared before the served site that is built from it, and so destroyed after it.
  const FixtureSite site;
  AdministratorSite served(site, name);
  {
    // The block ends the connection's life before the first page is requested. The change runs
    // after the standard rows are in, so it can alter or remove them as well as add more.
    db::Connection connection = served.Connect();
    AddMemberPageRows(connection);
    change(connection);
  }
  return ServedControlNameFaults(served.Client(), addresses);
}

}  // namespace testing_support
