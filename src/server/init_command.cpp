// src/server/init_command.cpp: `pelko init`, the first start of an installation.
//
// Writes the settings file when it does not exist (every setting at its default and a new
// secret key), then creates <site>/database/Reservation.mdb, an SQLite file under the name the
// pages use, with the schema and the initial rows. An existing database is kept unless --force
// is given; a database that a running server holds is never replaced. Layer: server.
#include <filesystem>
#include <iostream>
#include <system_error>

#include "frame/data_model/schema.h"
#include "frame/data_model/seed.h"
#include "platform/config/installation_settings.h"
#include "platform/crypto/crypto.h"
#include "platform/db/connection.h"
#include "platform/db/serve_lock.h"
#include "server/commands.h"
#include "server/stored_value_repairs.h"

namespace server {
namespace {

namespace fs = std::filesystem;

// The database file and the files SQLite keeps beside it.
void RemoveDatabaseFiles(const fs::path& database) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    fs::remove(fs::path(database.string() + suffix), ignored);
  }
}

platform::InstallationSettings SettingsForInit(const CommandLine& line) {
  if (!fs::exists(line.config_file)) {
    platform::InstallationSettings defaults;
    defaults.secret_key = platform::NewSecretKey();
    platform::WriteInstallationSettings(defaults, line.config_file);
    std::cout << "Wrote the settings file " << line.config_file.string()
              << " with every setting at its default and a new secret key.\n";
  }
  return platform::LoadInstallationSettings(line.config_file);
}

fs::path SiteDir(const CommandLine& line, const platform::InstallationSettings& settings) {
  if (line.site_dir) return *line.site_dir;
  return platform::ResolveSettingPath(settings, settings.site_dir);
}

void CreateDatabase(const fs::path& database) {
  try {
    db::Connection connection;
    connection.OpenFile(database, true);
    data_model::CreateSchema(connection);
    data_model::SeedInitialData(connection);
    RecordRepairsDone(connection);  // the file holds no value of an earlier build to repair
    connection.Close();
  } catch (...) {
    RemoveDatabaseFiles(database);  // never leave a half-made database that a rerun would keep
    throw;
  }
}

}  // namespace

int RunInit(const CommandLine& line) {
  const platform::InstallationSettings settings = SettingsForInit(line);
  const fs::path site = SiteDir(line, settings);
  if (!fs::is_directory(site)) {
    std::cerr << "pelko: the page folder " << site.string() << " does not exist\n";
    return 2;
  }
  const fs::path database = site / "database" / "Reservation.mdb";
  fs::create_directories(database.parent_path());

  // Held until the database is made: a server that serves this file makes init refuse.
  const db::ServeLock lock = db::AcquireServeLock(database);
  db::FilesClosedAtEnd files_closed(&SayFileLeftWithLog);  // the new file whole before the lock goes
  if (fs::exists(database)) {
    if (!line.force) {
      std::cerr << "pelko: the database " << database.string()
                << " already exists; it was left unchanged (init --force replaces it, and all its data)\n";
      return 2;
    }
    RemoveDatabaseFiles(database);
    std::cout << "Removed the existing database " << database.string() << ".\n";
  }
  CreateDatabase(database);
  if (!files_closed.Close()) return kExitFileLeftWithLog;
  std::cout << "Created the database " << database.string() << " with its initial rows.\n";
  return 0;
}

}  // namespace server
