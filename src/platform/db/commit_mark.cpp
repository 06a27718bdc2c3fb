// src/platform/db/commit_mark.cpp: the header of a database file's write-ahead log index, read
// through SQLite's public VFS without a transaction (see commit_mark.h).
//
// SQLite's own readers take the header so (wal.c, walIndexTryHdr): the first copy, the VFS's
// memory barrier, the second copy; a writer writes the second copy, the barrier, the first. Equal
// copies are a header no commit was writing. The index is reached through the handle's main file
// (SQLITE_FCNTL_FILE_POINTER) and its first region (xShmMap without extending it), which SQLite
// mapped at the handle's first read in WAL mode and keeps mapped while the handle stays in that
// mode. Layer: platform (Tessel), database layer.
#include "platform/db/commit_mark.h"

#include <sqlite3.h>

#include <cstring>

#include "platform/db/connection.h"
#include "platform/db/internal.h"

namespace db {
namespace {

constexpr int kIndexRegionBytes = 32768;   // the region size SQLite's log index is mapped in
constexpr std::size_t kIsInitOffset = 12;  // the header's "initialised" byte

// The handle's main database file when its log index can be read; nullptr when it cannot.
sqlite3_file* IndexedFile(const Connection& connection) {
  internal::Handle& handle = connection.SharedLease()->Raw();
  // Only a handle known to read its file in WAL mode: asking a handle without an index for its
  // first region would make one.
  if (!handle.ReadsWalIndex()) return nullptr;
  // Only between the handle's transactions: a statement still open holds a read of the file as it
  // was when that began, which a later mark would not describe.
  if (sqlite3_txn_state(handle.Db(), "main") != SQLITE_TXN_NONE) return nullptr;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(handle.Db(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK) return nullptr;
  if (file == nullptr || file->pMethods == nullptr || file->pMethods->iVersion < 2) return nullptr;
  if (file->pMethods->xShmMap == nullptr || file->pMethods->xShmBarrier == nullptr) return nullptr;
  return file;
}

// Both copies of the header of `file`'s index; false when there is none to read or the copies
// differ (a commit writing it).
template <class Header>
bool ReadHeader(sqlite3_file* file, Header& header) {
  void volatile* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, kIndexRegionBytes, 0, &region) != SQLITE_OK || region == nullptr) return false;
  const auto* copies = const_cast<const unsigned char*>(static_cast<volatile unsigned char*>(region));
  Header second;
  std::memcpy(header.data(), copies, header.size());
  file->pMethods->xShmBarrier(file);
  std::memcpy(second.data(), copies + header.size(), second.size());
  return header == second && header[kIsInitOffset] == 1;
}

}  // namespace

std::optional<CommitMark> CommitMark::Read(const Connection& connection) {
  sqlite3_file* file = IndexedFile(connection);
  Header header;
  if (file == nullptr || !ReadHeader(file, header)) return std::nullopt;
  return CommitMark(header);
}

bool CommitMark::IsCurrent(const Connection& connection) const {
  sqlite3_file* file = IndexedFile(connection);
  Header now;
  return file != nullptr && ReadHeader(file, now) && now == header_;
}

}  // namespace db
