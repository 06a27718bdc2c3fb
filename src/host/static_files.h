// src/host/static_files.h: which files of the page folder the host serves as they stand.
//
// Only files below the allowed first folders (images/, css/, ...), with a known content type,
// never a template (.asp), never a hidden name, never through ".." or a link leading out of the
// page folder. Layer: host (Tessel).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The address path cut at "/" into its names (views into `path`); nothing when a name is empty,
// ".", "..", hidden (leading "."), or holds a backslash or a NUL.
std::optional<std::vector<std::string_view>> SplitSafePath(std::string_view path);

// The content type for a file name's extension, or empty when the host serves no such file.
std::string StaticContentType(std::string_view file_name);

// The file to serve for `names`, or nothing when it is not a servable static file.
std::optional<std::filesystem::path> ResolveStaticFile(const std::filesystem::path& site_root,
                                                       const std::vector<std::string_view>& names,
                                                       const std::vector<std::string>& folders);

}  // namespace host
