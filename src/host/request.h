// src/host/request.h: the request object that pages read request values through.
//
// Built from a RequestData (plain values that the HTTP layer, or a test, fills in). The default
// lookup by name reads the query string first, then the posted form; names match without regard
// to case; a name given several times reads as its values joined by ", " in the order given; an
// absent name reads as Empty. Server variables are served from the data's fields and headers.
// Layer: host (Tessel).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/value/variant.h"

namespace host {

using NameValueList = std::vector<std::pair<std::string, std::string>>;

// Everything a request object answers from. The HTTP layer fills it from the wire; in-process
// runners fill it by hand (names and values already decoded, UTF-8).
struct RequestData {
  std::string method = "GET";
  std::string script_name = "/default.asp";  // the page's address path, e.g. "/home.asp"
  std::string query_string;                  // raw, without "?"
  NameValueList query;                       // decoded query pairs in order
  NameValueList form;                        // decoded posted pairs in order
  NameValueList headers;                     // as received ("User-Agent", "Referer", ...)
  std::string path_translated;               // the page file's path on disk
  std::string remote_addr = "127.0.0.1";
  std::string server_name = "localhost";
  int server_port = 80;
  bool https = false;
};

// Parses "a=1&b=2" (application/x-www-form-urlencoded) into decoded pairs in order. This is where
// every request value enters the pages, so it is where a value is made fit to store: each byte
// that is not part of a well-formed UTF-8 character (a stray byte, an overlong form, a surrogate,
// a sequence cut short) and each NUL becomes U+FFFD.
NameValueList ParseUrlEncoded(std::string_view text);

class Request {
 public:
  Request() = default;
  explicit Request(const RequestData& data) : data_(data) {}
  explicit Request(RequestData&& data) : data_(std::move(data)) {}

  // Default lookup: query string, then form.
  vb::Variant operator()(std::string_view name) const { return Item(name); }
  vb::Variant Item(std::string_view name) const;
  vb::Variant QueryString(std::string_view name) const;
  // The whole raw query string.
  std::string QueryString() const { return data_.query_string; }
  vb::Variant Form(std::string_view name) const;
  // script_name, path_translated, HTTP_REFERER, HTTP_USER_AGENT (also "HTTP_User-Agent"), any
  // HTTP_<header>, REMOTE_ADDR, SERVER_NAME, SERVER_PORT, REQUEST_METHOD, QUERY_STRING, URL,
  // PATH_INFO, HTTPS ("on"/"off"). Unknown or absent: Empty.
  vb::Variant ServerVariables(std::string_view name) const;

  const RequestData& Data() const { return data_; }

 private:
  RequestData data_;
};

}  // namespace host
