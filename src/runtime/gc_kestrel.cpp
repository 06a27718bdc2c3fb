// src/runtime/gc_kestrel.cpp: the page run-time object's two methods and its factory.
#include "runtime/gc_kestrel.h"

#include "platform/value/runtime_error.h"

namespace tessel {

void gcKestrel::ASPKestrelInit(host::ScriptingContext& myScriptingContext) {
  std::shared_ptr<host::ScriptingContext> context = myScriptingContext.weak_from_this().lock();
  if (!context) {
    throw vb::RuntimeError(vb::kErrObjectRequired, "ASPKestrelInit: the scripting context is not shared");
  }
  // Each step a plain assignment, in this order; a failing read leaves the later fields as they were.
  ScriptingContext_ = context;
  Response_ = context->Response();
  Request_ = context->Request();
  Server_ = context->Server();
  Application_ = context->Application();
  Session_ = context->Session();
}

void gcKestrel::ASPKestrelGo(int& BlockNumber) {
  if (!Response_) throw vb::RuntimeError(vb::kErrObjectRequired, "Object required: Response");
  Response_->WriteBlock(BlockNumber);
}

std::unique_ptr<gcKestrel> CreategcKestrel() { return std::make_unique<gcKestrel>(); }

}  // namespace tessel
