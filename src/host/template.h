// src/host/template.h: a page template (<page>.asp) cut into its numbered static blocks.
//
// The template's first script section names the page object and its execute method:
//   <% Set obj = Server.CreateObject("Pelko.c<page>") : obj.Exec<class> %>
// The static text after it is cut at every later script section ("<%%>" or a comment "<%'7%>",
// whose number the parser checks, or "<%'7 title%>", which also names the block it starts) into
// blocks 0..N-1; <!--#include file="X"--> is expanded first. TemplateCache parses each file once
// and reloads it when it (or one of its includes) changes. The format is described in
// src/host/README.md. Layer: host (Tessel).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/style_slots.h"
#include "platform/fs/file_watch.h"
#include "platform/value/kept.h"

namespace host {

// A template that cannot be read or is not in the recognised form; the message names the file
// and the line.
class TemplateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Template {
 public:
  // What the pages of this template wrote last time, as the size a new response reserves, so that
  // a page of a megabyte is not copied as its buffer doubles. A hint only: any size is right.
  class OutputSizeHint {
   public:
    OutputSizeHint() = default;
    OutputSizeHint(const OutputSizeHint& other) : bytes_(other.Bytes()) {}
    OutputSizeHint& operator=(const OutputSizeHint& other) {
      bytes_.store(other.Bytes(), std::memory_order_relaxed);
      return *this;
    }
    std::size_t Bytes() const { return bytes_.load(std::memory_order_relaxed); }
    void Note(std::size_t bytes) const { bytes_.store(bytes, std::memory_order_relaxed); }

   private:
    mutable std::atomic<std::size_t> bytes_{0};
  };

  // Reads and parses `file`; raises TemplateError. Include files are looked up beside the file
  // that includes them and must lie below `root` (the page folder).
  static Template Load(const std::filesystem::path& file, const std::filesystem::path& root);
  // Parses template text (includes resolved below `root`, relative to `file`'s folder).
  static Template Parse(std::string_view text, const std::filesystem::path& file, const std::filesystem::path& root);
  // A template made of given blocks (in-process runners and tests), with the blocks' names
  // (`names[n]` names block n; missing or "" : no name).
  static Template FromBlocks(std::vector<std::string> blocks, std::string prog_id = {}, std::string exec_method = {},
                             std::vector<std::string> names = {});

  const std::string& ProgId() const { return prog_id_; }          // "Pelko.cview_denied"
  const std::string& ExecMethod() const { return exec_method_; }  // "Execcview_denied"
  const std::vector<std::string>& Blocks() const { return blocks_; }
  int BlockCount() const { return static_cast<int>(blocks_.size()); }
  // The name of block `number`: the text after the number of the comment that starts it
  // ("<%'7 title%>" names block 7 "title"), blanks around it removed; "" when it has none.
  const std::string& BlockName(int number) const;
  const std::vector<std::string>& BlockNames() const { return names_; }
  // The first block from `from` on named `name`; -1 when there is none.
  int FindBlock(std::string_view name, int from = 0) const;
  // For each block, the slot after it when that slot is a style declaration's value
  // (host/style_slots.h): the response leaves out a declaration whose value was empty.
  const std::vector<StyleSlot>& StyleSlots() const { return style_slots_; }
  const std::filesystem::path& File() const { return file_; }
  // The files read to build it (the template first, then its includes), with their times.
  const std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>>& Sources() const {
    return sources_;
  }
  const OutputSizeHint& OutputSize() const { return output_size_; }

 private:
  std::string prog_id_;
  std::string exec_method_;
  std::vector<std::string> blocks_;
  std::vector<std::string> names_;
  std::vector<StyleSlot> style_slots_;
  std::filesystem::path file_;
  std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>> sources_;
  OutputSizeHint output_size_;
};

// Parsed templates by file, shared by all worker threads. A template whose files are all watched
// (platform/fs/file_watch.h) is taken as it is while the watch saw no change to any of them: no
// look at a file per request; otherwise the files' times are compared as before.
class TemplateCache {
 public:
  explicit TemplateCache(std::filesystem::path root) : root_(std::move(root)) {}
  // The parsed template of `file`, parsed again when the file or an include changed since. Another
  // request may put a new parse in its place at any time: the handle holds this one while it is read.
  platform::Kept<Template> Get(const std::filesystem::path& file);
  // The template of `file` (a path's text) when it is kept and none of its files changed since it
  // was checked (so `file` is still there); none otherwise.
  platform::Kept<Template> Current(std::string_view file);
  // The templates kept: one per file read, never one per address asked (for the tests).
  std::size_t Size() {
    std::lock_guard lock(mutex_);
    return templates_.size();
  }

 private:
  // A file of a template with the watch's count of its changes when it was last found unchanged.
  struct Seen {
    const platform::WatchedFile* file;
    std::uint64_t changes;
  };
  struct Kept {
    std::shared_ptr<const Template> parsed;
    std::vector<Seen> seen;  // each of its files, in the order of its sources
    bool checked = false;    // its files were found unchanged when the counts of `seen` stood
    // Whether the watch saw no change to any of its files since they were last found unchanged.
    bool Fresh(const platform::WatchedFile::Caught& caught) const;
    // Takes the counts now (before a look at the times) and keeps them when the files' times are
    // those of the parse.
    void Check(const platform::WatchedFile::Caught& caught);
  };
  void Keep(const std::filesystem::path& file, Kept kept);

  std::filesystem::path root_;
  std::mutex mutex_;  // templates_
  // Found by a path's text without a copy of it.
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view file) const { return std::hash<std::string_view>()(file); }
  };
  std::unordered_map<std::string, Kept, PathHash, std::equal_to<>> templates_;  // by the file's path as given
};

}  // namespace host
