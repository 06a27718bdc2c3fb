// src/frame/page.cpp: page start and the thread's run-time object (see page.h).
#include "frame/page.h"

#include <memory>
#include <string>

#include "platform/value/runtime_error.h"

namespace pelko {

namespace {

// The thread's slot: empty until first use, kept until the thread ends; and a plain pointer to
// it, which a page's many look-ups read without the slot's guard of its first use.
thread_local std::unique_ptr<tessel::gcKestrel> t_kestrel;
thread_local tessel::gcKestrel* t_kestrel_at = nullptr;

template <class T>
T& Held(const std::shared_ptr<T>& object, const char* name) {
  if (!object) throw vb::RuntimeError(vb::kErrObjectRequired, std::string("Object required: ") + name);
  return *object;
}

}  // namespace

tessel::gcKestrel& ThreadKestrel() {
  if (t_kestrel_at == nullptr) {
    t_kestrel = tessel::CreategcKestrel();
    t_kestrel_at = t_kestrel.get();
  }
  return *t_kestrel_at;
}

void Page::OnStartPage(host::ScriptingContext& myScriptingContext) {
  ThreadKestrel().ASPKestrelInit(myScriptingContext);
}

host::Request& Page::Request() { return Held(ThreadKestrel().Request(), "Request"); }
host::Response& Page::Response() { return Held(ThreadKestrel().Response(), "Response"); }
host::Session& Page::Session() { return Held(ThreadKestrel().Session(), "Session"); }
host::Application& Page::Application() { return Held(ThreadKestrel().Application(), "Application"); }
host::Server& Page::Server() { return Held(ThreadKestrel().Server(), "Server"); }

}  // namespace pelko
