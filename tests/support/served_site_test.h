// tests/support/served_site_test.h: the fixture of the end-to-end page tests: a fixture site that
// the test fills, then serves through a ServedCopy.
//
// A test's SetUp adds the rows it needs to `site_` and calls Serve with the pages and what else
// differs (a settings line, a mail sink, host options); everything else is the one set-up of
// ServedCopy. SignInHome signs in through the served form and checks that the sign-in lands on the
// home page. Layer: tests (test_support). See README.md.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "support/http_client.h"
#include "support/page_runner.h"
#include "support/served_form.h"
#include "support/site_server.h"

namespace testing_support {

class ServedSiteTest : public ::testing::Test {
 protected:
  // Serves a copy of `site_` as it stands, with the page templates `pages`, as `setup` says.
  void Serve(std::string_view name, std::initializer_list<std::string_view> pages, ServedSetup setup = {});
  // Stops the host before the test's own members (a mail sink, browsers) go.
  void TearDown() override { served_.reset(); }

  ServedCopy& Served() { return *served_; }
  int Port() const { return served_->Port(); }
  db::Connection Connect() const { return served_->Connect(); }
  // The first column of the first row `sql` gives on the served database ("missing": no row).
  std::string Stored(const std::string& sql) const { return served_->Stored(sql); }

  // Signs in as `id` through the served sign-in form; a fatal failure unless it leads home.
  static void SignInHome(Browser& browser, std::string_view id, std::string_view password);

  FixtureSite site_;
  std::unique_ptr<ServedCopy> served_;
};

// The names the end-to-end page tests read by, for a test's namespace to take in one line
// (`using namespace testing_support::served_test;`) rather than a using line each.
namespace served_test {
using testing_support::Browser;
using testing_support::HttpReply;
using testing_support::LinksOf;
using testing_support::OptionValues;
using testing_support::ReadForm;
using testing_support::ServedForm;
using testing_support::ServedSiteTest;
}  // namespace served_test

}  // namespace testing_support
