// src/host/compression.cpp: compressed answers (see compression.h).
#include "host/compression.h"

#include <brotli/encode.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "host/html_huffman_code.h"
#include "platform/value/ascii.h"

namespace host {

namespace {

// Levels by body size, measured on the calendar's views (0.2 to 5.9 MB of HTML) and on
// frame-sized pages (3 to 64 KB) with bench/compression_bench.cpp. Small pages: Brotli 1 and gzip 0
// take 10-40 us, a fraction of the page's own 40-50 us, where quality 4 would take 100-200 us for
// a few hundred bytes more. Up to 512 KB: Brotli 4 (0.016-0.07 of the bytes, about 4 ms per MB).
// Past that Brotli 4's time jumps (60-75 ms for 2.6-5.9 MB) while quality 1 stays near 1 ms per
// MB at 0.04-0.09: one answer's CPU stays bounded. Gzip, which browsers take only where they lack
// Brotli: up to 64 KB igzip's level 0 with the code fitted to the site's pages
// (html_huffman_code.h): half the instructions of level 1, which works out a code of each body
// (60,000 instructions whatever its size: as much again as a 3 KB page's matches), for 1-6 % more
// bytes (view_denied.asp 1,335 bytes against 1,266; the list's first page of 64 KB 5,453 against
// 5,286). Past 64 KB level 1: there its own code of each part saves 5-15 % of the bytes for a
// few percent of the time. Level 1 against others on the month by half-hour view (1.3 MB): 1.2 ms
// against 3.4 ms for libdeflate's level 1 and about 4.5 for zlib's, for 134 KB against 122 KB
// (nginx's zlib level 1: 137 KB); on a day view (68 KB) 0.05 ms against 0.15 ms, 8.3 KB against
// 7.8 KB. Its level 3 took the month view to 129 KB for six times the time. A static file is
// compressed once and kept, so its gzip is level 1 at every size.
struct Levels {
  std::size_t up_to;  // bytes of the body
  int brotli;
  int gzip;
};
constexpr Levels kLevels[] = {
    {64 * 1024, 1, 0},
    {512 * 1024, 4, 1},
    {SIZE_MAX, 1, 1},
};
constexpr int kKeptFileGzipLevel = 1;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Whether the parameters of one Accept-Encoding item (after its name) leave it accepted: a
// q-value of zero ("q=0", "q=0.0", ...) refuses it.
bool Accepted(std::string_view parameters) {
  while (!parameters.empty()) {
    const std::size_t semi = parameters.find(';');
    const std::string_view parameter = Trimmed(parameters.substr(0, semi));
    parameters = semi == std::string_view::npos ? std::string_view() : parameters.substr(semi + 1);
    if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') continue;
    const std::string_view value = Trimmed(parameter.substr(2));
    return value.find_first_not_of("0.") != std::string_view::npos;
  }
  return true;
}

// The base-2 logarithm of `size` rounded up, within [lowest, highest].
int WindowBits(std::size_t size, int lowest, int highest) {
  int bits = lowest;
  while (bits < highest && (std::size_t{1} << bits) < size) ++bits;
  return bits;
}

const Levels& LevelsFor(std::size_t size) {
  return *std::find_if(std::begin(kLevels), std::end(kLevels), [&](const Levels& tier) { return size <= tier.up_to; });
}

// A static file's body compressed as `coding`: the levels of its size, gzip at the kept files' level.
std::string CompressFile(std::string_view body, ContentCoding coding) {
  std::string out;
  if (coding == ContentCoding::kBrotli) {
    BrotliCompressInto(body, LevelsFor(body.size()).brotli, out);
  } else {
    GzipCompressInto(body, kKeptFileGzipLevel, out);
  }
  return out;
}

// Adds Accept-Encoding to the answer's Vary header (keeping what it names already).
void AddVary(HttpResponse& response) {
  const std::string_view vary = response.Header("Vary");
  if (vary.empty()) {
    response.headers.emplace_back("Vary", "Accept-Encoding");
  } else if (platform::AsciiLower(vary).find("accept-encoding") == std::string::npos && Trimmed(vary) != "*") {
    response.Set("Vary", std::string(vary) + ", Accept-Encoding");  // made before Set replaces the field
  }
}

}  // namespace

namespace {

// What an Accept-Encoding header says of br and gzip.
struct Acceptance {
  bool brotli = false;
  bool gzip = false;
};

Acceptance ReadAcceptance(std::string_view accept_encoding) {
  bool brotli = false;
  bool gzip = false;
  bool any = false;
  bool brotli_refused = false;
  bool gzip_refused = false;
  while (!accept_encoding.empty()) {
    const std::size_t comma = accept_encoding.find(',');
    const std::string_view item = accept_encoding.substr(0, comma);
    accept_encoding = comma == std::string_view::npos ? std::string_view() : accept_encoding.substr(comma + 1);
    const std::size_t semi = item.find(';');
    const std::string name = platform::AsciiLower(Trimmed(item.substr(0, semi)));
    const bool accepted = Accepted(semi == std::string_view::npos ? std::string_view() : item.substr(semi + 1));
    if (name == "br") (accepted ? brotli : brotli_refused) = true;
    if (name == "gzip" || name == "x-gzip") (accepted ? gzip : gzip_refused) = true;
    if (name == "*") any = accepted;
  }
  return {brotli || (any && !brotli_refused), gzip || (any && !gzip_refused)};
}

}  // namespace

ContentCoding AcceptedCoding(std::string_view accept_encoding) {
  const Acceptance acceptance = ReadAcceptance(accept_encoding);
  if (acceptance.brotli) return ContentCoding::kBrotli;
  if (acceptance.gzip) return ContentCoding::kGzip;
  return ContentCoding::kIdentity;
}

bool AcceptsCoding(std::string_view accept_encoding, ContentCoding coding) {
  const Acceptance acceptance = ReadAcceptance(accept_encoding);
  switch (coding) {
    case ContentCoding::kBrotli: return acceptance.brotli;
    case ContentCoding::kGzip: return acceptance.gzip;
    case ContentCoding::kIdentity: break;
  }
  return true;
}

std::string_view CodingName(ContentCoding coding) {
  switch (coding) {
    case ContentCoding::kBrotli: return "br";
    case ContentCoding::kGzip: return "gzip";
    case ContentCoding::kIdentity: break;
  }
  return "";
}

bool IsCompressibleType(std::string_view content_type) {
  const std::string type = platform::AsciiLower(Trimmed(content_type.substr(0, content_type.find(';'))));
  return type.starts_with("text/") || type == "application/javascript" || type == "application/json" ||
         type == "application/xml" || type == "image/svg+xml";
}

namespace {

// The bytes of the tables igzip needs at `level`.
std::size_t LevelBufferBytes(int level) {
  switch (level) {
    case 0: return ISAL_DEF_LVL0_DEFAULT;
    case 1: return ISAL_DEF_LVL1_DEFAULT;
    case 2: return ISAL_DEF_LVL2_DEFAULT;
    default: return ISAL_DEF_LVL3_DEFAULT;
  }
}

}  // namespace

struct GzipEncoder::State {
  explicit State(int level) : tables(LevelBufferBytes(level)) {}
  isal_zstream stream{};
  std::vector<std::uint8_t> tables;
};

GzipEncoder::GzipEncoder(int level)
    : level_(std::clamp(level, kGzipLowestLevel, kGzipHighestLevel)), state_(std::make_unique<State>(level_)) {}

GzipEncoder::~GzipEncoder() = default;
GzipEncoder::GzipEncoder(GzipEncoder&&) noexcept = default;
GzipEncoder& GzipEncoder::operator=(GzipEncoder&&) noexcept = default;

void GzipEncoder::CompressInto(std::string_view data, std::string& out) { Deflate(data, true, out); }

void GzipEncoder::DeflateRunInto(std::string_view data, std::string& out) { Deflate(data, false, out); }

void GzipEncoder::Deflate(std::string_view data, bool gzip, std::string& out) {
  // The whole body is at hand, so it is compressed in one call straight into `out`, made as large
  // as a page's compressed bytes mostly are (a quarter of the body: what a string's growth fills
  // with zeros stays a small share of the time); a body that does not shrink so far gets twice
  // the room and goes on, and `out` is cut to what was written.
  if (data.size() > UINT32_MAX / 4) throw std::runtime_error("gzip: the body is too large");
  isal_zstream& stream = state_->stream;
  isal_deflate_init(&stream);
  stream.level = static_cast<std::uint32_t>(level_);
  stream.level_buf = state_->tables.data();
  stream.level_buf_size = static_cast<std::uint32_t>(state_->tables.size());
  if (level_ == 0) {  // igzip only reads the code
    isal_deflate_set_hufftables(&stream, const_cast<isal_hufftables*>(&HtmlHuffmanCode()), IGZIP_HUFFTABLE_CUSTOM);
  }
  // A run ends with a full flush and no final block: the stream goes on with what is joined to it.
  stream.gzip_flag = gzip ? IGZIP_GZIP : IGZIP_DEFLATE;
  stream.end_of_stream = gzip ? 1 : 0;
  stream.flush = gzip ? NO_FLUSH : FULL_FLUSH;
  stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data.data()));  // igzip only reads it
  stream.avail_in = static_cast<std::uint32_t>(data.size());
  out.resize(data.size() / 4 + 1024);
  std::size_t written = 0;
  while (true) {
    const std::uint32_t unread = stream.avail_in;
    const std::size_t before = written;
    stream.next_out = reinterpret_cast<std::uint8_t*>(out.data()) + written;
    stream.avail_out = static_cast<std::uint32_t>(out.size() - written);
    if (isal_deflate(&stream) != COMP_OK) throw std::runtime_error("gzip: compressing failed");
    written = out.size() - stream.avail_out;
    // A run is done when igzip took every byte and left room: its flush is written whole.
    if (gzip ? stream.internal_state.state == ZSTATE_END : stream.avail_in == 0 && stream.avail_out > 0) break;
    if (stream.avail_out == 0) {
      out.resize(out.size() * 2);
    } else if (stream.avail_in == unread && written == before) {
      throw std::runtime_error("gzip: compressing made no progress");
    }
  }
  out.resize(written);
}

