// src/frame/block_replay.h: runs of blocks and values that the passes of a loop write alike,
// written once and then copied.
//
// A loop whose passes (BlockCursor::Pass) each write a run of template blocks and values that
// depends only on the page and on a small key (which cell, the row's colour) writes the run by
// its steps the first time for each key from a place of the pass's cursor; a later pass whose
// cursor stands at that place copies those bytes and moves its cursor past as many blocks. The key
// names everything the run's output depends on besides the page and the place. Layer: frame
// (Pelko).
#pragma once

#include <cstddef>
#include <vector>

#include "frame/frame.h"
#include "frame/page_writer.h"

namespace pelko {

class BlockReplay {
 public:
  explicit BlockReplay(std::size_t keys) : written_(keys) {}

  // Writes what `write` writes through `out` and `pass` (which it moves on), or its copy; `key`
  // below the count given at construction.
  template <class Writing>
  void Run(std::size_t key, BlockCursor& pass, const PageWriter& out, const Writing& write) {
    Written& written = written_.at(key);
    const int at = pass.Position();
    if (written.at == at) {
      out.WriteAgain(written.from, written.length);
      pass.Skip(written.blocks);
      return;
    }
    const std::size_t from = out.Length();
    write();
    written = {at, pass.Position() - at, from, out.Length() - from};
  }

 private:
  // Where a run was written first: the cursor's place before and the blocks it moved past, the
  // output's place and length.
  struct Written {
    int at = -1, blocks = 0;
    std::size_t from = 0, length = 0;
  };
  std::vector<Written> written_;
};

}  // namespace pelko
