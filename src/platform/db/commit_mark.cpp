// src/platform/db/commit_mark.cpp: the header of a database file's write-ahead log index, read
// without a transaction (see commit_mark.h).
//
// SQLite's own readers take the header so (wal.c, walIndexTryHdr): the first copy, a memory
// barrier, the second copy; a writer writes the second copy, the barrier, the first. Equal copies
// are a header no commit was writing. The index is found once per handle through its main file
// (SQLITE_FCNTL_FILE_POINTER) and its first region (the VFS's xShmMap without extending it), which
// SQLite mapped at the handle's first read in WAL mode and keeps where it is while the handle stays
// in that mode; the handle keeps the region's address. Layer: platform (Tessel), database layer.
#include "platform/db/commit_mark.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

#include "platform/db/connection.h"
#include "platform/db/internal.h"

namespace db {
namespace {

constexpr int kIndexRegionBytes = 32768;   // the region size SQLite's log index is mapped in
constexpr std::size_t kIsInitOffset = 12;  // the header's "initialised" byte

// The first region of the log index of the handle `connection` holds; nullptr when it cannot be
// read now.
const unsigned char* IndexOf(const Connection& connection) {
  internal::Handle& handle = connection.SharedLease()->Raw();
  // Only a handle known to read its file in WAL mode: asking a handle without an index for its
  // first region would make one.
  if (!handle.ReadsWalIndex()) return nullptr;
  // Only between the handle's transactions: a statement still open holds a read of the file as it
  // was when that began, which a later mark would not describe.
  if (sqlite3_txn_state(handle.Db(), "main") != SQLITE_TXN_NONE) return nullptr;
  if (handle.WalIndexRegion() == nullptr) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(handle.Db(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK) return nullptr;
    if (file == nullptr || file->pMethods == nullptr || file->pMethods->iVersion < 2) return nullptr;
    if (file->pMethods->xShmMap == nullptr) return nullptr;
    void volatile* region = nullptr;
    if (file->pMethods->xShmMap(file, 0, kIndexRegionBytes, 0, &region) != SQLITE_OK) return nullptr;
    handle.KeepWalIndexRegion(region);
  }
  // SQLite reads the shared header with plain copies too; the barrier below keeps their order.
  return const_cast<const unsigned char*>(static_cast<volatile unsigned char*>(handle.WalIndexRegion()));
}

// Both copies of the header of `index`; false when the copies differ (a commit writing it) or the
// index was never set up.
template <class Header>
bool ReadHeader(const unsigned char* index, Header& header) {
  Header second;
  std::memcpy(header.data(), index, header.size());
  // The memory barrier of SQLite's readers (its unix VFS's xShmBarrier adds a process-wide mutex,
  // "for redundancy": a lock every request would take, which orders nothing more here).
  std::atomic_thread_fence(std::memory_order_seq_cst);
  std::memcpy(second.data(), index + header.size(), second.size());
  return header == second && header[kIsInitOffset] == 1;
}

}  // namespace

std::optional<CommitMark> CommitMark::Read(const Connection& connection) {
  const unsigned char* index = IndexOf(connection);
  Header header;
  if (index == nullptr || !ReadHeader(index, header)) return std::nullopt;
  return CommitMark(header);
}

bool CommitMark::IsCurrent(const Connection& connection) const {
  const unsigned char* index = IndexOf(connection);
  Header now;
  return index != nullptr && ReadHeader(index, now) && now == header_;
}

}  // namespace db
