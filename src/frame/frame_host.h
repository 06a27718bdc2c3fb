// src/frame/frame_host.h: the host objects of the current request, for the frame's own steps.
//
// Each call asks the thread's run-time object again (nothing is kept); an object it does not
// hold raises vb::RuntimeError (object required). Pages use the Frame's value helpers or
// pelko::Page's accessors instead. Layer: frame (Pelko), internal to src/frame.
#pragma once

#include "host/application.h"
#include "host/response.h"
#include "host/server_object.h"
#include "host/session.h"

namespace pelko::frame_host {

host::Response& Response();
host::Session& Session();
host::Application& Application();
host::Server& Server();

}  // namespace pelko::frame_host
