// tests/host/compression_test.cpp: compressed answers: the coding chosen from Accept-Encoding; gzip
// answers of every size, at every level and on several threads at once, that decode to the same
// bytes; and over HTTP that pages and text files are compressed when asked and decode to the same
// bytes, carry Vary, and that HEAD, ranges, images, small bodies and other statuses are sent as they
// are (small ones without Vary, so that the byte-for-byte answers of answer_handover_test.cpp hold).
#include "host/compression.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/host_fixture.h"
#include "support/gunzip.h"
#include "support/http_client.h"

namespace {

using host::AcceptedCoding;
using host::BodyBuffers;
using host::ContentCoding;
using host::HttpRequest;
using host::HttpResponse;
using host::ResponseCompressor;
using host_test::HostFixture;
using testing_support::Gunzip;
using testing_support::HttpConnection;
using testing_support::HttpReply;

constexpr const char* kBrowserEncodings = "gzip, deflate, br, zstd";

std::string Unbrotli(const std::string& data) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  const auto* next_in = reinterpret_cast<const uint8_t*>(data.data());
  std::size_t available_in = data.size();
  std::string out;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    uint8_t chunk[16384];
    uint8_t* next_out = chunk;
    std::size_t available_out = sizeof chunk;
    result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - available_out);
  }
  return result == BROTLI_DECODER_RESULT_SUCCESS ? out : "<not br>";
}

std::string Decoded(const HttpReply& reply) {
  const std::string coding = reply.Header("Content-Encoding");
  if (coding == "gzip") return Gunzip(reply.body);
  if (coding == "br") return Unbrotli(reply.body);
  return reply.body;
}

// Bytes that do not compress, from `seed`.
std::string Noise(std::size_t size, unsigned seed) {
  std::string noise(size, '\0');
  for (char& c : noise) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return noise;
}

// Markup that deflate finds matches in, its rows different for each seed (so that an encoder that
// kept anything of an earlier body would show it), cut to `size` bytes.
std::string Markup(std::size_t size, unsigned seed) {
  std::string text;
  while (text.size() < size) {
    seed = seed * 1103515245u + 12345u;
    text += "<tr><td class=\"entry\">HB-" + std::to_string(seed % 977) + "</td><td>" + std::to_string(seed >> 20) +
            " Flug über Zürich – 08:00</td></tr>\n";
  }
  text.resize(size);
  return text;
}

HttpResponse Page(std::string body) {
  HttpResponse response;
  response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
  response.body = std::move(body);
  return response;
}

HttpRequest AcceptingGzip() {
  HttpRequest request;
  request.method = "GET";
  request.SetTarget("/page.asp");
  request.headers.emplace_back("Accept-Encoding", "gzip");
  return request;
}

TEST(AcceptedCodingTest, PrefersBrotliThenGzipAndHonoursRefusals) {
  const struct {
    const char* header;
    ContentCoding expected;
  } cases[] = {
      {kBrowserEncodings, ContentCoding::kBrotli},
      {"gzip, deflate", ContentCoding::kGzip},
      {"GZip", ContentCoding::kGzip},
      {"x-gzip", ContentCoding::kGzip},
      {"", ContentCoding::kIdentity},
      {"identity", ContentCoding::kIdentity},
      {"deflate, zstd", ContentCoding::kIdentity},
      {"br;q=0, gzip;q=0.5", ContentCoding::kGzip},
      {"br ; q=0.0 , gzip", ContentCoding::kGzip},
      {"gzip;q=0", ContentCoding::kIdentity},
      {"gzip;q=0.001", ContentCoding::kGzip},
      {"*", ContentCoding::kBrotli},
      {"br;q=0, *", ContentCoding::kGzip},
      {"*;q=0, identity", ContentCoding::kIdentity},
      {" , ;, gzip", ContentCoding::kGzip},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AcceptedCoding(c.header), c.expected) << "Accept-Encoding: " << c.header;
  }
}

