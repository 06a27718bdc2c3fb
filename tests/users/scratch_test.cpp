/*
 * Prints the error, redirect and output of the edit form, then of the entry form, for reading by
 * eye; nothing is asserted.
 */
#include <gtest/gtest.h>
#include <iostream>
#include "users_fixture.h"
namespace users_test {
TEST_F(UserSite, Scratch) {
  SetRights("VI", "VS");
  PageRequest r = Member("user_edit");
  r.query = {{"ID", std::to_string(IdOf("member"))}};
  r.blocks = 245;
  PageRun run = RunPage(site_, r);
  std::cout << run.error << "\n" << run.redirect << "\n" << run.output << "\n";
  PageRequest a = Member("user_add");
  a.blocks = 240;
  // Overwrites the edit form's result, which therefore has to be printed first.
  run = RunPage(site_, a);
  std::cout << run.error << "\n" << run.redirect << "\n" << run.output << "\n";
}
}
