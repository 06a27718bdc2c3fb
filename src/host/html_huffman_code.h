// src/host/html_huffman_code.h: the Huffman code that gzip's fastest level writes pages with,
// fitted to the site's HTML.
//
// igzip's level 1 works out a code for each body from the body's own symbols, which for a page of
// a few KB costs as much as finding its matches. Level 0 writes with a code given beforehand; this
// one is made once from symbol counts kept in the source (deflate's literal/length and distance
// symbols of the pages the site serves, in every language and to every kind of user), so a page
// comes out a few percent larger than at level 1 for half the instructions. Every byte and length
// has a code, so any body can be written with it. Layer: host (Tessel).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

struct isal_hufftables;

namespace host {

// Deflate's symbol counts of some texts, as igzip's histogram counts them (its own match finder).
struct SymbolCounts {
  std::array<std::uint64_t, 286> literal_lengths{};  // 0-255 bytes, 256 the block's end, 257-285 lengths
  std::array<std::uint64_t, 30> distances{};
};

// The counts of `texts` together: how the kept counts were made (compression_bench prints them).
SymbolCounts CountSymbols(const std::vector<std::string_view>& texts);

// The code made from the kept counts, once for the process; never changes after.
const isal_hufftables& HtmlHuffmanCode();

}  // namespace host
