// tests/frame/markup_allow_list_test.cpp: stored markup through the allow list.
//
// A table of what users may store: the formatting passes as it stands; what runs, loads,
// submits, redirects or leads to a page that changes data is left out (also written with
// references, in odd letter case, with blanks inside the scheme, unclosed, nested, in comments
// and declarations); text and attribute values are written back escaped. Every text that `init`
// seeds (page and menu texts in the five languages, the calendar's names, the settings row's
// texts, the calendar's header and footer, the menu captions) passes unchanged.
#include "frame/markup_allow_list.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/data_model/schema.h"
#include "frame/stored_text.h"
#include "pages/page_table.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/log/event_log.h"
#include "support/page_runner.h"

namespace {

std::string Allowed(std::string_view markup) { return pelko::AllowedMarkup(markup, "test", pelko::Pages()); }

struct Case {
  std::string_view stored;
  std::string_view written;
};

TEST(MarkupAllowList, KeepsTheFormatting) {
  const Case cases[] = {
      {"Plain text, d'accord.", "Plain text, d'accord."},
      {"<b>Name:</b> <i>x</i><br><u>y</u><hr>", "<b>Name:</b> <i>x</i><br><u>y</u><hr>"},
      {"<p class=note align=center>a</p><div title='t'>b</div>",
       "<p class='note' align='center'>a</p><div title='t'>b</div>"},
      {"<font color=\"#FF0000\" size=\"2\" face=\"Arial\">red</font>",
       "<font color='#FF0000' size='2' face='Arial'>red</font>"},
      {"<ul><li>one</li><li>two</li></ul><ol><li>x</li></ol>", "<ul><li>one</li><li>two</li></ul><ol><li>x</li></ol>"},
      {"<table border=1><tr><td colspan=2>c</td></tr></table>",
       "<table border='1'><tbody><tr><td colspan='2'>c</td></tr></tbody></table>"},
      {"<img src=\"images/logo.png\" alt=\"Logo\" width=\"20\">", "<img src='images/logo.png' alt='Logo' width='20'>"},
      {"<img src=\"https://example.org/a.png\">", "<img src='https://example.org/a.png'>"},
      {"<a href=\"http://example.org/\" target=\"_blank\">x</a>",
       "<a href='http://example.org/' target='_blank'>x</a>"},
      {"<a href=\"mailto:club@example.org\">mail</a>", "<a href='mailto:club@example.org'>mail</a>"},
      {"<a href=\"user_edit.asp?ID=3\">me</a>", "<a href='user_edit.asp?ID=3'>me</a>"},
      {"<span style=\"color: red; font-weight: bold\">s</span>",
       "<span style='color: red; font-weight: bold'>s</span>"},
      // Entities as the text lists decode the stored markers, and as a page shows them as source.
      {"a&nbsp;b &lt;c&gt; &amp;lt;", "a&nbsp;b &lt;c&gt; &amp;lt;"},
      {"Press \"Run\"", "Press &quot;Run&quot;"},
      {"x < y > z & w", "x &lt; y &gt; z &amp; w"},
  };
  for (const Case& c : cases) EXPECT_EQ(Allowed(c.stored), c.written) << c.stored;
}

TEST(MarkupAllowList, LeavesOutWhatRunsLoadsSubmitsOrChangesData) {
  const Case cases[] = {
      // Forms and their controls, with their content.
      {"<form action=\"user_delete_reply.asp\" method=\"post\"><input type=\"hidden\" name=\"ID\" value=\"30\">"
       "<button>Show next month</button></form>after",
       "after"},
      {"<FORM action=x><select><option>a</select><textarea>t</textarea></FORM>", ""},
      // Redirects, frames, objects, scripts and styles.
      {"<meta http-equiv=\"refresh\" content=\"0;url=http://evil.example/\">Hi", "Hi"},
      {"<iframe src=\"http://evil.example/\">inner</iframe>x", "x"},
      {"<object data=\"x.swf\"><embed src=\"x.swf\"></object>x", "x"},
      {"<script>alert(1)</script>x<SCRIPT src=//evil.example/a.js></SCRIPT>", "x"},
      {"<style>body{display:none}</style><link rel=stylesheet href=x.css><base href=//evil.example/>x", "x"},
      {"<svg onload=alert(1)><circle/></svg><math><mi>x</mi></math>y", "y"},
      // Handlers and addresses that run or load.
      {"<b onclick=\"alert(1)\" OnMouseOver=alert(2)>b</b>", "<b>b</b>"},
      {"<img src=x onerror=alert(1)>", "<img src='x'>"},
      {"<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\"JaVaScRiPt:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\" java\tscr\nipt:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\"&#106;avascript&#58;alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\"&#x6A;&#x61;vascript&colon;alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\"java&#9;script:alert(1)\">x</a>", "<a>x</a>"},
      {"<a href=\"vbscript:x\">x</a><a href=\"file:///etc/passwd\">y</a>", "<a>x</a><a>y</a>"},
      {"<a href=\"data:text/html,<script>alert(1)</script>\">x</a>", "<a>x</a>"},
      {"<img src=\"data:image/svg+xml;base64,PHN2Zz4=\">", "<img>"},
      {"<img src=\"DaTa&#58;image/png,x\">", "<img>"},
      {"<img src=\"mailto:a@b\">", "<img>"},
      // Links and pictures that would run a page that changes data.
      {"<a href=\"user_delete_reply.asp?ID=20\">x</a>", "<a>x</a>"},
      {"<a href=\"USER_DELETE_REPLY.ASP?ID=20\">x</a>", "<a>x</a>"},
      {"<a href=\"./user%5Fdelete_reply.asp?ID=20\">x</a>", "<a>x</a>"},
      {"<a href=\"http://club.example/reservation_delete_old.asp?days=0\">x</a>", "<a>x</a>"},
      {"<img src=\"language_selection.asp?language=_Ger\">", "<img>"},
      // The member form changes data only with a language: a link to it stays, one that chooses goes.
      {"<a href=\"user_edit.asp?ID=3&amp;language=_Ger\">x</a>", "<a>x</a>"},
      {"<a href=\"User_Edit.asp?ID=3&LANGUAGE=_Ger#top\">x</a>", "<a>x</a>"},
      {"<a href=\"user_edit.asp?%6Canguage=_Ger\">x</a>", "<a>x</a>"},
      {"<a href=\"item_add_reply.asp\">x</a>", "<a>x</a>"},
      // Styles that load or compute.
      {"<span style=\"background:url(javascript:alert(1))\">s</span>", "<span>s</span>"},
      {"<span style=\"width: expression(alert(1)); color: red\">s</span>", "<span style='color: red'>s</span>"},
      {"<span style=\"color: re\\64\">s</span>", "<span>s</span>"},
      {"<div style=\"-moz-binding: url(x.xml#b)\">d</div>", "<div>d</div>"},
      // Attributes outside the list (a name a page's script could find, a URL of its own).
      {"<p id=\"LinkKey\" name=\"n\" background=\"x.png\" srcset=\"y.png\">p</p>", "<p>p</p>"},
      // Unknown elements go, their text stays.
      {"<blink>on</blink><marquee>m</marquee><custom-tag a=1>c</custom-tag>", "onmc"},
      // Comments, CDATA and declarations go; what hides inside them never comes out.
      {"a<!-- <script>alert(1)</script> -->b", "ab"},
      {"a<![CDATA[<script>alert(1)</script>]]>b", "aalert(1)]]&gt;b"},
      {"<!DOCTYPE html><?xml x?>a", "a"},
      // Unclosed, stray and nested tags are closed or dropped as a browser's parser does.
      {"<b>bold", "<b>bold</b>"},
      {"</div></td>x</b>", "x"},
      {"<b><i>x</b>y</i>", "<b><i>x</i></b><i>y</i>"},
      {"<scr<script>ipt>alert(1)</script>", "ipt&gt;alert(1)"},
      {"<<script>script>alert(1)<</script>/script>", "&lt;/script&gt;"},
      {"<div><form><div><input name=x></div></form>text</div>", "<div>text</div>"},
      {"<a href=\"x\"<script>y", "<a href='x'>y</a>"},
      {"<img src=\"x\" alt=\"\" onerror=\"a\"/", ""},
      {"<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>", ""},
      // An attribute value that would end a quoted attribute in a page's own markup.
      // A text that a page writes into a double-quoted attribute value (a button's caption) holds
      // no double quote to end it: its attribute values are single-quoted.
      {"<span title='a\" onmouseover=\"alert(1)'>s</span>",
       "<span title='a&quot; onmouseover=&quot;alert(1)'>s</span>"},
      {"<span title=\" autofocus onfocus=alert(1) x=\">s</span>",
       "<span title=' autofocus onfocus=alert(1) x='>s</span>"},
      {"<span title=\"it's\">s</span>", "<span title='it&#39;s'>s</span>"},
  };
  for (const Case& c : cases) {
    const std::string written = Allowed(c.stored);
    EXPECT_EQ(written, c.written) << c.stored;
    EXPECT_EQ(written.find('"'), std::string::npos) << c.stored;
  }
}

TEST(MarkupAllowList, DeepNestingIsCutAndLogged) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<div>";
  deep += "x";
  std::vector<std::string> lines;
  platform::SetEventLogSink([&](const std::string& line) { lines.push_back(line); });
  const std::string written = Allowed(deep);
  platform::SetEventLogSink({});
  EXPECT_EQ(written.find('x'), std::string::npos);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("content nested deeper than"), std::string::npos) << lines[0];
}