namespace {

// The calling thread's encoder of `level`, made when the thread first compresses at that level
// and reused for every later body: its state and tables stay warm in the thread's caches, and no
// lock is taken for it.
GzipEncoder& ThreadEncoder(int level) {
  thread_local std::array<std::optional<GzipEncoder>, kGzipHighestLevel + 1> encoders;
  std::optional<GzipEncoder>& encoder =
      encoders[static_cast<std::size_t>(std::clamp(level, kGzipLowestLevel, kGzipHighestLevel))];
  if (!encoder) encoder.emplace(level);
  return *encoder;
}

}  // namespace

void GzipCompressInto(std::string_view data, int level, std::string& out) {
  ThreadEncoder(level).CompressInto(data, out);
}

std::string GzipCompress(std::string_view data, int level) {
  std::string out;
  GzipCompressInto(data, level, out);
  return out;
}

void BrotliCompressInto(std::string_view data, int quality, std::string& out) {
  out.clear();
  const std::unique_ptr<BrotliEncoderState, decltype(&BrotliEncoderDestroyInstance)> encoder(
      BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), &BrotliEncoderDestroyInstance);
  if (!encoder) throw std::runtime_error("br: the compressor could not start");
  BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_QUALITY, static_cast<uint32_t>(quality));
  // A window no larger than the body: the encoder's tables follow it.
  BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_LGWIN,
                            static_cast<uint32_t>(WindowBits(data.size(), BROTLI_MIN_WINDOW_BITS,
                                                             BROTLI_DEFAULT_WINDOW)));
  BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_MODE, BROTLI_MODE_TEXT);
  BrotliEncoderSetParameter(encoder.get(), BROTLI_PARAM_SIZE_HINT,
                            static_cast<uint32_t>(std::min<std::size_t>(data.size(), UINT32_MAX)));
  std::size_t available_in = data.size();
  const auto* next_in = reinterpret_cast<const uint8_t*>(data.data());
  while (true) {
    std::size_t available_out = 0;
    if (BrotliEncoderCompressStream(encoder.get(), BROTLI_OPERATION_FINISH, &available_in, &next_in, &available_out,
                                    nullptr, nullptr) != BROTLI_TRUE)
      throw std::runtime_error("br: compressing failed");
    std::size_t size = 0;
    const uint8_t* produced = BrotliEncoderTakeOutput(encoder.get(), &size);
    out.append(reinterpret_cast<const char*>(produced), size);
    if (BrotliEncoderIsFinished(encoder.get())) return;
  }
}

