// tests/host/request_tables_test.cpp: no table of the host grows by the names a stranger asks:
// many distinct addresses of each kind (pages that do not exist, letter-case variants of a page,
// folder pages' addresses, static files that do not exist), each asked as the HTTP layer asks it
// (its route, its owner, its claim in the turn order, its answer), leave no page kind but the
// site's classes, no template but the files read and no session; and the static files' compressed
// copies hold, keys and all, within their bound however many addresses name a file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/client_address.h"
#include "host/compression.h"
#include "host/http_message.h"
#include "host/site_handler.h"
#include "host/test_pages.h"
#include "host/turn_order.h"
#include "host/web_server.h"
#include "support/smtp_sink.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A name of `length` characters that no other `n` gives.
std::string Distinct(int n, std::size_t length) {
  std::string name = std::to_string(n) + "_";
  name.resize(length, 'q');
  return name;
}

// "probe" with the letters of `n`'s bits upper case.
std::string CaseVariant(int n) {
  std::string name = "probe";
  for (std::size_t i = 0; i < name.size(); ++i)
    if ((n >> i & 1) != 0) name[i] = static_cast<char>(name[i] - 'a' + 'A');
  return name;
}

TEST(RequestTables, DistinctAddressesOfEveryKindLeaveNoEntryOfTheirOwn) {
  testing_support::TempDir site("request_tables");
  fs::create_directories(site.Path() / "images");
  fs::create_directories(site.Path() / "include");
  Write(site.Path() / "probe.asp",
        std::string(R"(<% Set obj = Server.CreateObject("Pelko.cprobe") : obj.Execcprobe %>)") + "B0");
  Write(site.Path() / "images" / "style.css", "body{}");
  host::HostOptions options;
  options.site_dir = site.Path();
  options.folder_pages = {{"x", "probe.asp"}};
  host::SiteHandler handler(options, host_test::TestPages());
  host::TurnOrder order;
  const auto ask = [&](const std::string& path) {
    host::HttpRequest request;
    request.method = "GET";
    request.SetTarget(path);
    request.client = host::ClientAddress::Of("192.0.2.7", request.headers, host::TrustedProxies());
    const host::SiteHandler::Route route = handler.RouteOf(request);
    if (route.kind != host::SiteHandler::RouteKind::kFile) {
      handler.FindOwner(request);
      const host::TurnOrder::Claim claim =
          order.ClaimOf(host::ShareNetwork("192.0.2.7"), request.owner, route.page_class);
      host::TurnOrder::Begin(claim);
      order.Ended(claim, std::chrono::microseconds(100), host::TurnOrder::Clock::now());
    }
    return handler.Handle(request, &route).status;
  };
  ASSERT_EQ(ask("/probe.asp"), 200);
  ASSERT_EQ(ask("/probe.asp"), 200);  // its template current: its class is known before it runs
  const struct {
    const char* kind;
    std::string (*address)(int n);
    int status;
  } kinds[] = {
      {"a page that does not exist", [](int n) { return "/" + Distinct(n, 4000) + ".asp"; }, 404},
      {"a page's name in other letter case", [](int n) { return "/" + CaseVariant(n % 31 + 1) + ".asp"; }, 200},
      {"a folder page's address", [](int n) { return "/x/" + Distinct(n, 4000) + ".asp"; }, 200},
      {"a static file that does not exist", [](int n) { return "/images/" + Distinct(n, 4000) + ".css"; }, 404},
      {"an address of no kind", [](int n) { return "/" + Distinct(n, 4000); }, 404},
  };
  for (const auto& kind : kinds) {
    for (int n = 0; n < 2000; ++n) ASSERT_EQ(ask(kind.address(n)), kind.status) << kind.kind << " " << n;
    EXPECT_LE(order.KindsKept(), 1u) << kind.kind << ": the probe's class is the one kind";
    EXPECT_LE(handler.TemplatesKept(), 1u) << kind.kind << ": probe.asp is the one template";
    EXPECT_EQ(handler.Sessions().LiveCount(), 0u) << kind.kind;
    EXPECT_LE(order.SharesKept(), 2u) << kind.kind << ": one client and its network";
  }
}

TEST(RequestTables, TheStaticFilesCompressedCopiesHoldKeysAndAllWithinTheirBound) {
  host::ResponseCompressor compressor;
  host::BodyBuffers buffers;
  std::string css;
  for (int i = 0; css.size() < 4096; ++i) css += ".c" + std::to_string(i % 7) + "{margin:0}\n";
  constexpr std::size_t kAddressLength = 4000;
  for (int n = 0; n < 10000; ++n) {
    // A file that many addresses name (a link in a static folder that leads back to it).
    host::HttpRequest request;
    request.method = "GET";
    request.SetTarget("/images/" + Distinct(n, kAddressLength) + ".css");
    request.headers = {{"Accept-Encoding", "gzip"}};
    host::HttpResponse response;
    response.headers = {{"Content-Type", "text/css; charset=utf-8"}, {"Cache-Control", "public, max-age=3600"}};
    response.body = css;
    compressor.Apply(request, response, buffers);
    ASSERT_EQ(response.Header("Content-Encoding"), "gzip");
  }
  EXPECT_LE(compressor.KeptBytes(), host::ResponseCompressor::kKeptBytes);
  EXPECT_LE(compressor.KeptCount() * kAddressLength, host::ResponseCompressor::kKeptBytes)
      << "the kept copies' keys passed the bound";
  EXPECT_GT(compressor.KeptCount(), 0u);
}

}  // namespace