TEST(MarkupAllowList, OneLogLineNamesTheTextAndWhatWentOut) {
  std::vector<std::string> lines;
  platform::SetEventLogSink([&](const std::string& line) { lines.push_back(line); });
  pelko::AllowedMarkup("<b onclick=x>a</b><script>1</script><script>2</script>", "Texts_Eng.home row 4",
                       pelko::Pages());
  pelko::AllowedMarkup("<b>fine</b>", "Texts_Eng.home row 5", pelko::Pages());
  platform::SetEventLogSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("stored markup Texts_Eng.home row 4: left out onclick on b, script"), std::string::npos)
      << lines[0];
}

// Every stored text a new database holds, as the pages read it, in `source`'s words.
struct SeededText {
  std::string source;
  std::string markup;
};

std::vector<SeededText> SeededTexts(db::Connection& connection) {
  std::vector<SeededText> texts;
  const auto add = [&](const std::string& sql, const auto& decode) {
    db::Recordset rows = connection.Execute(sql);
    for (; !rows.Eof(); rows.MoveNext()) {
      for (int i = 1; i < rows.FieldCount(); ++i) {
        const vb::Variant& value = rows.Field(i);
        if (value.IsNull() || value.ToText() == pelko::kTextListEnd) continue;
        texts.push_back({sql.substr(0, 40) + " " + rows.FieldName(i) + " row " + rows.Field(0).ToText(),
                         decode(value)});
      }
    }
  };
  const auto page_text = [](const vb::Variant& value) { return pelko::DecodePageText(value.ToText()); };
  const auto setting = [](const vb::Variant& value) { return pelko::DecodeStoredText(value); };
  for (const std::string_view suffix : data_model::kLanguageSuffixes) {
    add("SELECT * FROM Texts" + std::string(suffix), page_text);
    add("SELECT ID, Header" + std::string(suffix) + ", Footer" + std::string(suffix) + " FROM Calendar_Settings",
        page_text);
    add("SELECT ID, Notifications" + std::string(suffix) + ", Supporter" + std::string(suffix) +
            " FROM Program_Settings",
        setting);
    add("SELECT MenuitemNumber, MenuitemUpper" + std::string(suffix) + ", MenuitemLower" + std::string(suffix) +
            " FROM Menuitems",
        page_text);
  }
  add("SELECT ID, OfflineText, Copyright FROM Program_Settings", setting);
  return texts;
}

// `markup` with no double quote: those of its text (outside its tags) as references, those around
// its attribute values as single quotes. A page puts texts into double-quoted attribute values
// too (a button's caption), where a bare one would end the value.
std::string QuotesOfTextEscaped(std::string_view markup) {
  std::string escaped;
  bool in_tag = false;
  for (const char c : markup) {
    if (c == '<') in_tag = true;
    if (c == '>') in_tag = false;
    if (c == '"') {
      escaped += in_tag ? "'" : "&quot;";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

TEST(MarkupAllowList, EverySeededTextPassesUnchanged) {
  testing_support::FixtureSite site;
  db::Connection connection = site.Connect();
  const std::vector<SeededText> texts = SeededTexts(connection);
  ASSERT_GT(texts.size(), 5000u);
  std::size_t with_markup = 0;
  for (const SeededText& text : texts) {
    if (!pelko::PassesUnchanged(text.markup)) ++with_markup;
    EXPECT_EQ(Allowed(text.markup), QuotesOfTextEscaped(text.markup)) << text.source;
  }
  EXPECT_GT(with_markup, 500u);
}

}  // namespace