// The compressor writes into a kept answer buffer: what the buffer held before is gone, and a
// body whose compressed bytes take several output parts (incompressible bytes) comes out whole.
TEST(CompressIntoTest, ReplacesWhatTheBufferHeldAndDecodesToTheSameBytes) {
  std::string incompressible(300 * 1024, '\0');
  unsigned seed = 7;
  for (char& c : incompressible) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  std::string text;
  while (text.size() < 200 * 1024) text += "<td class=\"entry\">HB-101 Flight 08:00-09:30</td>\n";
  for (const std::string& body : {std::string("short text"), text, incompressible}) {
    std::string buffer(1024 * 1024, 'x');
    host::GzipCompressInto(body, 1, buffer);
    EXPECT_EQ(Gunzip(buffer), body) << "gzip of " << body.size() << " bytes";
    buffer.assign(1024 * 1024, 'x');
    host::BrotliCompressInto(body, 1, buffer);
    EXPECT_EQ(Unbrotli(buffer), body) << "br of " << body.size() << " bytes";
  }
  // One encoder serves one answer after another: nothing of an earlier body reaches a later one,
  // also after a body that needed more room than a page mostly does, at the level with the kept
  // code and at one that works out a code of its own.
  std::string large;
  while (large.size() < 9 * 1024 * 1024) large += text;
  for (const int level : {0, 1}) {
    host::GzipEncoder encoder(level);
    for (const std::string& body :
         {text, std::string("short text"), incompressible, Markup(5000, 1), large, Markup(7000, 2), std::string()}) {
      std::string buffer(1024 * 1024, 'x');
      encoder.CompressInto(body, buffer);
      EXPECT_EQ(Gunzip(buffer), body) << "reused encoder at level " << level << ", " << body.size() << " bytes";
    }
  }
}

// A page accepted as gzip, at each size around the thresholds (the smallest body compressed, the
// sizes where the levels change) and past them: valid gzip that decodes to the page, and smaller
// than it; a body too small, or one that would not shrink, is sent as it is. Each level also writes
// valid gzip for every one of them, the empty body too.
TEST(GzipAnswerTest, EverySizeIsValidGzipSmallerThanThePageOrSentAsItIs) {
  constexpr std::size_t kLevelStep = 64 * 1024;
  constexpr std::size_t kBrotliStep = 512 * 1024;
  const struct {
    const char* what;
    std::string body;
    bool compressed;
  } cases[] = {
      {"empty", "", false},
      {"1 byte", "<", false},
      {"just under the smallest compressed", Markup(host::kMinimumBytes - 1, 3), false},
      {"the smallest compressed", Markup(host::kMinimumBytes, 4), true},
      {"just over it", Markup(host::kMinimumBytes + 1, 5), true},
      {"a frame page", Markup(2909, 6), true},
      {"just under the level's step", Markup(kLevelStep - 1, 7), true},
      {"at it", Markup(kLevelStep, 8), true},
      {"just over it", Markup(kLevelStep + 1, 9), true},
      {"just over the next step", Markup(kBrotliStep + 1, 10), true},
      {"1 MB", Markup(1024 * 1024, 11), true},
      {"a page of letters no page has", std::string(30000, '\x01') + Noise(3000, 12), true},
      {"incompressible, small", Noise(3000, 13), false},
      {"incompressible, 1 MB", Noise(1024 * 1024, 14), false},
  };
  ResponseCompressor compressor;
  BodyBuffers buffers;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.body.size()) + " bytes");
    HttpResponse response = Page(c.body);
    compressor.Apply(AcceptingGzip(), response, buffers);
    EXPECT_EQ(response.Header("Content-Encoding"), c.compressed ? "gzip" : "");
    if (c.compressed) {
      EXPECT_EQ(Gunzip(response.body), c.body);
      EXPECT_LT(response.body.size(), c.body.size());
    } else {
      EXPECT_EQ(response.body, c.body);
    }
    for (int level = host::kGzipLowestLevel; level <= host::kGzipHighestLevel; ++level) {
      EXPECT_EQ(Gunzip(host::GzipCompress(c.body, level)), c.body) << "level " << level;
    }
  }
}

