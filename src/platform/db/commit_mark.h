// src/platform/db/commit_mark.h: the last commit of a database file as its write-ahead log's index
// shows it, read without a statement or a transaction.
//
// In WAL mode every commit, and every reset of the log, rewrites the header at the start of the
// log's shared-memory index (two copies of 48 bytes: the second written first, then the first).
// CommitMark keeps those bytes; while they read the same, nothing was committed to the file by any
// connection of any process. Reading them costs no file lock, no read mark of the log and no
// statement: what a request does to learn that its kept rows still stand. Layer: platform
// (Tessel), database layer.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace db {

class Connection;

class CommitMark {
 public:
  static constexpr std::size_t kHeaderBytes = 48;

  // The mark of the file `connection` reads, as its index shows it now. None when the handle has
  // no index to read (the file is not in WAL mode, a database without shared memory), while the
  // handle is inside a transaction (an unfinished statement's read included), or when a commit
  // was writing the header at that moment (the two copies differ).
  static std::optional<CommitMark> Read(const Connection& connection);

  // Whether nothing was committed to the file since this mark was read: the index's header, read
  // as SQLite's readers read it (the first copy, a memory barrier, the second copy), equals the
  // kept bytes in both copies. False whenever that cannot be told (as for Read). A mark read
  // before a statement began says, while it stays current, that the file is still as that
  // statement saw it.
  bool IsCurrent(const Connection& connection) const;

 private:
  using Header = std::array<unsigned char, kHeaderBytes>;
  explicit CommitMark(const Header& header) : header_(header) {}
  Header header_;
};

}  // namespace db
