// tests/pages/text_names_http_test.cpp: controls named by page texts keep a name whatever the texts hold.
//
// The text editor takes any text, an empty one too, and markup. The pages below are served with
// each of their texts emptied, in English and German: every
// control and link still has a name a person sees (a name of its own in the session's language
// where its text is empty). Then with each text made markup ("<b>Bold 7</b>"): no name written
// into an attribute (aria-label, title, alt) carries a tag, escaped or not.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/control_names.h"
#include "support/http_client.h"
#include "support/page_kit.h"
#include "support/site_server.h"

namespace {

// The pages whose controls are named by page texts that fall back when emptied: the home page,
// the day overview, the help window, the calendar in its twelve views, the aircraft, event, member
// and reservation lists; the booking, aircraft, event and member forms and the booking check; the
// group, value list, text, program, skin, calendar, queue, mail trigger and mail server forms and
// the reports and the password reset's first step; and the sign-in page, on a site of its own
// (opened, it ends the session).
const std::initializer_list<std::string_view> kPages = {
    "home.asp",
    "date_selection.asp",
    "help.asp?ID=Event",
    "calendar.asp?yaxis=month_week",
    "calendar.asp?yaxis=month_time",
    "calendar.asp?yaxis=month_time_compact",
    "calendar.asp?yaxis=day_time_left",
    "calendar.asp?yaxis=day_reservation_name",
    "calendar.asp?yaxis=day_event",
    "calendar.asp?yaxis=day_sign",
    "calendar.asp?yaxis=day_queuenr",
    "calendar.asp?yaxis=month_reservation_name",
    "calendar.asp?yaxis=month_event",
    "calendar.asp?yaxis=month_sign",
    "calendar.asp?yaxis=month_queuenr",
    "item_view.asp",
    "event_view.asp",
    "user_main.asp",
    "user_main.asp?format=list",
    "reservation_view.asp",
    "reservation_view.asp?SearchWhere=all",
    "reservation_add.asp",
    "reservation_edit.asp?ID=1",
    "reservation_check_date.asp?add_or_change=add&res_id=(2)",
    "reservation_check_date.asp?add_or_change=confirm&res_id=(1,2)",
    "item_add.asp",
    "item_edit.asp?ID=1",
    "event_add.asp",
    "event_edit.asp?ID=1",
    "user_add.asp",
    "user_edit.asp?ID=1",
    "group_settings.asp",
    "dropdownboxes_add_or_edit.asp",
    "text_edit.asp",
    "program_settings.asp",
    "layout_settings.asp",
    "calendar_settings.asp",
    "reservation_queue_settings.asp",
    "mail_settings.asp",
    "mail_config.asp?menuitem=1&hostnumber=1",
    "mail_config.asp?menuitem=2&hostnumber=2",
    "report_gen.asp",
    "pw_reset.asp?step=1",
};

// The home page's month title link gets its month name from the page's script: the served page
// holds it empty whatever the texts (the home page's own names test leaves it out so).
//
// The page and value list choosers submit themselves when chosen; their "→" button is there only
// for a browser that runs no script (inside <noscript>) and names no text of theirs: it is no case
// of a text emptied, and stays as the templates write it.
std::vector<std::string> WithoutScriptFilledLinks(std::vector<std::string> faults) {
  std::erase_if(faults, [](const std::string& fault) {
    const bool month_title =
        fault.starts_with("home.asp ") && fault.ends_with("a href=calendar.asp: no name from visible text");
    const bool no_script_arrow =
        (fault.starts_with("text_edit.asp ") || fault.starts_with("dropdownboxes_add_or_edit.asp ")) &&
        fault.ends_with("button type=submit: named \"\u2192\", no word");
    return month_title || no_script_arrow;
  });
  return faults;
}

// Sets every page text of the English and German tables (not the menu captions, not a list's
// end row) to `text`, in which "#" stands for the text's number.
void SetEveryText(db::Connection& connection, const std::string& text) {
  for (const char* table : {"Texts_Eng", "Texts_Ger"}) {
    std::vector<std::string> columns;
    for (db::Recordset info = connection.Execute("PRAGMA table_info(" + std::string(table) + ")"); !info.Eof();
         info.MoveNext()) {
      const std::string column = info.Field("name").ToText();
      if (column != "Id" && column != "PROGRAMPAGE" && column != "Menu") columns.push_back(column);
    }
    for (const std::string& column : columns) {
      connection.Execute("UPDATE " + std::string(table) + " SET \"" + column + "\" = replace(?, '#', Id) WHERE \"" +
                             column + "\" <> ?",
                         vb::Variant(text), vb::Variant("\xC2\xAC"));
    }
  }
}

TEST(TextNamesHttp, EveryControlKeepsANameWhenItsTextsAreEmpty) {
  const auto empty = [](db::Connection& connection) { SetEveryText(connection, ""); };
  const std::vector<std::string> faults =
      WithoutScriptFilledLinks(testing_support::MemberPagesControlNameFaults("empty-texts", kPages, empty));
  EXPECT_EQ(testing_support::Lines(faults), "");
  const std::vector<std::string> sign_in =
      testing_support::MemberPagesControlNameFaults("empty-sign-in", {"default.asp"}, empty);
  EXPECT_EQ(testing_support::Lines(sign_in), "");
}

TEST(TextNamesHttp, NoNameInAnAttributeCarriesMarkup) {
  const testing_support::FixtureSite site;
  testing_support::AdministratorSite served(site, "markup-texts");
  {
    db::Connection connection = served.Connect();
    testing_support::AddMemberPageRows(connection);
    SetEveryText(connection, "<b>Bold #</b> text");
  }
  // A name or hint attribute whose value holds a tag, as written or escaped.
  const std::regex tagged(R"re(\b(aria-label|title|alt|placeholder)="[^"]*(<|&lt;)[^"]*")re");
  for (const std::string_view page : kPages) {
    // Opened as by a link of the home page: the settings pages answer only a request from the site.
    const testing_support::HttpReply reply =
        served.Client().Get(std::string("/") + std::string(page), {{"Referer", served.Client().Address("/home.asp")}});
    ASSERT_EQ(reply.status, 200) << page;
    std::smatch found;
    EXPECT_FALSE(std::regex_search(reply.body, found, tagged)) << page << ": " << found.str();
  }
  const std::vector<std::string> faults =
      WithoutScriptFilledLinks(testing_support::ServedControlNameFaults(served.Client(), kPages));
  EXPECT_EQ(testing_support::Lines(faults), "");
}

}  // namespace
