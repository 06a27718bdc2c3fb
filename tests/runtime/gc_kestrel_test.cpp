// tests/runtime/gc_kestrel_test.cpp: the page run-time object: fields, init, block writing, and
// the thread slot through which pages reach it.
#include "runtime/gc_kestrel.h"

#include <gtest/gtest.h>

#include <thread>

#include "frame/page.h"
#include "platform/value/runtime_error.h"

namespace {

using host::ScriptingContext;

// Exercises the object that holds a page's context and the five objects read from it, and that
// writes numbered template blocks to the response. The helpers build contexts whose responses
// carry known blocks, so a test can tell from the body which block went to which response. The
// object keeps shared ownership of what it read at init, hence the tests on release, on later
// changes of the context and on an init that stops halfway. The last tests reach it through the
// per-thread accessor, as page code does.
std::shared_ptr<host::Response> ResponseWithBlocks(std::vector<std::string> blocks) {
  return std::make_shared<host::Response>(platform::Kept<host::Template>(
      std::make_shared<const host::Template>(host::Template::FromBlocks(std::move(blocks)))));
}

// The default blocks "b0" and "b1" serve tests that only compare pointers; tests that read the
// body pass their own texts.
std::shared_ptr<ScriptingContext> NewContext(std::vector<std::string> blocks = {"b0", "b1"}) {
  return std::make_shared<ScriptingContext>(std::make_shared<host::Request>(), ResponseWithBlocks(std::move(blocks)),
                                            std::make_shared<host::Session>(), std::make_shared<host::Application>(),
                                            std::make_shared<host::Server>("/tmp"));
}

// A context whose Server read fails.
class FailingContext : public ScriptingContext {
 public:
  using ScriptingContext::ScriptingContext;
  // Throws in place of returning the server, so an init stops at this read, after context,
  // response and request have been taken.
  std::shared_ptr<host::Server> Server() const override {
    throw vb::RuntimeError(vb::kErrObjectRequired, "server object unavailable");
  }
};

void ExpectEngineConstants(const tessel::gcKestrel& kestrel) {
  EXPECT_EQ(kestrel.ScriptEngineBuildVersion(), 0);
  EXPECT_EQ(kestrel.ScriptEngineMinorVersion(), 0);
  EXPECT_EQ(kestrel.ScriptEngineMajorVersion(), 3);
  EXPECT_EQ(kestrel.ScriptEngine(), "ASPKestrel");
}

// The constants must not depend on a context, so they are checked on a fresh object and again
// after init.
TEST(GcKestrel, EngineConstantsWhetherInitialisedOrNot) {
  auto kestrel = tessel::CreategcKestrel();
  ExpectEngineConstants(*kestrel);
  auto context = NewContext();
  kestrel->ASPKestrelInit(*context);
  ExpectEngineConstants(*kestrel);
}

TEST(GcKestrel, FieldsAreEmptyBeforeInitAndTheContextsObjectsAfter) {
  tessel::gcKestrel kestrel;
  EXPECT_FALSE(kestrel.Response());
  EXPECT_FALSE(kestrel.Request());
  EXPECT_FALSE(kestrel.Server());
  EXPECT_FALSE(kestrel.Application());
  EXPECT_FALSE(kestrel.Session());
  EXPECT_FALSE(kestrel.ScriptingContext());
  auto context = NewContext();
  kestrel.ASPKestrelInit(*context);
  EXPECT_EQ(kestrel.ScriptingContext(), context);
  EXPECT_EQ(kestrel.Response(), context->Response());
  EXPECT_EQ(kestrel.Request(), context->Request());
  EXPECT_EQ(kestrel.Server(), context->Server());
  EXPECT_EQ(kestrel.Application(), context->Application());
  EXPECT_EQ(kestrel.Session(), context->Session());
}

// Weak pointers watch the first context without keeping it alive, so they expire only when the
// run-time object lets go of its own references.
TEST(GcKestrel, SecondInitReplacesAllSixAndReleasesThePrevious) {
  tessel::gcKestrel kestrel;
  auto first = NewContext();
  kestrel.ASPKestrelInit(*first);
  std::weak_ptr<ScriptingContext> first_context = first;
  std::weak_ptr<host::Response> first_response = first->Response();
  std::weak_ptr<host::Request> first_request = first->Request();
  std::weak_ptr<host::Session> first_session = first->Session();
  std::weak_ptr<host::Application> first_application = first->Application();
  std::weak_ptr<host::Server> first_server = first->Server();
  // Drops the test's own reference. From here the run-time object alone keeps the first context
  // alive, which the next check relies on.
  first.reset();
  EXPECT_FALSE(first_context.expired());  // the run-time object still holds them

  auto second = NewContext();
  kestrel.ASPKestrelInit(*second);
  EXPECT_EQ(kestrel.ScriptingContext(), second);
  EXPECT_EQ(kestrel.Response(), second->Response());
  EXPECT_EQ(kestrel.Session(), second->Session());
  // Expiry of all six shows that the second init left no reference to the previous request's
  // objects.
  EXPECT_TRUE(first_context.expired());
  EXPECT_TRUE(first_response.expired());
  EXPECT_TRUE(first_request.expired());
  EXPECT_TRUE(first_session.expired());
  EXPECT_TRUE(first_application.expired());
  EXPECT_TRUE(first_server.expired());
}

TEST(GcKestrel, GoWritesThroughTheResponseReadAtInitOrLastPut) {
  tessel::gcKestrel kestrel;
  auto context = NewContext({"zero", "one"});
  kestrel.ASPKestrelInit(*context);
  // Keeps the response that was current at init, because the context is about to hand out another
  // one.
  auto at_init = kestrel.Response();

  // The context changes its response: the run-time object still writes through the old one.
  auto replacement = ResponseWithBlocks({"R0", "R1"});
  context->SetResponse(replacement);
  // Block numbers start at 0, so 1 selects "one".
  int block = 1;
  kestrel.ASPKestrelGo(block);
  EXPECT_EQ(at_init->Body(), "one");
  EXPECT_EQ(replacement->Body(), "");

  // A property put redirects the writes.
  kestrel.Response(replacement);
  block = 0;
  kestrel.ASPKestrelGo(block);
  EXPECT_EQ(replacement->Body(), "R0");
  // The earlier response keeps its text: the put redirects later writes and moves nothing already
  // written.
  EXPECT_EQ(at_init->Body(), "one");
}

TEST(GcKestrel, PropertyPutsReplaceEachField) {
  tessel::gcKestrel kestrel;
  auto context = NewContext();
  auto session = std::make_shared<host::Session>();
  auto application = std::make_shared<host::Application>();
  auto request = std::make_shared<host::Request>();
  auto server = std::make_shared<host::Server>("/srv");
  kestrel.ScriptingContext(context);
  kestrel.Session(session);
  kestrel.Application(application);
  kestrel.Request(request);
  kestrel.Server(server);
  EXPECT_EQ(kestrel.ScriptingContext(), context);
  EXPECT_EQ(kestrel.Session(), session);
  EXPECT_EQ(kestrel.Application(), application);
  EXPECT_EQ(kestrel.Request(), request);
  EXPECT_EQ(kestrel.Server(), server);
  // Response was the one field not put. It stays empty although the context put above has a
  // response, so putting a context does not fill the other fields as init does.
  EXPECT_FALSE(kestrel.Response());
}

// Without a response there is nothing to write to, and the call must end in a script error that
// carries a number, not in a null access.
TEST(GcKestrel, GoBeforeInitFailsWithObjectRequired) {
  tessel::gcKestrel kestrel;
  int block = 0;
  try {
    kestrel.ASPKestrelGo(block);
    // FAIL returns from the test at once and throws nothing, so the catch below cannot swallow it.
    FAIL() << "expected an error";
  } catch (const vb::RuntimeError& error) {
    EXPECT_EQ(error.Number(), vb::kErrObjectRequired);
  }
}

TEST(GcKestrel, WriteBlockErrorsReachTheCallerUnchanged) {
  tessel::gcKestrel kestrel;
  auto context = NewContext({"only"});
  kestrel.ASPKestrelInit(*context);
  // With the single block 0, 1 is the first number past the end, -1 lies below the range and 500
  // far above it.
  for (int block : {1, -1, 500}) {
    try {
      kestrel.ASPKestrelGo(block);
      FAIL() << "expected an error for block " << block;
    } catch (const vb::RuntimeError& error) {
      EXPECT_EQ(error.Number(), vb::kErrSubscriptOutOfRange);
      EXPECT_NE(std::string(error.what()).find("block " + std::to_string(block)), std::string::npos);
    }
  }
  // A refused block must leave no partial output behind.
  EXPECT_EQ(context->Response()->Body(), "");
}

TEST(GcKestrel, FailingContextReadLeavesLaterFieldsAsTheyWere) {
  tessel::gcKestrel kestrel;
  auto old_context = NewContext();
  kestrel.ASPKestrelInit(*old_context);
  // The server argument can be null here, since the overriding Server() throws before any use of
  // it.
  auto failing = std::make_shared<FailingContext>(std::make_shared<host::Request>(), ResponseWithBlocks({"x"}),
                                                  std::make_shared<host::Session>(),
                                                  std::make_shared<host::Application>(), nullptr);
  // Init is not all-or-nothing: fields assigned before the throw keep their new values and the
  // later ones their old values, so the object then mixes two requests.
  EXPECT_THROW(kestrel.ASPKestrelInit(*failing), vb::RuntimeError);
  // Steps 1 to 3 ran: context, response, request are the new ones.
  EXPECT_EQ(kestrel.ScriptingContext(), failing);
  EXPECT_EQ(kestrel.Response(), failing->Response());
  EXPECT_EQ(kestrel.Request(), failing->Request());
  // Step 4 failed: server, application and session are still the old request's.
  EXPECT_EQ(kestrel.Server(), old_context->Server());
  EXPECT_EQ(kestrel.Application(), old_context->Application());
  EXPECT_EQ(kestrel.Session(), old_context->Session());
}

// Init takes a reference but has to keep shared ownership of the context. A context on the stack
// has no shared owner to join, so init refuses it.
TEST(GcKestrel, InitNeedsASharedContext) {
  tessel::gcKestrel kestrel;
  ScriptingContext on_stack;
  EXPECT_THROW(kestrel.ASPKestrelInit(on_stack), vb::RuntimeError);
}

// Code on one thread gets the same object each time, while another thread gets its own, so
// requests on different threads do not overwrite each other's fields.
TEST(ThreadKestrel, OneObjectPerThreadKeptBetweenUses) {
  tessel::gcKestrel* here = &pelko::ThreadKestrel();
  EXPECT_EQ(&pelko::ThreadKestrel(), here);
  tessel::gcKestrel* there = nullptr;
  std::thread other([&] { there = &pelko::ThreadKestrel(); });
  // The join comes before the comparison, so `there` is fully written when it is read.
  other.join();
  EXPECT_NE(there, here);
}

class BlockPage : public pelko::Page {
 public:
  // Static, so it has no page to ask and must fetch the thread's object on each call. A reference
  // kept from elsewhere could belong to another thread.
  static void Block(int n) { pelko::ThreadKestrel().ASPKestrelGo(n); }
  // Mixes block writes with a direct Response().Write. The pieces come out in call order only if
  // both paths reach the same response.
  void Run() {
    Block(1);
    Response().Write(Request()("name"));
    Block(0);
  }
};

TEST(ThreadKestrel, PageStartBindsTheRequestAndHelpersAskAgainEachUse) {
  BlockPage page;
  host::RequestData data;
  data.query = {{"name", "-value-"}};
  auto first = NewContext({"A", "B"});
  first->SetRequest(std::make_shared<host::Request>(data));
  page.OnStartPage(*first);
  page.Run();
  // Block 1 gives "B", the query value "-value-" and block 0 "A".
  EXPECT_EQ(first->Response()->Body(), "B-value-A");

  // A later page start on the same thread: the same page code now writes to the new request.
  auto second = NewContext({"C", "D"});
  BlockPage next_page;
  next_page.OnStartPage(*second);
  next_page.Run();
  // The second request has no "name", so nothing stands between block 1, "D", and block 0, "C".
  EXPECT_EQ(second->Response()->Body(), "DC");
  EXPECT_EQ(first->Response()->Body(), "B-value-A");
}

}  // namespace
