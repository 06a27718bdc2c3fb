// src/frame/data_model/seed_files.h: the files of the seed/ folder, built into the program.
//
// The build embeds every file below seed/ (README files aside) into a generated source file, so
// `init` needs no files beside the executable. Paths are relative to seed/ with "/" separators
// ("sql/01_settings.sql", "texts/Eng/Menu.txt"), sorted by path. Layer: frame (Pelko).
#pragma once

#include <span>
#include <string_view>

namespace data_model {

struct SeedFile {
  std::string_view path;
  std::string_view content;
};

// Every embedded seed file, sorted by path. Defined by the generated seed_files.cpp.
std::span<const SeedFile> SeedFiles();

}  // namespace data_model
