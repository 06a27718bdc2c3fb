// src/host/scripting_context.h: the scripting context that the host hands a page at its start.
//
// Holds the request's five host objects. The run-time object reads them by name (the five
// property gets) at every ASPKestrelInit. The gets are virtual so that a test can stand in a
// context whose reads fail. Always owned by a std::shared_ptr (the run-time object shares it). Layer: host (Tessel).
#pragma once

#include <memory>
#include <utility>

#include "host/application.h"
#include "host/request.h"
#include "host/response.h"
#include "host/server_object.h"
#include "host/session.h"

namespace host {

class ScriptingContext : public std::enable_shared_from_this<ScriptingContext> {
 public:
  ScriptingContext() = default;
  ScriptingContext(std::shared_ptr<host::Request> request, std::shared_ptr<host::Response> response,
                   std::shared_ptr<host::Session> session, std::shared_ptr<host::Application> application,
                   std::shared_ptr<host::Server> server)
      : request_(std::move(request)),
        response_(std::move(response)),
        session_(std::move(session)),
        application_(std::move(application)),
        server_(std::move(server)) {}
  virtual ~ScriptingContext() = default;

  virtual std::shared_ptr<host::Response> Response() const { return response_; }
  virtual std::shared_ptr<host::Request> Request() const { return request_; }
  virtual std::shared_ptr<host::Server> Server() const { return server_; }
  virtual std::shared_ptr<host::Application> Application() const { return application_; }
  virtual std::shared_ptr<host::Session> Session() const { return session_; }

  void SetResponse(std::shared_ptr<host::Response> value) { response_ = std::move(value); }
  void SetRequest(std::shared_ptr<host::Request> value) { request_ = std::move(value); }
  void SetServer(std::shared_ptr<host::Server> value) { server_ = std::move(value); }
  void SetApplication(std::shared_ptr<host::Application> value) { application_ = std::move(value); }
  void SetSession(std::shared_ptr<host::Session> value) { session_ = std::move(value); }

 private:
  std::shared_ptr<host::Request> request_;
  std::shared_ptr<host::Response> response_;
  std::shared_ptr<host::Session> session_;
  std::shared_ptr<host::Application> application_;
  std::shared_ptr<host::Server> server_;
};

}  // namespace host
