// src/runtime/gc_kestrel.h: the page run-time object `gcKestrel`.
//
// One instance per worker thread (the page library keeps it in a thread slot). At every page start
// ASPKestrelInit reads the scripting context's five host objects into its fields; page code then
// asks it for them at each use and writes template blocks through ASPKestrelGo. The six fields own
// their objects (shared ownership); a property put replaces the field. CreategcKestrel is the
// library's way of creating the class. Layer: runtime (Tessel).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/scripting_context.h"

namespace tessel {

class gcKestrel {
 public:
  // The engine constants: 0, 0, 3 and "ASPKestrel", initialised or not.
  std::int16_t ScriptEngineBuildVersion() const { return 0; }
  std::int16_t ScriptEngineMinorVersion() const { return 0; }
  std::int16_t ScriptEngineMajorVersion() const { return 3; }
  std::string ScriptEngine() const { return "ASPKestrel"; }

  // Property gets (null before the first ASPKestrelInit) and puts.
  std::shared_ptr<host::ScriptingContext> ScriptingContext() const { return ScriptingContext_; }
  void ScriptingContext(std::shared_ptr<host::ScriptingContext> value) { ScriptingContext_ = std::move(value); }
  std::shared_ptr<host::Server> Server() const { return Server_; }
  void Server(std::shared_ptr<host::Server> value) { Server_ = std::move(value); }
  std::shared_ptr<host::Session> Session() const { return Session_; }
  void Session(std::shared_ptr<host::Session> value) { Session_ = std::move(value); }
  std::shared_ptr<host::Application> Application() const { return Application_; }
  void Application(std::shared_ptr<host::Application> value) { Application_ = std::move(value); }
  std::shared_ptr<host::Request> Request() const { return Request_; }
  void Request(std::shared_ptr<host::Request> value) { Request_ = std::move(value); }
  std::shared_ptr<host::Response> Response() const { return Response_; }
  void Response(std::shared_ptr<host::Response> value) { Response_ = std::move(value); }

  // Takes the context and reads its Response, Request, Server, Application and Session, in this
  // order, each into its field. A failing read raises at once; fields read before it keep their
  // new values, the others their old ones.
  // The context must be owned by a std::shared_ptr (the field shares it); one that is not raises
  // vb::RuntimeError.
  void ASPKestrelInit(host::ScriptingContext& myScriptingContext);
  // Writes template block `BlockNumber` through the response held in the Response field (not a
  // fresh read from the context). No response held: vb::RuntimeError (object required); errors
  // of WriteBlock travel on unchanged.
  void ASPKestrelGo(int& BlockNumber);

 private:
  // Declared in the order of the original class's fields.
  std::shared_ptr<host::Response> Response_;
  std::shared_ptr<host::Request> Request_;
  std::shared_ptr<host::Application> Application_;
  std::shared_ptr<host::Session> Session_;
  std::shared_ptr<host::Server> Server_;
  std::shared_ptr<host::ScriptingContext> ScriptingContext_;
};

// Creates the run-time object (what creation of the registered class does).
std::unique_ptr<gcKestrel> CreategcKestrel();

}  // namespace tessel