std::string BrotliCompress(std::string_view data, int quality) {
  std::string out;
  BrotliCompressInto(data, quality, out);
  return out;
}

void ResponseCompressor::Apply(const HttpRequest& request, HttpResponse& response, BodyBuffers& buffers) {
  // A page's kept answer, compressed as this request accepts when it was kept (frame/kept_answers.h).
  if (response.status == 200 && !response.Header("Content-Encoding").empty()) return AddVary(response);
  // A body too small to compress is the same whatever the request accepts: it needs no Vary.
  if (response.status != 200 || response.body.size() < kMinimumBytes ||
      !IsCompressibleType(response.Header("Content-Type")))
    return;
  AddVary(response);
  if (request.method == "HEAD" || !request.Header("Range").empty()) return;
  const ContentCoding coding = AcceptedCoding(request.Header("Accept-Encoding"));
  if (coding == ContentCoding::kIdentity) return;
  if (!response.Header("Content-Range").empty()) return;  // an answer already encoded has gone above
  // Static files (the only answers the host marks public) are compressed once.
  const bool kept = response.Header("Cache-Control").starts_with("public");
  std::string compressed;
  if (kept) {
    compressed = KeptOrCompressed(std::string(CodingName(coding)) + " " + request.path, response.body, coding);
  } else {
    compressed = buffers.Take();
    CompressPageInto(response.body, coding, compressed);
  }
  if (compressed.empty() || compressed.size() >= response.body.size()) return buffers.Give(std::move(compressed));
  buffers.Give(std::exchange(response.body, std::move(compressed)));
  response.headers.emplace_back("Content-Encoding", std::string(CodingName(coding)));
}

