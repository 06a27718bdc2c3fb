// src/host/template.cpp: template parsing, include expansion and the template cache.
#include "host/template.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/value/ascii.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// The page itself is scanned at depth 0, so 16 levels of includes pass and the 17th fails. This
// also ends a file that includes itself.
constexpr int kMaxIncludeDepth = 16;

// Binary mode keeps the line ends as they stand in the file, which is why the patterns and blank
// tests here allow for a carriage return.
std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TemplateError("cannot read template file " + file.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

int CountLines(std::string_view text) {
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

// Compares name by name without touching the disk, so both paths must already be absolute and
// normalised. The empty name skipped is the one a trailing separator leaves at the end of the
// root.
bool IsBelow(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

// The next "<!--" that opens an include directive ("<!--#include" or "<!-- #include").
std::size_t FindInclude(std::string_view text, std::size_t from) {
  // An ordinary comment is stepped over and stays part of the page's text.
  for (std::size_t at = text.find("<!--", from); at != std::string_view::npos; at = text.find("<!--", at + 4)) {
    std::size_t directive = text.find_first_not_of(" \t\r\n", at + 4);
    if (directive != std::string_view::npos && text.substr(directive, 8) == "#include") return at;
  }
  return std::string_view::npos;
}

// The one recognised form of the first script section.
const std::regex& ObjectSection() {
  // Group 1 is the variable set, 2 the whole program id, 3 the class in it, 4 the variable called
  // and 5 the method. The expression cannot demand that 1 and 4 agree, or 3 and 5, so AddScript
  // compares them.
  static const std::regex pattern(
      R"re(^\s*Set\s+([A-Za-z_]\w*)\s*=\s*Server\.CreateObject\(\s*"(Pelko\.(c\w+))"\s*\)\s*(?::|\r?\n)\s*([A-Za-z_]\w*)\.(Exec\w+)\s*$)re",
      std::regex::icase | std::regex::ECMAScript);
  return pattern;
}

// One parser serves a page and all its includes: Scan calls Include, which calls Scan again on the
// same lists, so block numbers run on across files. Blocks and names grow together in StartBlock
// and keep equal lengths.
struct Parser {
  fs::path root;
  // Once this is set there is at least one block, which AddText relies on when it appends to the
  // last one.
  bool seen_object = false;
  std::string prog_id;
  std::string exec_method;
  std::vector<std::string> blocks;
  std::vector<std::string> names;  // per block; "" for a block without a name
  std::vector<std::pair<fs::path, fs::file_time_type>> sources;

  void StartBlock(std::string_view name = {}) {
    blocks.emplace_back();
    names.emplace_back(name);
  }

  [[noreturn]] static void Fail(const fs::path& file, int line, const std::string& what) {
    throw TemplateError(file.string() + ":" + std::to_string(line) + ": " + what);
  }

  // Text before and after an include joins the same block, unless the included file has a script
  // section of its own that starts another.
  void AddText(std::string_view text, const fs::path& file, int line) {
    if (!seen_object) {
      if (!IsBlank(text)) Fail(file, line, "text before the page object's script section");
      return;
    }
    blocks.back().append(text);
  }

  void AddScript(std::string_view content, const fs::path& file, int line) {
    if (!seen_object) {
      // The match points into this copy of the section, so the copy must live until the groups
      // have been read.
      std::cmatch match;
      std::string code(content);
      // For "Pelko.cList" the method must be ExeccList, in any letter case, called on the variable
      // that was just set.
      if (!std::regex_match(code.c_str(), match, ObjectSection()) ||
          !platform::SameIgnoringCase(match[1].str(), match[4].str()) ||
          !platform::SameIgnoringCase(match[5].str(), "Exec" + match[3].str())) {
        Fail(file, line,
             "the first script section must read <% Set obj = Server.CreateObject(\"Pelko.c<page>\") : "
             "obj.Execc<page> %>");
      }
      prog_id = match[2].str();
      exec_method = match[5].str();
      seen_object = true;
      StartBlock();
      return;
    }
    std::string_view code = Trim(content);
    // An empty section only ends the current block and opens an unnamed one.
    if (code.empty()) {
      StartBlock();
      return;
    }
    if (code.front() != '\'') Fail(file, line, "unrecognised script section <%" + std::string(content) + "%>");
    std::string_view comment = Trim(code.substr(1));
    // With three blocks so far, a section holding "' 3 Rows" passes the number check and opens
    // block 3 under the name "Rows". Without digits the whole comment is the name.
    std::size_t digits = 0;
    while (digits < comment.size() && comment[digits] >= '0' && comment[digits] <= '9') ++digits;
    if (digits > 0) {
      std::string written(comment.substr(0, digits));
      // The length is tested first, so std::stoi never sees a number too large for an int. The
      // current count of blocks is the index the new block will get.
      if (written.size() > 6 || std::stoi(written) != static_cast<int>(blocks.size())) {
        Fail(file, line,
             "block number " + written + " marked here, but the block that starts here is block " +
                 std::to_string(blocks.size()));
      }
    }
    StartBlock(Trim(comment.substr(digits)));
  }

  void Include(std::string_view directive, const fs::path& file, int line, int depth) {
    static const std::regex pattern(R"re(^<!--\s*#include\s+file\s*=\s*"([^"]+)"\s*-->$)re", std::regex::icase);
    std::string text(directive);
    std::smatch match;
    if (!std::regex_match(text, match, pattern)) Fail(file, line, "unrecognised include directive");
    std::string name = match[1].str();
    // Done before the path is joined, so that either separator works on every platform.
    for (char& c : name) {
      if (c == '\\') c = '/';
    }
    // The name is relative to the including file's folder, not to the root. Normalising removes
    // ".." before the test below: "../inc/b.inc" in /site/a/x.asp becomes /site/inc/b.inc.
    fs::path included = (file.parent_path() / name).lexically_normal();
    if (name.front() == '/' || !IsBelow(included, root)) Fail(file, line, "include file outside the page folder");
    if (depth >= kMaxIncludeDepth) Fail(file, line, "includes nested too deeply");
    std::string body;
    // The error is raised again so that it names the file and line of the directive.
    try {
      body = ReadWholeFile(included);
    } catch (const TemplateError&) {
      Fail(file, line, "cannot read include file " + name);
    }
    std::error_code error;
    sources.emplace_back(included, fs::last_write_time(included, error));
    Scan(body, included, depth + 1);
  }

  void Scan(std::string_view text, const fs::path& file, int depth) {
    int line = 1;
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t script = text.find("<%", pos);
      std::size_t include = FindInclude(text, pos);
      // npos is the largest value of its type, so the minimum is the nearer of the two finds, and
      // npos only when neither exists.
      std::size_t next = std::min(script, include);
      if (next == std::string_view::npos) {
        AddText(text.substr(pos), file, line);
        return;
      }
      AddText(text.substr(pos, next - pos), file, line);
      // Counted before the directive or section is handled, so that an error names the line where
      // it starts.
      line += CountLines(text.substr(pos, next - pos));
      if (next == include) {
        std::size_t end = text.find("-->", next);
        if (end == std::string_view::npos) Fail(file, line, "include directive without its closing -->");
        Include(text.substr(next, end + 3 - next), file, line, depth);
        // Adds only the directive's own lines; the included text is counted by its own Scan, from
        // 1.
        line += CountLines(text.substr(next, end + 3 - next));
        pos = end + 3;
      } else {
        // The search starts behind the opening mark, so "<%>" does not close itself.
        std::size_t end = text.find("%>", next + 2);
        if (end == std::string_view::npos) Fail(file, line, "script section without its closing %>");
        AddScript(text.substr(next + 2, end - next - 2), file, line);
        line += CountLines(text.substr(next, end + 2 - next));
        pos = end + 2;
      }
    }
  }
};

}  // namespace

Template Template::Load(const fs::path& file, const fs::path& root) {
  std::error_code error;
  // The time is taken before the text is read: a write in between leaves an older time here, and
  // the cache then sees the template as changed.
  fs::file_time_type written = fs::last_write_time(file, error);
  Template parsed = Parse(ReadWholeFile(file), file, root);
  // Parse records only the includes, so the page itself is added here, in front.
  parsed.sources_.insert(parsed.sources_.begin(), {file, written});
  return parsed;
}

Template Template::Parse(std::string_view text, const fs::path& file, const fs::path& root) {
  Parser parser;
  parser.root = fs::absolute(root).lexically_normal();
  fs::path absolute_file = fs::absolute(file).lexically_normal();
  parser.Scan(text, absolute_file, 0);
  if (!parser.seen_object) Parser::Fail(absolute_file, 1, "no script section naming the page object");
  Template result;
  result.prog_id_ = std::move(parser.prog_id);
  result.exec_method_ = std::move(parser.exec_method);
  result.blocks_ = std::move(parser.blocks);
  result.names_ = std::move(parser.names);
  // Needs the finished list, since a slot is judged by the blocks on both sides of it. It reads
  // the result's blocks because the parser's have been moved away.
  result.style_slots_ = FindStyleSlots(result.blocks_);
  result.file_ = absolute_file;
  result.sources_ = std::move(parser.sources);
  return result;
}

Template Template::FromBlocks(std::vector<std::string> blocks, std::string prog_id, std::string exec_method,
                              std::vector<std::string> names) {
  Template result;
  // FindBlock and BlockName index the names by block number, so there must be one per block:
  // missing names become empty and surplus ones are dropped. The size must be read before the
  // blocks are moved.
  names.resize(blocks.size());
  result.blocks_ = std::move(blocks);
  result.names_ = std::move(names);
  result.style_slots_ = FindStyleSlots(result.blocks_);
  result.prog_id_ = std::move(prog_id);
  result.exec_method_ = std::move(exec_method);
  result.file_ = "(in memory)";
  return result;
}

// Gives the first match at or after `from`, or -1; a negative `from` counts as 0. With names A, B,
// A, a search for A from 1 gives 2.
int Template::FindBlock(std::string_view name, int from) const {
  for (int n = std::max(from, 0); n < BlockCount(); ++n) {
    if (names_[static_cast<std::size_t>(n)] == name) return n;
  }
  return -1;
}

const std::string& Template::BlockName(int number) const {
  // Static, so that the reference returned for a number out of range stays valid.
  static const std::string kNone;
  if (number < 0 || number >= BlockCount()) return kNone;
  return names_[static_cast<std::size_t>(number)];
}

namespace {
bool Unchanged(const Template& parsed) {
  for (const auto& [file, written] : parsed.Sources()) {
    std::error_code error;
    // A failed call returns a fixed minimum time, which could equal one recorded by an earlier
    // failure; testing the error as well makes an unreadable file count as changed.
    if (fs::last_write_time(file, error) != written || error) return false;
  }
  return true;
}
}  // namespace

// Compares change counts only and reads no file times. A source that is not watched makes the
// entry stale each time, so Get falls back to comparing times.
bool TemplateCache::Kept::Fresh(const platform::WatchedFile::Caught& caught) const {
  return checked && std::all_of(seen.begin(), seen.end(), [&](const Seen& source) {
           return source.changes != platform::WatchedFile::kUnwatched && source.file->Changes(caught) == source.changes;
         });
}

void TemplateCache::Kept::Check(const platform::WatchedFile::Caught& caught) {
  // The counts are taken before the times: a change that comes after its count was read shows as a
  // different count at the next Fresh.
  for (Seen& source : seen) source.changes = source.file->Changes(caught);
  checked = Unchanged(*parsed);
}

// Never parses or reads a template: an unknown or stale entry gives an empty result, and Get has
// to do the work.
platform::Kept<Template> TemplateCache::Current(std::string_view file) {
  const platform::WatchedFile::Caught caught = platform::FileWatch::Process().CatchUp();
  std::lock_guard lock(mutex_);
  auto found = templates_.find(file);
  if (found == templates_.end() || !found->second.Fresh(caught)) return {};
  return platform::Kept<Template>(found->second.parsed);
}

void TemplateCache::Keep(const fs::path& file, Kept kept) {
  std::lock_guard lock(mutex_);
  templates_[file.native()] = std::move(kept);
}

// Tries the cheapest way first: unchanged counts, then unchanged file times, then a new parse. The
// mutex is held only to look up or store an entry, so threads may load the same page at once, and
// the last one stored stays.
platform::Kept<Template> TemplateCache::Get(const fs::path& file) {
  const platform::WatchedFile::Caught caught = platform::FileWatch::Process().CatchUp();
  Kept cached;
  {
    std::lock_guard lock(mutex_);
    auto found = templates_.find(file.native());
    if (found != templates_.end()) {
      if (found->second.Fresh(caught)) return platform::Kept<Template>(found->second.parsed);
      // Copied so that Check can read file times without the lock; Keep then stores the updated
      // copy.
      cached = found->second;
    }
  }
  if (cached.parsed) {
    cached.Check(caught);
    if (cached.checked) {
      Keep(file, cached);
      return platform::Kept<Template>(std::move(cached.parsed));
    }
  }
  // Load throws for a broken template before anything is stored, so the earlier entry stays and
  // the next request tries again.
  Kept loaded{std::make_shared<const Template>(Template::Load(file, root_))};
  // Watched from now on; a change between the reading and the watch shows in the times.
  for (const auto& [source, written] : loaded.parsed->Sources()) {
    // The zero is only a start value; Check below fills in the real count.
    loaded.seen.push_back(
        Seen{&platform::FileWatch::Process().Watch(source, platform::FileWatch::Sight::kNameAndContent), 0});
  }
  // If a source changed during loading, the entry is stored unchecked: this request still gets the
  // template, and the next Get checks the times again.
  loaded.Check(caught);
  Keep(file, loaded);
  return platform::Kept<Template>(std::move(loaded.parsed));
}

}  // namespace host