// A body kept in runs and joined with other parts between them each time is one valid gzip
// stream of the whole: runs of every level's size (empty ones too), parts small (stored), large
// (deflated on the spot) and past a stored block's 64 KB, none at all.
TEST(GzipAnswerTest, RunsJoinedWithPartsBetweenThemDecodeToTheWhole) {
  const struct {
    const char* what;
    std::vector<std::string> runs;
    std::vector<std::string> parts;
  } cases[] = {
      {"one run, no part", {Markup(5000, 1)}, {}},
      {"small parts between frame-sized runs", {Markup(3000, 2), Markup(2000, 3), Markup(700, 4)}, {"k=AbC", ""}},
      {"empty runs around a part", {"", ""}, {"only the part"}},
      {"a large part, deflated", {Markup(70 * 1024, 5), Markup(100, 6)}, {Markup(4000, 7)}},
      {"a part past one stored block", {Markup(600 * 1024, 8), Markup(30, 9)}, {Noise(70000, 10).substr(0, 300)}},
      {"an incompressible part", {Markup(2000, 11), ""}, {Noise(100000, 12)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string whole;
    std::size_t size = 0;
    for (const std::string& run : c.runs) size += run.size();
    std::vector<host::DeflatedRun> deflated;
    for (std::size_t n = 0; n < c.runs.size(); ++n) {
      whole += c.runs[n];
      if (n < c.parts.size()) whole += c.parts[n];
      deflated.push_back(host::DeflateRun(c.runs[n], size));
    }
    std::vector<host::DeflatedRunView> views;
    for (const host::DeflatedRun& run : deflated) views.push_back({run.bytes, run.check});
    const std::vector<std::string_view> parts(c.parts.begin(), c.parts.end());
    std::string out = "left over";
    host::JoinGzip(views, parts, out);
    EXPECT_EQ(Gunzip(out), whole);
  }
}

// Each thread compresses with encoders of its own: pages of every level on several threads at once
// (each thread's bodies differ from the others' and from its own earlier ones) all decode to their
// page, and so do the static files that the threads share.
TEST(GzipAnswerTest, PagesOnSeveralThreadsAtOnceDecodeToTheirOwnBytes) {
  ResponseCompressor compressor;
  BodyBuffers buffers;
  const std::size_t sizes[] = {2909, 20000, 70000, 1500, 600, 9000};
  std::atomic<int> wrong = 0;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (unsigned round = 0; round < 60; ++round) {
        const std::string body = Markup(sizes[(t + round) % std::size(sizes)], t * 1000 + round);
        HttpResponse page = Page(body);
        compressor.Apply(AcceptingGzip(), page, buffers);
        if ((page.Header("Content-Encoding") == "gzip" ? Gunzip(page.body) : page.body) != body) ++wrong;
        HttpResponse file = Page(Markup(4000 + round % 3, round % 3));
        file.headers.emplace_back("Cache-Control", "public, max-age=3600");
        HttpRequest request = AcceptingGzip();
        request.SetTarget("/images/file" + std::to_string(round % 3) + ".css");
        compressor.Apply(request, file, buffers);
        if (Gunzip(file.body) != Markup(4000 + round % 3, round % 3)) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

TEST(CompressibleTypeTest, TextIsAndImagesFontsAndPdfAreNot) {
  for (const char* type : {"text/html; charset=utf-8", "text/css; charset=utf-8", "text/javascript; charset=utf-8",
                           "TEXT/PLAIN", "application/json", "image/svg+xml", "text/csv; charset=utf-8"}) {
    EXPECT_TRUE(host::IsCompressibleType(type)) << type;
  }
  for (const char* type : {"image/png", "image/jpeg", "application/pdf", "font/woff2", "application/gzip", ""}) {
    EXPECT_FALSE(host::IsCompressibleType(type)) << type;
  }
}

class CompressionOverHttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = std::make_unique<HostFixture>();
    std::string css;
    for (int rule = 0; rule < 200; ++rule) css += ".entry-" + std::to_string(rule) + " { font-family: Arial; }\n";
    host_->Write("images/site.css", css);
    host_->Write("images/photo.png", "\x89PNG" + std::string(5000, 'p'));
    host_->Write("images/photo.jpg", std::string(5000, 'j'));
  }
  static void TearDownTestSuite() { host_.reset(); }
  static HttpReply Get(const std::string& target, std::vector<std::pair<std::string, std::string>> headers = {}) {
    HttpConnection connection(host_->Port());
    return connection.Get(target, headers);
  }
  static inline std::unique_ptr<HostFixture> host_;
};

TEST_F(CompressionOverHttpTest, PagesAndTextFilesCompressedWhenAskedAndDecodeToTheSameBytes) {
  for (const char* target : {"/probe.asp?do=big&n=20000", "/images/site.css"}) {
    SCOPED_TRACE(target);
    const HttpReply plain = Get(target);
    ASSERT_EQ(plain.status, 200);
    EXPECT_EQ(plain.Header("Content-Encoding"), "");
    EXPECT_EQ(plain.Header("Vary"), "Accept-Encoding");
    const struct {
      const char* accept;
      const char* coding;
    } asks[] = {{kBrowserEncodings, "br"}, {"gzip", "gzip"}, {"br;q=0, gzip", "gzip"}, {"identity", ""}};
    for (const auto& ask : asks) {
      SCOPED_TRACE(ask.accept);
      // Twice: a static file's compressed bytes are kept after the first answer.
      for (int round = 0; round < 2; ++round) {
        const HttpReply reply = Get(target, {{"Accept-Encoding", ask.accept}});
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.Header("Content-Encoding"), ask.coding);
        EXPECT_EQ(reply.Header("Vary"), "Accept-Encoding");
        EXPECT_EQ(reply.Header("Content-Type"), plain.Header("Content-Type"));
        if (*ask.coding != '\0') {
          EXPECT_LT(reply.body.size(), plain.body.size() / 4);
        }
        EXPECT_EQ(Decoded(reply), plain.body);
      }
    }
  }
}

TEST_F(CompressionOverHttpTest, AChangedStaticFileIsCompressedAnew) {
  host_->Write("images/changing.css", std::string(3000, 'a'));
  EXPECT_EQ(Decoded(Get("/images/changing.css", {{"Accept-Encoding", "br"}})), std::string(3000, 'a'));
  host_->Write("images/changing.css", std::string(3000, 'b'));
  EXPECT_EQ(Decoded(Get("/images/changing.css", {{"Accept-Encoding", "br"}})), std::string(3000, 'b'));
}

TEST_F(CompressionOverHttpTest, AnswersThatMustNotBeCompressedAreSentAsTheyAre) {
  const struct {
    const char* method;
    const char* target;
    std::vector<std::pair<std::string, std::string>> headers;
    int status;
    bool vary;
  } cases[] = {
      {"GET", "/images/photo.png", {}, 200, false},  // already compressed formats
      {"GET", "/images/photo.jpg", {}, 200, false},
      {"HEAD", "/probe.asp?do=big&n=20000", {}, 200, true},               // no body to compress
      {"GET", "/images/site.css", {{"Range", "bytes=0-99"}}, 200, true},  // a range asks for identity bytes
      {"GET", "/probe.asp?do=big&n=20000", {{"Range", "bytes=5-"}}, 200, true},
      {"GET", "/probe.asp?do=big&n=500", {}, 200, false},  // too small to gain: the same for every request
      {"GET", "/probe.asp?do=redirect", {}, 302, false},   // no body of its own
      {"GET", "/no_such_page.asp", {}, 404, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    auto headers = c.headers;
    headers.emplace_back("Accept-Encoding", kBrowserEncodings);
    HttpConnection connection(host_->Port());
    const HttpReply reply = connection.Send(c.method, c.target, headers);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.Header("Content-Encoding"), "");
    EXPECT_EQ(reply.Header("Vary"), c.vary ? "Accept-Encoding" : "");
    if (std::string(c.method) == "HEAD") {
      EXPECT_EQ(reply.Header("Content-Length"), "20000");
    }
  }
  // A file answered 304 has no body and no coding.
  const HttpReply first = Get("/images/site.css");
  const HttpReply again = Get("/images/site.css", {{"If-Modified-Since", first.Header("Last-Modified")},
                                                   {"Accept-Encoding", kBrowserEncodings}});
  EXPECT_EQ(again.status, 304);
  EXPECT_EQ(again.Header("Content-Encoding"), "");
  EXPECT_TRUE(again.body.empty());
}

}  // namespace
