// src/host/html_huffman_code.cpp: the Huffman code of gzip's fastest level (see html_huffman_code.h).
#include "host/html_huffman_code.h"

#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <stdexcept>

namespace host {

namespace {

static_assert(ISAL_DEF_LIT_LEN_SYMBOLS == 286 && ISAL_DEF_DIST_SYMBOLS == 30);

// The symbol counts of the pages a crawl of every page serves (scripts/crawl_pages.py: the
// administrator, a member and an anonymous visitor in the five languages), of the answers of 1 to
// 64 KB: the sizes compressed at level 0. Remade with `compression_bench counts FILE...`.
// clang-format off
constexpr SymbolCounts kHtmlCounts = {
    {0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 55230, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0,
     577888, 3941, 306599, 27341, 0, 10437, 10591, 10488,
     6757, 6136, 1918, 4047, 28754, 297516, 304934, 110561,
     103613, 291922, 244340, 109337, 146581, 151239, 115761, 94151,
     122825, 85702, 78459, 63062, 144039, 149150, 160283, 11474,
     665, 82793, 35233, 52412, 51432, 58233, 91985, 17829,
     20185, 32634, 4221, 9356, 35966, 63276, 27878, 31924,
     15227, 2344, 23522, 25592, 37534, 8696, 27301, 9596,
     6892, 11972, 7970, 0, 0, 0, 0, 42611,
     0, 324829, 86888, 194387, 183220, 487054, 70012, 84381,
     138294, 276256, 6946, 35998, 265978, 120271, 245407, 269012,
     134314, 3784, 284733, 293420, 295160, 103705, 145662, 35367,
     57616, 50413, 16167, 12950, 318, 16861, 0, 0,
     4224, 0, 0, 0, 298, 0, 0, 0,
     6, 160, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 3895, 0, 0, 116, 195,
     0, 320, 0, 0, 6, 0, 3, 173,
     402, 684, 0, 0, 1118, 0, 0, 52,
     710, 9829, 94, 9, 493, 386, 4, 0,
     2, 147, 32, 1052, 8, 0, 786, 105,
     0, 53, 852, 106, 1085, 0, 0, 557,
     0, 0, 4757, 15349, 0, 4, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 4218, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0,
     0, 0, 0, 0, 0, 0, 0, 0,
     3941, 0, 823825, 404363, 255940, 181429, 198620, 145721,
     119149, 156592, 119696, 48222, 49911, 70112, 87038, 74967,
     52283, 69330, 52928, 24877, 15211, 49044, 54671, 28365,
     11023, 48366, 23901, 1869, 33107, 0},
    {11740, 1196, 6, 6376, 11521, 61080, 51271, 52422,
     136848, 89655, 121303, 119208, 136066, 88413, 172087, 110051,
     218045, 252869, 205943, 214627, 218320, 129186, 183082, 92564,
     160852, 92754, 138716, 61148, 48913, 14298},
};
// clang-format on

isal_hufftables MakeCode() {
  isal_huff_histogram histogram{};
  std::copy(kHtmlCounts.literal_lengths.begin(), kHtmlCounts.literal_lengths.end(), histogram.lit_len_histogram);
  std::copy(kHtmlCounts.distances.begin(), kHtmlCounts.distances.end(), histogram.dist_histogram);
  isal_hufftables code{};
  if (isal_create_hufftables(&code, &histogram) != 0) throw std::logic_error("gzip: the kept code could not be made");
  return code;
}

}  // namespace

SymbolCounts CountSymbols(const std::vector<std::string_view>& texts) {
  isal_huff_histogram histogram{};
  for (const std::string_view text : texts) {
    // igzip only reads the text; it takes at most 4 GB at a time.
    for (std::size_t at = 0; at < text.size(); at += UINT32_MAX / 2) {
      const std::size_t part = std::min<std::size_t>(text.size() - at, UINT32_MAX / 2);
      isal_update_histogram(reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data() + at)),
                            static_cast<int>(part), &histogram);
    }
  }
  SymbolCounts counts;
  std::copy(std::begin(histogram.lit_len_histogram), std::end(histogram.lit_len_histogram),
            counts.literal_lengths.begin());
  std::copy(std::begin(histogram.dist_histogram), std::end(histogram.dist_histogram), counts.distances.begin());
  return counts;
}

const isal_hufftables& HtmlHuffmanCode() {
  static const isal_hufftables code = MakeCode();
  return code;
}

}  // namespace host
