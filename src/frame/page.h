// src/frame/page.h: the base of every page class `c<page>`: page start and host-object access.
//
// OnStartPage makes sure the thread has its run-time object (created on first use and kept in a
// slot of the thread's own) and hands it the request's scripting context. Page code reaches the
// host objects only through the helpers below, which ask the thread's run-time object again at
// every use; a page writes its output and blocks through its Frame (frame_.Out, frame_.Blocks).
// Layer: frame (Pelko).
#pragma once

#include "host/scripting_context.h"
#include "runtime/gc_kestrel.h"

namespace pelko {

// The thread's run-time object, created on the first call on a thread and kept until it ends.
tessel::gcKestrel& ThreadKestrel();

class Page {
 public:
  virtual ~Page() = default;

  // Page start: binds the request to the thread's run-time object (failures travel on).
  void OnStartPage(host::ScriptingContext& myScriptingContext);

  // The current request's host objects, read from the run-time object at each call; an object
  // the run-time object does not hold raises vb::RuntimeError (object required).
  static host::Request& Request();
  static host::Response& Response();
  static host::Session& Session();
  static host::Application& Application();
  static host::Server& Server();
};

}  // namespace pelko