RunCheck RunCheckOf(std::string_view data) {
  RunCheck check;
  check.length = data.size();
  check.crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  check.shift = static_cast<std::uint32_t>(crc32_combine_gen64(static_cast<z_off64_t>(data.size())));
  return check;
}

DeflatedRun DeflateRun(std::string_view data, std::size_t body_size) {
  DeflatedRun run;
  run.check = RunCheckOf(data);
  if (!data.empty()) ThreadEncoder(LevelsFor(body_size).gzip).DeflateRunInto(data, run.bytes);
  run.bytes.shrink_to_fit();
  return run;
}

namespace {

// A part deflated on the spot from this size on; a smaller one is stored as it is.
constexpr std::size_t kDeflatedPartBytes = 512;

// `data` as stored deflate blocks (none final) appended to `out`.
void AppendStored(std::string_view data, std::string& out) {
  constexpr std::size_t kMostStored = 65535;
  while (!data.empty()) {
    const std::size_t size = std::min(data.size(), kMostStored);
    const auto length = static_cast<std::uint16_t>(size);
    const auto complement = static_cast<std::uint16_t>(~length);
    const char header[5] = {0, static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
                            static_cast<char>(complement & 0xFF), static_cast<char>(complement >> 8)};
    out.append(header, sizeof header);
    out.append(data.substr(0, size));
    data.remove_prefix(size);
  }
}

void AppendLittleEndian(std::uint32_t value, std::string& out) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

void JoinGzip(std::span<const DeflatedRunView> runs, std::span<const std::string_view> parts, std::string& out) {
  if (runs.size() != parts.size() + 1) throw std::logic_error("gzip: one run more than parts to join");
  // The header: deflate, no name or time, the fastest level's mark, Unix.
  static constexpr char kHeader[10] = {0x1F, static_cast<char>(0x8B), 8, 0, 0, 0, 0, 0, 4, 3};
  out.assign(kHeader, sizeof kHeader);
  uLong crc = 0;
  std::size_t length = 0;
  std::string part_run;
  for (std::size_t n = 0; n < runs.size(); ++n) {
    const DeflatedRunView& run = runs[n];
    out.append(run.bytes);
    crc = crc32_combine_op(crc, run.check.crc, run.check.shift);
    length += run.check.length;
    if (n == parts.size()) break;
    const std::string_view part = parts[n];
    if (part.size() >= kDeflatedPartBytes) {
      ThreadEncoder(kGzipLowestLevel).DeflateRunInto(part, part_run);
      out.append(part_run);
    } else {
      AppendStored(part, out);
    }
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(part.data()), part.size());
    length += part.size();
  }
  out.append("\x03\x00", 2);  // the final block: empty, of the fixed code
  AppendLittleEndian(static_cast<std::uint32_t>(crc), out);
  AppendLittleEndian(static_cast<std::uint32_t>(length), out);
}

void CompressPageInto(std::string_view body, ContentCoding coding, std::string& out) {
  const Levels& levels = LevelsFor(body.size());
  if (coding == ContentCoding::kBrotli) return BrotliCompressInto(body, levels.brotli, out);
  GzipCompressInto(body, levels.gzip, out);
}

std::string ResponseCompressor::KeptOrCompressed(const std::string& key, const std::string& body,
                                                 ContentCoding coding) {
  const std::size_t hash = std::hash<std::string_view>{}(body);
  {
    std::lock_guard lock(mutex_);
    const auto found = kept_.find(key);
    if (found != kept_.end() && found->second.source_size == body.size() && found->second.source_hash == hash) {
      return found->second.compressed;
    }
  }
  std::string compressed = CompressFile(body, coding);
  // What an entry holds: its key (the address as asked), its bytes and the table's node.
  const auto held = [](const std::string& name, const Kept& entry) {
    return name.size() + entry.compressed.size() + sizeof(std::pair<const std::string, Kept>) + 2 * sizeof(void*);
  };
  std::lock_guard lock(mutex_);
  auto [at, added] = kept_.try_emplace(key);
  if (!added) kept_bytes_ -= held(at->first, at->second);
  at->second = Kept{body.size(), hash, compressed};
  if (kept_bytes_ + held(at->first, at->second) > kKeptBytes) {
    kept_.erase(at);  // the folders' files are few and small; past the bound they are compressed each time
    return compressed;
  }
  kept_bytes_ += held(at->first, at->second);
  return compressed;
}

}  // namespace host
