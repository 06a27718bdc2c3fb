// tests/support/control_names.h: what an assistive reader names each control and link of a page.
//
// ControlNameFaults reads a served page as a browser builds it (elements, text, labels) and lists
// every control (input but hidden ones, select, textarea, button) and every link that has no
// accessible name from text a person sees: a control's name comes from its <label> (tied by
// for/id or wrapping it) or from the elements its aria-labelledby names, a button's or a link's
// from its own text (an image's alt), else its aria-label or title; a name must hold a letter or a digit (a
// "?" or an arrow is no name) and may not be the field's own name (name="UserBox" named
// "UserBox"). It also lists ids used twice, labels tied to no control, a label holding more than
// one control and a control with more than one label. Controls inside a hidden element are left
// out, as a browser leaves them out; so are those hidden from readers (aria-hidden) and out of the
// tab order, while one hidden from readers that Tab reaches is a fault. ServedControlNameFaults
// reads a served page so, and AddMemberPageRows gives the pages rows to show. Layer: tests
// (test_support).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/connection.h"
#include "support/http_client.h"

namespace testing_support {

// Each fault of `html` as one line ("select name=Seats: no name from visible text"); empty when
// every control and link is named. With `within` ("main"), only the controls and links inside the
// first element of that name are looked at (ids are checked over the whole page).
std::vector<std::string> ControlNameFaults(std::string_view html, std::string_view within = {});

// The faults of the page at `address` ("item_edit.asp?ID=1") as the browser's session opens it by
// a link of the site's own home page: a status other than 200 is one, then ControlNameFaults of
// the page's own part (its <main>: the shared head, menu and footer are the same on every page).
std::vector<std::string> ServedControlNameFaults(Browser& browser, std::string_view address);
// The same for each page of `addresses` in each of `languages` ("_Ger"), each language chosen
// through the served chooser first; each fault as "<address> <language>: <fault>".
std::vector<std::string> ServedControlNameFaults(Browser& browser, std::initializer_list<std::string_view> addresses,
                                                 std::initializer_list<std::string_view> languages = {"_Eng", "_Ger"});

// The faults of `addresses`, as ServedControlNameFaults gives them in English and German, on the
// whole site served (in a folder named after `name`) to a signed-in administrator, who sees every
// control the pages offer, on a fixture database with the rows of AddMemberPageRows: the one
// fixture of the page folders' control-name tests.
std::vector<std::string> MemberPagesControlNameFaults(std::string_view name,
                                                      std::initializer_list<std::string_view> addresses);
// The same after `change` has changed the fixture's rows (the page texts emptied, say).
std::vector<std::string> MemberPagesControlNameFaults(std::string_view name,
                                                      std::initializer_list<std::string_view> addresses,
                                                      const std::function<void(db::Connection&)>& change);

// The faults one to a line, for a test's message ("" when there are none).
std::string Lines(const std::vector<std::string>& faults);

// The rows the member pages' forms and lists show, through a connection to a served database: two
// aircraft (ID 1 and 2), two events, a member (login "jane"), two bookings of "jane" (ID 1 and 2,
// tomorrow and the day after, the second queued behind the first) and a comment.
void AddMemberPageRows(db::Connection& connection);

}  // namespace testing_support
