// src/host/http_message.cpp: header lookup and the short status pages (see http_message.h).
#include "host/http_message.h"

#include <algorithm>

#include "host/value_map.h"
#include "platform/value/ascii.h"

namespace host {

std::string_view FirstHeader(const NameValueList& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (platform::SameIgnoringCase(key, name)) return value;
  }
  return {};
}

namespace {

struct StatusText {
  int status;
  const char* title;
  const char* text;
};

constexpr StatusText kStatusTexts[] = {
    {400, "Bad request", "The server could not understand the request."},
    {404, "Not found", "There is no such page."},
    {405, "Method not allowed", "The server does not answer this kind of request."},
    {408, "Request time-out", "The request did not arrive in time."},
    {413, "Request too large", "The request is larger than the server accepts."},
    {414, "Address too long", "The address is longer than the server accepts."},
    {431, "Request header too large", "The request's header is larger than the server accepts."},
    {500, "Server error", "The page could not be shown. Please try again later."},
    {501, "Not implemented", "The server does not understand how the request is sent."},
    {503, "Server busy", "The server is busy. Please try again later."},
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string DecodePercent(std::string_view text) {
  if (text.find('%') == std::string_view::npos) return std::string(text);  // nearly every path: a copy
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      decoded.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

void HttpRequest::SetTarget(std::string_view request_target) {
  const std::size_t question = request_target.find('?');
  path = DecodePercent(request_target.substr(0, question));
  has_query = question != std::string_view::npos;
  query = has_query ? request_target.substr(question + 1) : std::string_view();
}

std::string_view HttpRequest::Header(std::string_view name) const { return FirstHeader(headers, name); }

void HttpResponse::Set(std::string_view name, std::string value) {
  Remove(name);
  headers.emplace_back(std::string(name), std::move(value));
}

void HttpResponse::Remove(std::string_view name) {
  std::erase_if(headers, [name](const auto& header) { return platform::SameIgnoringCase(header.first, name); });
}

std::string_view HttpResponse::Header(std::string_view name) const { return FirstHeader(headers, name); }

HttpResponse StatusPage(int status) {
  const auto* found = std::find_if(std::begin(kStatusTexts), std::end(kStatusTexts),
                                   [status](const StatusText& s) { return s.status == status; });
  const StatusText text = found != std::end(kStatusTexts) ? *found : StatusText{status, "Error", "The request failed."};
  HttpResponse response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "text/html; charset=utf-8");
  response.headers.emplace_back("Cache-Control", "no-store");  // it tells of this one request
  response.body = std::string("<!DOCTYPE html>\n<html><head><title>") + text.title + "</title></head><body><h1>" +
                  text.title + "</h1><p>" + text.text + "</p></body></html>\n";
  return response;
}

}  // namespace host
