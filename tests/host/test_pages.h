// tests/host/test_pages.h: page classes and a page registry used only by the host tests.
//
// `cprobe` does what its request value "do" says (echo request values, write blocks, redirect, end,
// use the session, write its link key, fail, write a large body, wait at the gate, hold its
// answer), so that one
// template exercises the whole host; `cguarded` is marked as refusing cross-site requests,
// `cdeleting` also as a page whose GETs change data, `cchoosing` as one whose requests change data
// when they carry "choice".
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "frame/page.h"
#include "frame/page_rows.h"
#include "platform/threads/idle_wait.h"
#include "platform/value/runtime_error.h"

namespace host_test {

inline std::string Shown(const vb::Variant& value) {
  return value.IsEmpty() ? std::string("<Empty>") : "<" + value.ToText() + ">";
}

// Holds the probe pages that ask for it ("do=wait") until a test opens it: a page as slow as the
// test wants, without a clock. Waits at most a minute, so that a failing test cannot hang.
class PageGate {
 public:
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    waiting_ = 0;
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // In the page: until the gate opens, waiting without working as a page waits on another
  // program (platform::IdleWait).
  void Pass() {
    const platform::IdleWait idle;
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; });
  }
  // In the test: until a page waits at the gate.
  bool PageWaits() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [this] { return waiting_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int waiting_ = 0;
};

inline PageGate& Gate() {
  static PageGate gate;
  return gate;
}

class cprobe : public pelko::Page {
 public:
  // The host's own way of writing block n (the pages write theirs through their frame).
  static void Block(int n) { pelko::ThreadKestrel().ASPKestrelGo(n); }
  void Execcprobe() {
    const std::string what = Request()("do").ToText();
    const std::string n = Request()("n").ToText();
    if (what == "item") {
      Response().Write(Shown(Request()(n)));
    } else if (what == "qs") {
      Response().Write(Shown(Request().QueryString(n)));
    } else if (what == "form") {
      Response().Write(Shown(Request().Form(n)));
    } else if (what == "sv") {
      Response().Write(Shown(Request().ServerVariables(n)));
    } else if (what == "blocks") {
      for (int i = 0; i < vb::CInt(Request()("count")); ++i) {
        Block(i);
        Response().Write("|");
      }
    } else if (what == "block") {
      Block(vb::CInt(Request()("n")));
    } else if (what == "redirect") {
      Block(0);
      Response().Write("written before");
      Response().Redirect("target.asp?from=probe");
      Response().Write("after redirect");  // never runs
    } else if (what == "end") {
      Response().Write("before end");
      Response().End();
      Response().Write("after end");  // never runs
    } else if (what == "set") {
      Session().Set(Request()("k").ToText(), Request()("v"));
      Response().Write(std::to_string(Session().SessionID()));
    } else if (what == "get") {
      Response().Write(Shown(Session()(Request()("k").ToText())) + "#" + std::to_string(Session().SessionID()));
    } else if (what == "abandon") {
      Session().Abandon();
      Response().Write(Shown(Session()("k")));
    } else if (what == "renew") {
      Session().RenewToken();
      Response().Write(Shown(Session()("k")));
    } else if (what == "linkkey") {
      Response().Write(Session().LinkKey());
    } else if (what == "counter") {
      Response().Write(Shown(Application()("SessionCounter")));
    } else if (what == "mappath") {
      Response().Write(Server().MapPath(Request()("p").ToText()));
    } else if (what == "header") {
      Response().AddHeader("X-Probe", "yes");
      Response().Write("with header");
    } else if (what == "big") {
      Response().Write(std::string(static_cast<std::size_t>(vb::CLng(Request()("n"))), 'x'));
    } else if (what == "wait") {
      Gate().Pass();
      Response().Write("waited");
    } else if (what == "hold") {
      Response().HoldAnswerUntil(std::chrono::steady_clock::now() +
                                 std::chrono::milliseconds(vb::CLng(Request()("n"))));
      Response().Write("held");
    } else if (what == "throw") {
      Response().Write("partial output");
      throw vb::RuntimeError(vb::kErrDatabase, "SQL failed: SELECT secret FROM Users in /srv/site/database");
    } else {
      Block(0);
    }
  }
};

// How often the guarded page ran: a refused request must leave it as it was.
inline std::atomic<int>& GuardedRuns() {
  static std::atomic<int> runs = 0;
  return runs;
}

class cguarded : public pelko::Page {
 public:
  void Execcguarded() {
    ++GuardedRuns();
    Response().Write("guarded page ran");
  }
};

// Marked too, as a page whose GETs change data (a deletion by link).
class cdeleting : public pelko::Page {
 public:
  void Execcdeleting() {
    ++GuardedRuns();
    Response().Write("guarded page ran");
  }
};

// Marked as changing data only when a request carries the value "choice".
class cchoosing : public pelko::Page {
 public:
  void Execcchoosing() {
    ++GuardedRuns();
    Response().Write("guarded page ran");
  }
};

inline const std::array<pelko::PageEntry, 4> kTestPages = {
    PELKO_PAGE(probe, {}),
    PELKO_PAGE(guarded, {.cross_site = {pelko::CrossSiteRule::kChangesOnPost}}),
    PELKO_PAGE(deleting, {.cross_site = {pelko::CrossSiteRule::kChangesOnGet}}),
    PELKO_PAGE(choosing, {.cross_site = {pelko::CrossSiteRule::kChangesOnGet, "choice"}}),
};

inline const pelko::PageRegistry& TestPages() {
  static const pelko::PageRegistry registry{std::span<const pelko::PageEntry>(kTestPages)};
  return registry;
}

}  // namespace host_test
