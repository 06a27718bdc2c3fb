// src/platform/fs/file_system.h: file access as the pages use it.
//
// Stands in for the platform's file system object: tests for files and folders, a file's size
// and dates, delete, move, the names in a folder, and text files read line by line or written
// (created or appended to) with lines ended by CR LF. Texts are passed through as bytes (UTF-8).
// Every failure raises vb::RuntimeError with the run time's error number and the path.
// Layer: platform (Tessel).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/variant.h"

namespace platform {

// Run-time error number of a read past the last line.
inline constexpr int kErrInputPastEndOfFile = 62;
// Run-time error number of a create that finds the file already there.
inline constexpr int kErrFileAlreadyExists = 58;

bool FileExists(const std::filesystem::path& path);  // a regular file (not a folder)
bool FolderExists(const std::filesystem::path& path);

std::uintmax_t FileSize(const std::filesystem::path& path);
// Dates in local time, as the run time counts them.
vb::DateTime FileDateLastAccessed(const std::filesystem::path& path);
vb::DateTime FileDateLastModified(const std::filesystem::path& path);

void DeleteFile(const std::filesystem::path& path);
// Moves (renames) a file, also to another file system; the destination must not exist yet.
void MoveFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Puts a file in the place of another in one step (same file system): the destination is
// either the old file or the new one, never missing.
void ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Adds the text at the end of a file (made when missing) in one write, so that appends of other
// threads or processes never land inside it.
void AppendText(const std::filesystem::path& path, std::string_view text);

// The names (not paths) of the files and of the sub-folders of a folder, each sorted by name.
struct FolderListing {
  std::vector<std::string> files;
  std::vector<std::string> folders;
};
FolderListing ListFolder(const std::filesystem::path& folder);

// A text file opened for reading. Lines end with CR LF or LF; neither is part of a line read.
class TextReader {
 public:
  explicit TextReader(const std::filesystem::path& path);  // raises when the file cannot be read
  bool AtEndOfStream();
  std::string ReadLine();  // raises kErrInputPastEndOfFile at the end
  std::string ReadAll();   // the rest of the file as it stands
  void Close();

 private:
  std::filesystem::path path_;
  std::ifstream stream_;
};

// A text file opened for writing. WriteLine ends each line with CR LF.
class TextWriter {
 public:
  // Opens for appending; a missing file is created when `create` is true, otherwise raises.
  static TextWriter OpenForAppending(const std::filesystem::path& path, bool create = true);
  // Creates the file (empty); an existing file is replaced when `overwrite`, otherwise raises.
  static TextWriter Create(const std::filesystem::path& path, bool overwrite = true);

  void Write(const std::string& text);
  void WriteLine(const std::string& text);
  void Close();  // flushes; raises when the data could not be written

 private:
  TextWriter(std::filesystem::path path, std::ios::openmode mode);
  std::filesystem::path path_;
  std::ofstream stream_;
};

}  // namespace platform
