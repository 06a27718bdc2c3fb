// tests/support/gunzip.h: the bytes a gzip body stands for, as a browser inflates them.
// Test helper; links zlib.
#pragma once

#include <string>

namespace testing_support {

// The inflated `data`; "<not gzip>" when it is no whole gzip stream.
std::string Gunzip(const std::string& data);

}  // namespace testing_support
