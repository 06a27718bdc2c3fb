// src/server/stop_report.cpp: the line that says a database file was not left whole at the end
// of a command (its last checkpoint could not finish), and what a club then copies.
//
// The file alone then lacks the writes its log holds: a copy of the file alone (a backup, a move
// to another machine) would miss them or read as damaged, so the line names the log to copy with
// it, or the other program to close first (the last program to close the file checkpoints it and
// removes the log). Layer: server.
#include <iostream>
#include <string>

#include "server/commands.h"

namespace server {

void SayFileLeftWithLog(const db::FileLeftWithLog& left) {
  const std::string log = left.file.filename().string() + "-wal";
  std::cerr << "pelko: the database " << left.file.string() << " is not whole: its last checkpoint could not finish ("
            << left.reason << "); " << log << " beside it holds writes that the file alone does not: copy " << log
            << " with it, or close the other program first\n";
}

}  // namespace server
