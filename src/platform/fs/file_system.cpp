// src/platform/fs/file_system.cpp: file access on the POSIX file system.
//
// Maps the system's error codes to the run time's error numbers (file not found, path not found,
// permission denied, file already exists, device I/O error) with the path in every message.
// Layer: platform (Tessel).
#include "platform/fs/file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/value/runtime_error.h"
#include "platform/vb/dates.h"

namespace platform {

namespace {

// Wraps POSIX calls and standard file streams so that failures surface as run-time errors, while
// the two existence tests simply answer false. Functions that need an existing file first go
// through StatOf, which refuses folders and missing paths, and then act. Error codes end in Raise,
// which chooses the error number and adds the path. TextReader and TextWriter each keep one stream
// open, and a writer's Close reports data that could not be flushed.
constexpr int kErrDeviceIo = 57;

[[noreturn]] void Raise(int error, const std::string& what, const std::filesystem::path& path) {
  const std::string where = " \"" + path.string() + "\"";
  switch (error) {
    case ENOENT: {
      const std::filesystem::path parent = path.parent_path();
      std::error_code ignored;
      // ENOENT does not tell a missing file from a missing folder, so the parent is looked up. A
      // bare name has no parent and counts as file not found.
      if (!parent.empty() && !std::filesystem::is_directory(parent, ignored)) {
        throw vb::RuntimeError(vb::kErrPathNotFound, "Path not found: " + what + where);
      }
      throw vb::RuntimeError(vb::kErrFileNotFound, "File not found: " + what + where);
    }
    case ENOTDIR: throw vb::RuntimeError(vb::kErrPathNotFound, "Path not found: " + what + where);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: throw vb::RuntimeError(vb::kErrPermissionDenied, "Permission denied: " + what + where);
    case EEXIST:
    case ENOTEMPTY: throw vb::RuntimeError(kErrFileAlreadyExists, "File already exists: " + what + where);
    default: throw vb::RuntimeError(kErrDeviceIo, "Device I/O error: " + what + where + ": " + std::strerror(error));
  }
}

// stat follows symbolic links, so the target is what gets examined. A folder is reported as
// EISDIR, which Raise turns into permission denied.
struct stat StatOf(const std::filesystem::path& path, const char* what) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) Raise(errno, what, path);
  if (S_ISDIR(info.st_mode)) Raise(EISDIR, what, path);
  return info;
}

// A moment in local time as the run time counts dates.
vb::DateTime LocalSerial(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  // tm_year counts from 1900 and tm_mon from 0. A leap second, 60, is held at 59.
  return vb::FromFields(vb::DateFields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, std::min(local.tm_sec, 59)});
}

}  // namespace

bool FileExists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

bool FolderExists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::is_directory(path, ignored);
}

std::uintmax_t FileSize(const std::filesystem::path& path) {
  return static_cast<std::uintmax_t>(StatOf(path, "size of").st_size);
}

vb::DateTime FileDateLastAccessed(const std::filesystem::path& path) {
  return LocalSerial(StatOf(path, "last access of").st_atim.tv_sec);
}

vb::DateTime FileDateLastModified(const std::filesystem::path& path) {
  return LocalSerial(StatOf(path, "last change of").st_mtim.tv_sec);
}

void DeleteFile(const std::filesystem::path& path) {
  StatOf(path, "delete");
  if (::unlink(path.c_str()) != 0) Raise(errno, "delete", path);
}

void MoveFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  StatOf(from, "move");
  // RENAME_NOREPLACE lets the kernel test and rename in one step; a plain rename would silently
  // overwrite the destination.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  const int error = errno;
  if (error == EXDEV) {
    // Another file system: copy, then remove the original.
    std::error_code code;
    if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, code)) {
      // With copy_options::none an existing destination is not overwritten. EEXIST is used when
      // the failed copy gives no code.
      Raise(code.value() ? code.value() : EEXIST, "move to", to);
    }
    // If this fails, the file exists in both places, and the message says that the copy was
    // already made.
    if (::unlink(from.c_str()) != 0) Raise(errno, "move (remove after copy)", from);
    return;
  }
  if (error == EINVAL) {  // a file system without the no-replace rename
    std::error_code ignored;
    if (std::filesystem::exists(to, ignored)) Raise(EEXIST, "move to", to);
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    Raise(errno, "move to", to);
  }
  // The message names the destination when that is what stands in the way, otherwise the source.
  Raise(error, error == EEXIST || error == ENOTEMPTY ? "move to" : "move", error == EEXIST ? to : from);
}

void ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  StatOf(from, "move");
  // rename replaces an existing destination atomically. Across file systems it fails with EXDEV,
  // reported as a device I/O error; there is no fallback to copying.
  if (::rename(from.c_str(), to.c_str()) != 0) Raise(errno, "replace", to);
}

FolderListing ListFolder(const std::filesystem::path& folder) {
  std::error_code code;
  std::filesystem::directory_iterator it(folder, code);
  // A missing folder is passed on as ENOTDIR so that it gives path not found; with ENOENT and an
  // existing parent, Raise would say file not found.
  if (code) Raise(code.value() == ENOENT ? ENOTDIR : code.value(), "list folder", folder);
  FolderListing listing;
  for (const std::filesystem::directory_entry& entry : it) {
    std::error_code ignored;
    if (entry.is_directory(ignored)) {
      listing.folders.push_back(entry.path().filename().string());
    } else {
      // Whatever is not known to be a folder is listed as a file, including an entry whose type
      // cannot be read.
      listing.files.push_back(entry.path().filename().string());
    }
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(listing.files.begin(), listing.files.end());
  std::sort(listing.folders.begin(), listing.folders.end());
  return listing;
}

TextReader::TextReader(const std::filesystem::path& path) : path_(path) {
  StatOf(path, "open for reading");
  // Cleared so that an older error is not reported; if the stream sets none, EACCES is used.
  errno = 0;
  stream_.open(path, std::ios::in | std::ios::binary);
  if (!stream_.is_open()) Raise(errno ? errno : EACCES, "open for reading", path);
}

// Peeking consumes nothing, so a final line break does not yield an extra empty line. A closed
// reader counts as at its end, which makes ReadLine raise.
bool TextReader::AtEndOfStream() {
  if (!stream_.is_open()) return true;
  return stream_.peek() == std::ifstream::traits_type::eof();
}

std::string TextReader::ReadLine() {
  if (AtEndOfStream()) {
    throw vb::RuntimeError(kErrInputPastEndOfFile, "Input past end of file \"" + path_.string() + "\"");
  }
  std::string line;
  std::getline(stream_, line);
  // The stream is binary and getline removes only LF, so the CR of a CR LF pair is still there.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string TextReader::ReadAll() {
  if (!stream_.is_open()) return {};
  return std::string(std::istreambuf_iterator<char>(stream_), std::istreambuf_iterator<char>());
}

void TextReader::Close() { stream_.close(); }

TextWriter::TextWriter(std::filesystem::path path, std::ios::openmode mode) : path_(std::move(path)) {
  errno = 0;
  stream_.open(path_, mode | std::ios::binary);
  if (!stream_.is_open()) Raise(errno ? errno : EACCES, "open for writing", path_);
}

void AppendText(const std::filesystem::path& path, std::string_view text) {
  // O_APPEND makes the system move to the current end of the file for each write, even while
  // others append.
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) Raise(errno ? errno : EACCES, "open for writing", path);
  std::size_t written = 0;
  int error = 0;
  // Another round follows only an interrupted or partial write; an empty text writes nothing but
  // still creates the file.
  while (written < text.size()) {
    const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A count of zero sets no errno, so EIO ends the loop instead of retrying forever.
      error = count < 0 ? errno : EIO;
      break;
    }
    written += static_cast<std::size_t>(count);
  }
  // An earlier write error is kept in preference to one from close.
  if (::close(descriptor) != 0 && error == 0) error = errno;
  if (error != 0) Raise(error, "write to", path);
}

TextWriter TextWriter::OpenForAppending(const std::filesystem::path& path, bool create) {
  if (!create) StatOf(path, "open for appending");
  return TextWriter(path, std::ios::out | std::ios::app);
}

TextWriter TextWriter::Create(const std::filesystem::path& path, bool overwrite) {
  if (!overwrite) {
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) Raise(EEXIST, "create", path);
  }
  return TextWriter(path, std::ios::out | std::ios::trunc);
}

void TextWriter::Write(const std::string& text) {
  stream_ << text;
  // The stream buffers, so a failure may appear only at a later write or in Close.
  if (!stream_) Raise(errno ? errno : EIO, "write to", path_);
}

void TextWriter::WriteLine(const std::string& text) { Write(text + "\r\n"); }

void TextWriter::Close() {
  // This makes a second Close harmless.
  if (!stream_.is_open()) return;
  stream_.flush();
  // The state is read after the flush but acted on after closing, so the stream is closed even
  // when this raises.
  const bool good = static_cast<bool>(stream_);
  stream_.close();
  if (!good) Raise(EIO, "write to", path_);
}

}  // namespace platform
