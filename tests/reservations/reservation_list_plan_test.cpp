// tests/reservations/reservation_list_plan_test.cpp: how SQLite reads a page of the list.
//
// A page of any sort key, the default one included, walks an index of its order and stops after its
// rows: SQLite's plan of the page statement sorts none of the rows before the page or beside it in
// a temporary B-tree; a page read by its kept ids looks them up.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/data_model/seed.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "reservations/reservation_list_query.h"
#include "support/page_runner.h"

namespace {

using pelko::reservations::ListState;

// The plan of a statement: what SQLite does for the rows that decide which rows the page shows
// (the subquery that walks the list's order to the page) and for the page's own rows (the rest),
// each as lines of text.
struct PagePlan {
  std::string walk;
  std::string page;
};

PagePlan PlanOf(db::Connection& connection, const pelko::SqlCondition& statement) {
  db::Recordset rows = connection.ExecuteWith("EXPLAIN QUERY PLAN " + statement.text, statement.parameters);
  PagePlan plan;
  std::set<long long> walk;  // the ids of the walk's steps
  for (; !rows.Eof(); rows.MoveNext()) {
    const std::string detail = rows.Field("detail").ToText();
    const long long id = rows.Field("id").LongValue();
    if (detail.starts_with("LIST SUBQUERY") || walk.contains(rows.Field("parent").LongValue())) walk.insert(id);
    (walk.contains(id) ? plan.walk : plan.page) += detail + "\n";
  }
  return plan;
}

TEST(ListPlan, EveryOrderReadsItsIndexWithoutSorting) {
  testing_support::FixtureSite site;
  db::Connection connection = site.Connect();
  data_model::EnsureSchemaScripts(connection);  // as serve makes every database it opens
  struct Order {
    std::string orderby;  // "" for the default order
  } const orders[] = {{""},
                      {"Reservation_Name_Up"},
                      {"Reservation_Name_Down"},
                      {"Date_Start_Up"},
                      {"Date_Start_Down"},
                      {"Date_End_Up"},
                      {"Date_End_Down"},
                      {"Sign_Up"},
                      {"Sign_Down"},
                      {"Event_Up"},
                      {"Event_Down"}};
  // The condition of a member who sees every reservation, as the owner rule gives it.
  const pelko::SqlCondition every_row{" WHERE (1 = 1)", {}};
  for (const Order& order : orders) {
    ListState state;
    state.default_order = order.orderby.empty();
    state.orderby = state.default_order ? std::string(pelko::reservations::kDefaultSortKey) : order.orderby;
    for (const long long rows_before : {0LL, 9980LL}) {
      const PagePlan plan =
          PlanOf(connection, pelko::reservations::PageRowsStatement(every_row, OrderClause(state), rows_before));
      SCOPED_TRACE((state.default_order ? "default order" : order.orderby) + " after " + std::to_string(rows_before) +
                   " rows:\n" + plan.walk + "then\n" + plan.page);
      // The walk reads an index of the list's order and sorts nothing; only the page's own rows
      // (20 at most, looked up by their ids) are put in order once read.
      EXPECT_NE(plan.walk.find("SCAN Reservations USING COVERING INDEX Reservations_List_"), std::string::npos);
      EXPECT_EQ(plan.walk.find("TEMP B-TREE"), std::string::npos);
      EXPECT_NE(plan.page.find("SEARCH R USING INTEGER PRIMARY KEY"), std::string::npos);
    }
    // A page read by its kept ids looks each one up and walks no index of the order (which would
    // test every row before the page).
    const PagePlan by_ids =
        PlanOf(connection, pelko::reservations::PageRowsStatement(pelko::reservations::AmongIds(every_row, "[5,3,9]"),
                                                                  OrderClause(state), 0));
    SCOPED_TRACE((state.default_order ? "default order" : order.orderby) + " by ids:\n" + by_ids.walk);
    EXPECT_NE(by_ids.walk.find("SEARCH Reservations USING INTEGER PRIMARY KEY"), std::string::npos);
    EXPECT_EQ(by_ids.walk.find("SCAN Reservations"), std::string::npos);
  }
}

}  // namespace
