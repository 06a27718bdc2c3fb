// src/platform/value/runtime_error.h: the error that run-time functions raise.
//
// It carries the run time's error number and a message that says what failed and where. Page code
// lets it travel to the host (which answers with its error response) or catches it around exactly
// the statement of a trapped region. Layer: platform (Tessel).
#pragma once

#include <stdexcept>
#include <string>

namespace vb {

// Error numbers of the run time that callers test.
inline constexpr int kErrInvalidProcedureCall = 5;
inline constexpr int kErrOverflow = 6;
inline constexpr int kErrSubscriptOutOfRange = 9;
inline constexpr int kErrTypeMismatch = 13;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathNotFound = 76;
inline constexpr int kErrInvalidUseOfNull = 94;
inline constexpr int kErrObjectRequired = 424;
inline constexpr int kErrDatabase = 3000;
inline constexpr int kErrHttp = 4000;
inline constexpr int kErrMail = 4100;

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, const std::string& message) : std::runtime_error(message), number_(number) {}
  int Number() const { return number_; }

 private:
  int number_;
};

}  // namespace vb
