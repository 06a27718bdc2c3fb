// tests/support/gunzip.cpp: the bytes a gzip body stands for, on zlib's inflate.
#include "support/gunzip.h"

#include <zlib.h>

namespace testing_support {

std::string Gunzip(const std::string& data) {
  z_stream stream{};
  // 15 is the largest window; the added 16 makes zlib accept only a gzip header and trailer.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return "<not gzip>";
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char chunk[16384];
  int result = Z_OK;
  // Input cut short ends the loop too: with nothing left to read, inflate returns Z_BUF_ERROR
  // instead of Z_OK.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    // Only the part of the chunk that was filled is added.
    out.append(chunk, sizeof chunk - stream.avail_out);
  }
  inflateEnd(&stream);
  return result == Z_STREAM_END ? out : "<not gzip>";
}

}  // namespace testing_support
