// tests/host/template_http_test.cpp: the served host answers each request with the template files
// as they are when it arrives: a page or include written, replaced by a rename, removed or made
// again shows in the very next answer, on one kept-alive connection as on a new one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "host/host_fixture.h"
#include "support/http_client.h"

namespace {

namespace fs = std::filesystem;
using host_test::kProbeHead;
using testing_support::HttpConnection;
using testing_support::HttpGet;

TEST(TemplateOverHttp, EveryChangeToAPagesFilesShowsInTheNextAnswer) {
  host_test::HostFixture site;
  const auto later = [&](const std::string& name) {
    fs::last_write_time(site.Root() / name, fs::last_write_time(site.Root() / name) + std::chrono::seconds(5));
  };
  struct Step {
    const char* name;
    std::function<void()> change;
    int status;
    std::string body;  // of /probe.asp?do=blocks&count=5 (count: the blocks it writes)
  } const steps[] = {
      {"include written in place",
       [&] {
         site.Write("shared.inc", "<%%>J2<%%>J3");
         later("shared.inc");
       },
       200, "B0|B1|J2|J3|B4|"},
      {"page replaced by a rename",
       [&] {
         site.Write("new.asp", std::string(kProbeHead) + "C0<%'1%>C1<!--#include file=\"shared.inc\"--><%'4%>C4");
         later("new.asp");
         fs::rename(site.Root() / "new.asp", site.Root() / "probe.asp");
       },
       200, "C0|C1|J2|J3|C4|"},
      {"page removed", [&] { fs::remove(site.Root() / "probe.asp"); }, 404, ""},
      {"page made again",
       [&] {
         site.Write("probe.asp", std::string(kProbeHead) + "D0<%'1%>D1<!--#include file=\"shared.inc\"--><%'4%>D4");
         later("probe.asp");
       },
       200, "D0|D1|J2|J3|D4|"},
      {"include removed and made again",
       [&] {
         fs::remove(site.Root() / "shared.inc");
         site.Write("shared.inc", "<%%>K2<%%>K3");
         later("shared.inc");
       },
       200, "D0|D1|K2|K3|D4|"},
  };
  HttpConnection kept(site.Port());
  ASSERT_EQ(kept.Get("/probe.asp?do=blocks&count=5").body, "B0|B1|I2|I3|B4|");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const auto on_kept = kept.Get("/probe.asp?do=blocks&count=5");
    EXPECT_EQ(on_kept.status, step.status);
    if (step.status == 200) {
      EXPECT_EQ(on_kept.body, step.body);
    }
    const auto on_new = HttpGet(site.Port(), "/probe.asp?do=blocks&count=5");
    EXPECT_EQ(on_new.status, step.status);
    if (step.status == 200) {
      EXPECT_EQ(on_new.body, step.body);
    }
  }
}

}  // namespace
