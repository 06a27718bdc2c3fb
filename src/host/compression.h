// src/host/compression.h: compressed answers: the coding a request accepts, the answers that may
// be compressed, and the compressed bytes (gzip through ISA-L's igzip, br through the Brotli encoder).
//
// A text answer (pages, style sheets, scripts, other text files) of at least kMinimumBytes with
// status 200 is compressed when the request's Accept-Encoding accepts br or gzip (br first), and
// carries `Vary: Accept-Encoding` whether or not it was compressed (a smaller one is the same for
// every request and has none). Never compressed: HEAD, a
// request with a Range, an answer that already has a Content-Encoding or a Content-Range, other
// statuses (204, 304, redirects, errors), other types (images, fonts, PDF). A compressed answer
// that would not be smaller is sent as it is. The levels are fixed by the body's size (measured
// with bench/compression_bench.cpp: fast levels for small pages and for bodies past 512 KB), so
// that one answer's CPU stays bounded; each thread keeps its gzip encoders; a static file's
// compressed bytes are kept and reused while its bytes are the same. A body kept in runs with
// parts between them that differ per request (frame/kept_answers.h) is compressed run by run
// (DeflateRun: raw deflate that ends on a byte and leaves the stream open) and joined with this
// request's parts into one gzip stream (JoinGzip), so a kept run is compressed once whatever is
// written between the runs. Layer: host (Tessel).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/body_buffers.h"
#include "host/http_message.h"

namespace host {

enum class ContentCoding { kIdentity, kGzip, kBrotli };

// The coding to send for an Accept-Encoding header: br when it accepts br, else gzip when it
// accepts gzip (also through "*"), else identity. "q=0" refuses a coding.
ContentCoding AcceptedCoding(std::string_view accept_encoding);

// Whether an Accept-Encoding header accepts `coding` (identity always), as AcceptedCoding reads it.
bool AcceptsCoding(std::string_view accept_encoding, ContentCoding coding);

// The Content-Encoding name of a coding ("br", "gzip"; "" for identity).
std::string_view CodingName(ContentCoding coding);

// Whether a Content-Type is text worth compressing (text/*, scripts, JSON, XML, SVG).
bool IsCompressibleType(std::string_view content_type);

// The gzip levels (igzip's): 0 the fastest (with the code fitted to the site's pages,
// html_huffman_code.h), 3 the smallest.
inline constexpr int kGzipLowestLevel = 0;
inline constexpr int kGzipHighestLevel = 3;

// A gzip encoder at one level (kGzipLowestLevel to kGzipHighestLevel, nearer one of them when
// outside); its state and hash tables serve every body it compresses, so a page costs no
// allocation of them. One thread uses it at a time.
class GzipEncoder {
 public:
  explicit GzipEncoder(int level);
  ~GzipEncoder();
  GzipEncoder(GzipEncoder&&) noexcept;
  GzipEncoder& operator=(GzipEncoder&&) noexcept;
  // `data` compressed as the gzip format into `out` (replacing its text, keeping its memory).
  void CompressInto(std::string_view data, std::string& out);
  // `data` as raw deflate blocks, none of them final, ending on a byte boundary with nothing
  // pending (a full flush: no later block refers back into it), into `out` as CompressInto.
  void DeflateRunInto(std::string_view data, std::string& out);

 private:
  void Deflate(std::string_view data, bool gzip, std::string& out);
  struct State;  // igzip's stream and the level's tables
  int level_;
  std::unique_ptr<State> state_;
};

// `data` compressed as the gzip format at `level` by the calling thread's encoder of that level
// (made on the thread's first use of the level, kept until the thread ends); the Into form writes
// it into `out` (replacing its text, keeping its memory).
std::string GzipCompress(std::string_view data, int level);
void GzipCompressInto(std::string_view data, int level, std::string& out);
// `data` compressed as the Brotli format at `quality` (0-11); the Into form as for gzip.
std::string BrotliCompress(std::string_view data, int quality);
void BrotliCompressInto(std::string_view data, int quality, std::string& out);

// The bodies below this size are sent as they are: the saving is smaller than a packet.
inline constexpr std::size_t kMinimumBytes = 1024;

// A page's `body` compressed as `coding` (gzip or br) at the levels of its size, into `out`
// (replacing its text, keeping its memory): what Apply sends for a page, and what a page that
// keeps its compressed answer (frame/kept_answers.h) keeps.
void CompressPageInto(std::string_view body, ContentCoding coding, std::string& out);

// What JoinGzip needs of a run's uncompressed bytes: their CRC-32, their length, and the
// operator that moves a CRC-32 past that many bytes (so that joining the run's CRC to what goes
// before it costs one product, not a combine worked out anew for every answer).
struct RunCheck {
  std::uint32_t crc = 0;
  std::size_t length = 0;
  std::uint32_t shift = 0;
};
RunCheck RunCheckOf(std::string_view data);

// A run of a body compressed apart (DeflateRunInto at the gzip level of the whole body's size),
// with the check of its bytes, as JoinGzip joins it.
struct DeflatedRun {
  std::string bytes;
  RunCheck check;
};
DeflatedRun DeflateRun(std::string_view data, std::size_t body_size);

// A view of a deflated run kept elsewhere.
struct DeflatedRunView {
  std::string_view bytes;
  RunCheck check;
};

// The gzip stream of runs[0], parts[0], runs[1], ..., parts[n-1], runs[n] into `out` (replacing
// its text): each run's kept bytes as they are, each part deflated on the spot (stored as it is
// when small), one gzip header and trailer (the CRC-32 of the whole from its pieces'). `parts`
// holds one fewer than `runs`.
void JoinGzip(std::span<const DeflatedRunView> runs, std::span<const std::string_view> parts, std::string& out);

// Compresses answers in place as the request accepts; keeps the compressed bytes of static files.
class ResponseCompressor {
 public:
  // Compresses a page into a buffer of `buffers` and gives the uncompressed body's memory back.
  // An answer the page sent compressed itself (it carries a Content-Encoding) gets its Vary only.
  void Apply(const HttpRequest& request, HttpResponse& response, BodyBuffers& buffers);

  // What the kept copies hold in all, their keys (the addresses as asked) and entries counted:
  // never more than kKeptBytes, however many addresses name a file; and how many there are.
  static constexpr std::size_t kKeptBytes = 16 * 1024 * 1024;
  std::size_t KeptBytes() {
    std::lock_guard lock(mutex_);
    return kept_bytes_;
  }
  std::size_t KeptCount() {
    std::lock_guard lock(mutex_);
    return kept_.size();
  }

 private:
  struct Kept {
    std::size_t source_size = 0;
    std::size_t source_hash = 0;
    std::string compressed;
  };
  // The compressed body from the kept copy, or compressed now and kept (within kKeptBytes).
  std::string KeptOrCompressed(const std::string& key, const std::string& body, ContentCoding coding);

  std::mutex mutex_;
  std::unordered_map<std::string, Kept> kept_;
  std::size_t kept_bytes_ = 0;
};

}  // namespace host
