// src/host/compression.cpp: compressed answers (see compression.h).
#include "host/compression.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "host/value_map.h"

namespace host {

namespace {

// Levels by body size, measured on the calendar's views (0.2 to 5.9 MB of HTML) and on
// frame-sized pages (4 to 20 KB) with bench/compression_bench.cpp. Small pages: Brotli 1 and gzip 1
// take 10-40 us, a fraction of the page's own 40-50 us, where quality 4 would take 100-200 us for
// a few hundred bytes more. Up to 512 KB: Brotli 4 (0.016-0.07 of the bytes, about 4 ms per MB).
// Past that Brotli 4's time jumps (60-75 ms for 2.6-5.9 MB) while quality 1 stays near 1 ms per
// MB at 0.04-0.09: one answer's CPU stays bounded. Gzip, which browsers take only where they lack
// Brotli, is at level 1 throughout (about 3 ms per MB): level 4 took a day view (85 KB) from
// 9.1 KB to 7.5 KB for a third more of the whole answer's CPU.
struct Levels {
  std::size_t up_to;  // bytes of the body
  int brotli;
  int gzip;
};
constexpr Levels kLevels[] = {
    {64 * 1024, 1, 1},
    {512 * 1024, 4, 1},
    {SIZE_MAX, 1, 1},
};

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

void CompressInto(std::string_view body, ContentCoding coding, std::string& out) {
  const Levels& levels = *std::find_if(std::begin(kLevels), std::end(kLevels),
                                       [&](const Levels& tier) { return body.size() <= tier.up_to; });
  if (coding == ContentCoding::kBrotli) return BrotliCompressInto(body, levels.brotli, out);
  GzipCompressInto(body, levels.gzip, out);
}

std::string Compress(std::string_view body, ContentCoding coding) {
  std::string out;
  CompressInto(body, coding, out);
  return out;
}

// Adds Accept-Encoding to the answer's Vary header (keeping what it names already).
void AddVary(HttpResponse& response) {
  const std::string vary = response.Header("Vary");
  if (vary.empty()) {
    response.headers.emplace_back("Vary", "Accept-Encoding");
  } else if (FoldName(vary).find("accept-encoding") == std::string::npos && Trimmed(vary) != "*") {
    response.Set("Vary", vary + ", Accept-Encoding");
  }
}

}  // namespace

ContentCoding AcceptedCoding(std::string_view accept_encoding) {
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
    const std::string name = FoldName(Trimmed(item.substr(0, semi)));
    const bool accepted = Accepted(semi == std::string_view::npos ? std::string_view() : item.substr(semi + 1));
    if (name == "br") (accepted ? brotli : brotli_refused) = true;
    if (name == "gzip" || name == "x-gzip") (accepted ? gzip : gzip_refused) = true;
    if (name == "*") any = accepted;
  }
  if (brotli || (any && !brotli_refused)) return ContentCoding::kBrotli;
  if (gzip || (any && !gzip_refused)) return ContentCoding::kGzip;
  return ContentCoding::kIdentity;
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
  const std::string type = FoldName(Trimmed(content_type.substr(0, content_type.find(';'))));
  return type.starts_with("text/") || type == "application/javascript" || type == "application/json" ||
         type == "application/xml" || type == "image/svg+xml";
}

namespace {

// The compressed bytes come out in parts of this size and are appended to the answer's buffer,
// which is then only as large as they are (no output buffer of the input's size, zero-filled
// before the encoder writes it).
constexpr std::size_t kOutputPart = 64 * 1024;

}  // namespace

void GzipCompressInto(std::string_view data, int level, std::string& out) {
  out.clear();
  z_stream stream{};
  // A window no larger than the body (plus 16: the gzip wrapper), and hash tables to match: a
  // page of a few KB then costs no more than it needs of the 256 KB that zlib's defaults take,
  // which malloc would map anew (and fault in) on every call.
  const int window_bits = WindowBits(data.size(), 9, 15);
  if (deflateInit2(&stream, level, Z_DEFLATED, window_bits + 16, std::max(window_bits - 7, 1), Z_DEFAULT_STRATEGY) !=
      Z_OK)
    throw std::runtime_error("gzip: the compressor could not start");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  std::array<char, kOutputPart> part;
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(part.data());
    stream.avail_out = static_cast<uInt>(part.size());
    result = deflate(&stream, Z_FINISH);
    out.append(part.data(), part.size() - stream.avail_out);
  }
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("gzip: compressing failed");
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
  // A body too small to compress is the same whatever the request accepts: it needs no Vary.
  if (response.status != 200 || response.body.size() < kMinimumBytes ||
      !IsCompressibleType(response.Header("Content-Type")))
    return;
  AddVary(response);
  if (request.method == "HEAD" || !request.Header("Range").empty()) return;
  if (!response.Header("Content-Encoding").empty() || !response.Header("Content-Range").empty()) return;
  const ContentCoding coding = AcceptedCoding(request.Header("Accept-Encoding"));
  if (coding == ContentCoding::kIdentity) return;
  // Static files (the only answers the host marks public) are compressed once.
  const bool kept = response.Header("Cache-Control").starts_with("public");
  std::string compressed;
  if (kept) {
    compressed = KeptOrCompressed(std::string(CodingName(coding)) + " " + request.path, response.body, coding);
  } else {
    compressed = buffers.Take();
    CompressInto(response.body, coding, compressed);
  }
  if (compressed.empty() || compressed.size() >= response.body.size()) return buffers.Give(std::move(compressed));
  buffers.Give(std::exchange(response.body, std::move(compressed)));
  response.headers.emplace_back("Content-Encoding", std::string(CodingName(coding)));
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
  std::string compressed = Compress(body, coding);
  std::lock_guard lock(mutex_);
  auto [at, added] = kept_.try_emplace(key);
  if (!added) kept_bytes_ -= at->second.compressed.size();
  if (kept_bytes_ + compressed.size() > kKeptBytes) {
    kept_.erase(at);  // the folders' files are few and small; past the bound they are compressed each time
    return compressed;
  }
  at->second = Kept{body.size(), hash, compressed};
  kept_bytes_ += compressed.size();
  return compressed;
}

}  // namespace host
