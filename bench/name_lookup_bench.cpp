// bench/name_lookup_bench.cpp: the sign-in's look-up of a login id and the booking form's member
// order among 2,000 members, as the statements the pages run.
//
// Makes a fixture site with 2,000 members (every tenth name with a letter beyond ASCII) and times,
// in batches on one handle: the look-up of an id as stored, of an ASCII id in other letter case,
// of an id with a letter beyond ASCII in other letter case, and of an unknown id; then the booking
// chooser's list of every member in name order. A build whose database knows NameKey runs this
// build's look-up (the index of the ids' keys, filled as serve fills them) and orders by the
// members' sort key (Users.Name_Order); an earlier build runs its one statement and its NOCASE order, so that the
// same file compares two builds side by side. Prints the median time per look-up and per list, with
// the load average. Measures and prints; never fails.
//   name_lookup_bench [batches (default 7)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/page_kit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMembers = 2000;

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

bool KnowsNameKey(db::Connection& connection) {
  try {
    connection.Execute("SELECT NameKey('a')");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The rows the sign-in reads for a typed id, as the build's login page reads them.
long long LookUp(db::Connection& connection, bool this_build, const std::string& typed, const std::string& key) {
  long long found = 0;
  db::Recordset rows = this_build ? connection.Execute(
                                        "SELECT * FROM Users WHERE Login_Key = ?1 UNION ALL "
                                        "SELECT * FROM Users WHERE Login_Key IS NULL AND NameKey(Login_Id) = ?1 "
                                        "ORDER BY ID",
                                        key)
                                  : connection.Execute("SELECT * FROM Users WHERE Login_Id = ? ORDER BY ID", typed);
  for (; !rows.Eof(); rows.MoveNext()) ++found;
  return found;
}

double MedianMicroseconds(int batches, int runs, const std::function<void()>& run) {
  std::vector<double> times;
  for (int batch = 0; batch < batches; ++batch) {
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) run();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / runs);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int batches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  testing_support::FixtureSite site;
  {
    db::Connection connection = site.Connect();
    db::Transaction transaction = connection.BeginTransaction();
    for (int i = 0; i < kMembers; ++i) {
      const std::string n = std::to_string(i);
      const bool accented = i % 10 == 0;
      connection.Execute(
          "INSERT INTO Users (Login_Id, Lastname, Firstname, Middlename, UserGroup, UserLanguage, UserType) "
          "VALUES (?, ?, ?, '', 'Member', '_Eng', 'realuser')",
          (accented ? "m\xC3\xBCller" : "member") + n, (accented ? "\xC3\x96hler" : "Member") + n, "First" + n);
    }
    transaction.Commit();
  }
  db::Connection connection = site.Connect();
  const bool this_build = KnowsNameKey(connection);
  // The keys of the ids, as serve fills them when it opens the file.
  if (this_build) {
    connection.Execute("UPDATE Users SET Login_Key = NameKey(Login_Id) WHERE Login_Key IS NULL");
    connection.Execute(
        "UPDATE Users SET Name_Order = ReaderKey(trim(ifnull(Lastname, '') || ', ' || ifnull(Firstname, '') || ' ' "
        "|| ifnull(Middlename, ''))) WHERE Name_Order IS NULL");
  }
  std::printf("%d members; %s; load average %s\n", kMembers,
              this_build ? "this build's look-up and member sort key order"
                         : "an earlier build's look-up and NOCASE order",
              LoadAverage().c_str());
  struct Case {
    const char* name;
    std::string typed;
    std::string key;  // vb::NameKey(typed), for this build's second statement
  };
  const Case cases[] = {
      {"id as stored", "member1234", "member1234"},
      {"ASCII id, other case", "MEMBER1234", "member1234"},
      {"accented id, other case", "M\xC3\x9CLLER1230", "m\xC3\xBCller1230"},
      {"unknown id", "nobody", "nobody"},
  };
  for (const Case& c : cases) {
    long long found = 0;
    const double us =
        MedianMicroseconds(batches, 2000, [&] { found = LookUp(connection, this_build, c.typed, c.key); });
    std::printf("  look-up, %-26s %8.2f us  (%lld row%s)\n", c.name, us, found, found == 1 ? "" : "s");
  }
  const std::string name = "(ifnull(Lastname, '') || ', ' || ifnull(Firstname, '') || ' ' || ifnull(Middlename, ''))";
  const std::string order =
      this_build ? std::string(" ORDER BY Name_Order, ID") : " ORDER BY " + name + " COLLATE NOCASE";
  const std::string chooser = "SELECT " + name + " AS Name FROM Users WHERE UserType = 'realuser'" + order;
  long long listed = 0;
  const double us = MedianMicroseconds(batches, 20, [&] {
    listed = 0;
    for (db::Recordset rows = connection.Execute(chooser); !rows.Eof(); rows.MoveNext()) ++listed;
  });
  std::printf("  booking chooser, %lld members in order %8.0f us\n", listed, us);
  std::printf("load average after: %s\n", LoadAverage().c_str());
  return 0;
}
