// tests/session/pw_reset_test.cpp: pw_reset.asp through the page runner: the referer check, the
// attempts gate, step 1, ContactDatumLookup with its matching rules and outputs, and
// SecretAnswerCheck (normal forms, stored forms, the user found in this session only).
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace session_test {
namespace {

class PwReset : public SessionSite {
 protected:
  void SetUp() override {
    SessionSite::SetUp();
    jane_ = IdOf("member");
    site_.Execute(
        "UPDATE Users SET Email_1 = 'Jane.Doe@Example.org; jd@club.example', Mobile = '079 123 45 67', "
        "Secret_Question = 'Name of your first plane', Secret_Answer = ? WHERE ID = ?",
        pelko::AnswerStoredForm("Piper Cub"), jane_);
    other_ = AddMember("other", "Member", vb::Variant("x"));
    site_.Execute(
        "UPDATE Users SET Email_1 = 'other@else.example', Phone_Private = '123', "
        "Secret_Question = 'Favourite field?\?', Secret_Answer = 'Grass Strip' WHERE ID = ?",
        other_);
    noquestion_ = AddMember("noq", "Administrator", vb::Variant("x"));
    site_.Execute("UPDATE Users SET Email_2 = 'noq@club.example', Secret_Answer = 'a' WHERE ID = ?", noquestion_);
  }

  PageRun Run(std::vector<std::pair<std::string, std::string>> values,
              std::vector<std::pair<std::string, vb::Variant>> session = {}, bool with_referer = true,
              std::string from = "127.0.0.1") {
    PageRequest request;
    request.remote_addr = std::move(from);
    request.page = "pw_reset";
    request.form = std::move(values);
    if (with_referer) request.headers = {{"Referer", "http://club.example/default.asp"}};
    request.session = std::move(session);
    return RunPage(site_, request);
  }
  // The page from its start to block 14 (the frame's opening, the box's colour).
  static std::string Opening() {
    return Blocks(0, 5) + DocumentStart() + "[7]P1 \u2013 Club[8]" + StyleElement() +
           "[9]sky.jpg[10]FF[11]Teal[12]Club[13]Maroon[14]";
  }
  static void ExpectStart(const PageRun& run, const std::string& start) {
    ASSERT_FALSE(run.failed()) << run.error;
    EXPECT_EQ(run.output.substr(0, start.size()), start);
    EXPECT_EQ(run.output.find("[92]"), run.output.size() - 4) << run.output;  // the whole frame closes
  }

  long jane_ = 0;
  long other_ = 0;
  long noquestion_ = 0;
};

TEST_F(PwReset, RefererAndAttemptsGate) {
  EXPECT_EQ(Run({{"step", "1"}}, {}, false).redirect, "default.asp");
  EXPECT_EQ(Run({{"step", "1"}, {"http_referer", "pw_reset.asp_x"}}, {}, false).redirect, "");
  EXPECT_EQ(Run({{"step", "1"}}, {{"Wrong_Secret_Answer_Attempts", vb::Variant(3)}}).redirect, "default.asp");
  EXPECT_EQ(Run({{"step", "1"}}, {{"Wrong_Secret_Answer_Attempts", vb::Variant(2)}}).redirect, "");
}

TEST_F(PwReset, NoStepAndStepOne) {
  ExpectStart(Run({}), Opening() + "[16][17][30][72][76][77]");
  ExpectStart(Run({{"step", "x"}}), Opening() + "[16][17][30][72][76][77]");
  const PageRun run = Run({{"step", "1"}});
  ExpectStart(run,
              Opening() +
                  "[16][17][18][19]pw_reset.asp_x[20]FF[21]2[22]P1[23]P2[24]P3[25]FF[26]2[27]P3[28]P4[29][30][72][76]");
  EXPECT_EQ(run.session.Get("http_referer"), vb::Variant("pw_reset.asp_x"));
}

TEST_F(PwReset, StepTwoShowsTheQuestionOfTheFoundUser) {
  const PageRun run = Run({{"step", "2"}, {"User_Info", " jane.doe@EXAMPLE.org <x>"}});
  // " <x>" keeps the datum from matching; the plain address does.
  EXPECT_EQ(run.redirect, "pw_reset.asp?step=1");
  const PageRun found =
      Run({{"step", "2"}, {"User_Info", " jane.doe@EXAMPLE.org"}}, {{"Wrong_Secret_Answer_Attempts", vb::Variant(2)}});
  ExpectStart(found, Opening() +
                         "[16][17][30][31][32][34][35]pw_reset.asp_x[36]FF[37]2[38]P5[39][40]FF[41]2[42]P6"
                         "[43]FF[44]2[45]#FF0000[46]1[47]FF[48]2[49]P7[50]FF[51]2[52]#FF0000[53]"
                         "Name of your first plane?[54]FF[55]2[56]P8[57]" +
                         std::to_string(jane_) + "[58] jane.doe@EXAMPLE.org[59]FF[60]2[61]P4[62][71][72][76]");
  EXPECT_EQ(found.session.Get("Reset_User_ID"), vb::Variant(static_cast<int>(jane_)));
  EXPECT_EQ(found.session.Get("Wrong_Secret_Answer_Attempts"), vb::Variant(2));

  const PageRun notice = Run({{"step", "2"}, {"User_Info", "noq@club.example"}});
  ExpectStart(notice, Opening() +
                          "[16][17][30][31][32][34][35]pw_reset.asp_x[36]FF[37]2[38]P5[39]"
                          "[63]FF[64]2[65]P7[66]FF[67]2[68]#00AA00[69]P9[70][71][72][76]");
}

TEST_F(PwReset, ContactDatumMatching) {
  struct Row {
    const char* datum;
    const char* session_datum;
    long* user;  // nullptr: nobody found
  };
  const Row rows[] = {
      {"0791234567", "", &jane_},              // stored with blanks, typed without
      {"1234567", "", &jane_},                 // 7 digits in a row
      {"0041 079 123 45 67", "", &jane_},      // a longer prefix in front
      {"123456", "", nullptr},                 // 6 characters find nothing
      {"jd@club.example", "", &jane_},         // the second address of Email_1
      {"else.example", "", &other_},           // a fragment of 7 or more
      {"123", "", nullptr},                    // a stored value under 7 characters is never found
      {"", "", nullptr},                       // no datum at all
      {"", "NOQ@club.example", &noquestion_},  // the kept datum of the session
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.datum) + "|" + row.session_datum);
    std::vector<std::pair<std::string, vb::Variant>> session;
    if (*row.session_datum) session.emplace_back("User_Info", vb::Variant(row.session_datum));
    const PageRun run = Run({{"step", "2"}, {"User_Info", row.datum}}, session);
    ASSERT_FALSE(run.failed()) << run.error;
    if (row.user == nullptr) {
      EXPECT_EQ(run.redirect, "pw_reset.asp?step=1");
      EXPECT_EQ(run.session.Get("Wrong_Secret_Answer_Attempts"), vb::Variant(1));
    } else {
      EXPECT_EQ(run.redirect, "");
      EXPECT_EQ(run.session.Get("Reset_User_ID"), vb::Variant(static_cast<int>(*row.user)));
    }
  }
}

TEST_F(PwReset, SecretAnswerCheck) {
  struct Row {
    long* found;   // the user step 2 found in this session (nullptr: none)
    long* posted;  // the ID the post names
    const char* answer;
    bool right;
  };
  // Jane's right answers clear her count across sessions, so that three wrong ones never stand in
  // a row here (the cross-session limit has a test of its own).
  const Row rows[] = {
      {&jane_, &jane_, "  piper  CUB ", true},
      {&jane_, &jane_, "Piper\tCub", false},
      {&jane_, &jane_,
       "Piper\xC2\xA0"
       "Cub",
       false},
      {&jane_, &jane_, "PiperCub", true},
      {&jane_, &jane_, "", false},
      {&other_, &other_, "grass strip", true},  // stored in the clear
      {&jane_, &other_, "grass strip", false},  // the posted ID names another user: not checked
      {nullptr, &jane_, "piper cub", false},    // no user found in this session
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    std::vector<std::pair<std::string, vb::Variant>> session = {{"Wrong_Secret_Answer_Attempts", vb::Variant(1)},
                                                                {"User_ID", vb::Variant("before")}};
    if (row.found) session.emplace_back("Reset_User_ID", vb::Variant(static_cast<int>(*row.found)));
    const PageRun run = Run({{"step", "3"},
                             {"Secret_Answer", row.answer},
                             {"ID", " " + std::to_string(*row.posted) + " "},
                             {"User_Info", "typed datum"}},
                            session);
    ASSERT_FALSE(run.failed()) << run.error;
    if (row.right) {
      EXPECT_EQ(run.redirect, "user_edit.asp?ID=" + std::to_string(*row.found));
      EXPECT_EQ(run.session.Get("isLoggedIn"), vb::Variant(true));
      EXPECT_EQ(run.session.Get("Wrong_Secret_Answer_Attempts"), vb::Variant(0));
      EXPECT_EQ(run.session.Get("User_Info"), vb::Variant(""));
      EXPECT_EQ(run.session.Get("ID"), vb::Variant(std::to_string(*row.found)));
      // The own form then takes a new password without the current one.
      EXPECT_EQ(run.session.Get("Password_Reset_ID"), vb::Variant(std::to_string(*row.found)));
    } else {
      EXPECT_EQ(run.session.Get("Password_Reset_ID").ToText(), "");
      EXPECT_EQ(run.redirect, "pw_reset.asp?step=2");
      EXPECT_EQ(run.session.Get("Wrong_Secret_Answer_Attempts"), vb::Variant(2));
      EXPECT_EQ(run.session.Get("User_Info"), vb::Variant("typed datum"));
      EXPECT_EQ(run.session.Get("isLoggedIn"), vb::Variant());
    }
  }
}

// A secret answer kept in the clear (an imported row) is replaced by its hash at a right answer,
// which accepts the answer as before; a wrong answer leaves it as it is, and a hashed one stays.
TEST_F(PwReset, ASecretAnswerKeptInTheClearIsHashedAtARightAnswer) {
  const auto stored = [this](long id) {
    db::Connection connection = site_.Connect();
    return connection.Execute("SELECT Secret_Answer FROM Users WHERE ID = ?", id).Field(0).ToText();
  };
  const auto answer = [this](long id, const char* typed) {
    return Run({{"step", "3"}, {"Secret_Answer", typed}}, {{"Reset_User_ID", vb::Variant(static_cast<int>(id))}});
  };
  EXPECT_EQ(answer(other_, "gravel").redirect, "pw_reset.asp?step=2");
  EXPECT_EQ(stored(other_), "Grass Strip");
  EXPECT_EQ(answer(other_, "grass strip").redirect, "user_edit.asp?ID=" + std::to_string(other_));
  EXPECT_TRUE(platform::LooksLikePasswordHash(stored(other_))) << stored(other_);
  EXPECT_TRUE(pelko::AnswerAccepts(stored(other_), "GrassStrip"));
  EXPECT_FALSE(pelko::AnswerAccepts(stored(other_), "gravel"));
  EXPECT_EQ(answer(other_, "grass strip").redirect, "user_edit.asp?ID=" + std::to_string(other_));

  const std::string hashed = stored(jane_);
  EXPECT_EQ(answer(jane_, "piper cub").redirect, "user_edit.asp?ID=" + std::to_string(jane_));
  EXPECT_EQ(stored(jane_), hashed);
}

TEST_F(PwReset, RightAnswerSignsInByGroup) {
  site_.Execute("UPDATE Users SET Secret_Question = 'Q', Secret_Answer = 'A B' WHERE ID = ?", noquestion_);
  const PageRun run =
      Run({{"step", "3"}, {"Secret_Answer", "ab"}}, {{"Reset_User_ID", vb::Variant(static_cast<int>(noquestion_))},
                                                     {"User_ID", vb::Variant("before")},
                                                     {"User_Info", vb::Variant("kept")}});
  EXPECT_EQ(run.redirect, "user_edit.asp?ID=" + std::to_string(noquestion_));
  EXPECT_EQ(run.session.Get("Admin_ID"), vb::Variant("noq"));
  EXPECT_EQ(run.session.Get("User_ID"), vb::Variant("before"));
  EXPECT_EQ(run.session.Get("UserName"), vb::Variant("Roe, Rick"));
  EXPECT_EQ(run.session.Get("User_Info"), vb::Variant(""));
}

TEST_F(PwReset, StoredAnswersThatMatchNothingAndNull) {
  site_.Execute("UPDATE Users SET Secret_Answer = '   ' WHERE ID = ?", other_);
  const std::vector<std::pair<std::string, vb::Variant>> session = {
      {"Reset_User_ID", vb::Variant(static_cast<int>(other_))}};
  EXPECT_EQ(Run({{"step", "3"}, {"Secret_Answer", ""}}, session).redirect, "pw_reset.asp?step=2");

  // No stored answer at all: a wrong answer like any other, never the error response.
  site_.Execute("UPDATE Users SET Secret_Answer = NULL WHERE ID = ?", other_);
  const PageRun null_answer = Run({{"step", "3"}, {"Secret_Answer", "x"}}, session);
  ASSERT_FALSE(null_answer.failed()) << null_answer.error;
  EXPECT_EQ(null_answer.redirect, "pw_reset.asp?step=2");
  EXPECT_EQ(null_answer.session.Get("Wrong_Secret_Answer_Attempts"), vb::Variant(1));
}

// A new cookie per guess gains nothing: three wrong answers for one user, each from a fresh
// session, and the dialogue refuses that user's next answer, even the right one.
TEST_F(PwReset, WrongAnswersCountPerUserAcrossSessions) {
  const std::vector<std::pair<std::string, vb::Variant>> fresh = {
      {"Reset_User_ID", vb::Variant(static_cast<int>(jane_))}};
  for (int guess = 1; guess <= 3; ++guess) {
    SCOPED_TRACE(guess);
    const PageRun run = Run({{"step", "3"}, {"Secret_Answer", "guess " + std::to_string(guess)}}, fresh);
    EXPECT_EQ(run.redirect, "pw_reset.asp?step=2");
    EXPECT_EQ(run.session.Get("Wrong_Secret_Answer_Attempts"), vb::Variant(1)) << "each session saw one";
  }
  EXPECT_EQ(Run({{"step", "3"}, {"Secret_Answer", "piper cub"}}, fresh).redirect, "default.asp");
  EXPECT_EQ(Run({{"step", "2"}}, fresh).redirect, "default.asp");
  // Another user's dialogue goes on.
  EXPECT_EQ(Run({{"step", "3"}, {"Secret_Answer", "grass strip"}},
                {{"Reset_User_ID", vb::Variant(static_cast<int>(other_))}})
                .redirect,
            "user_edit.asp?ID=" + std::to_string(other_));
}

// A stranger's wrong answers for a member, and look-ups that find nobody, exhaust the stranger's
// address: the member answers from another address, and another member behind the stranger's
// address answers there.
TEST_F(PwReset, AStrangersGuessesLeaveTheMembersDialogue) {
  const std::vector<std::pair<std::string, vb::Variant>> jane = {
      {"Reset_User_ID", vb::Variant(static_cast<int>(jane_))}};
  for (int guess = 1; guess <= 3; ++guess) {
    EXPECT_EQ(
        Run({{"step", "3"}, {"Secret_Answer", "guess " + std::to_string(guess)}}, jane, true, "10.9.9.9").redirect,
        "pw_reset.asp?step=2");
  }
  for (int lookup = 1; lookup <= 10; ++lookup) {
    EXPECT_EQ(Run({{"step", "2"}, {"User_Info", "nobody" + std::to_string(lookup) + "@else.example"}}, {}, true,
                  "10.9.9.9")
                  .redirect,
              "pw_reset.asp?step=1");
  }
  struct Case {
    const char* from;
    std::vector<std::pair<std::string, vb::Variant>> session;
    std::vector<std::pair<std::string, std::string>> form;
    std::string redirect;
  };
  const Case cases[] = {
      {"10.9.9.9", jane, {{"step", "3"}, {"Secret_Answer", "piper cub"}}, "default.asp"},     // the stranger's address
      {"10.9.9.9", {}, {{"step", "2"}, {"User_Info", "other@else.example"}}, "default.asp"},  // its look-ups
      {"10.1.1.1", jane, {{"step", "3"}, {"Secret_Answer", "piper cub"}}, "user_edit.asp?ID=" + std::to_string(jane_)},
      {"10.9.9.9",
       {{"Reset_User_ID", vb::Variant(static_cast<int>(other_))}},
       {{"step", "3"}, {"Secret_Answer", "grass strip"}},
       "user_edit.asp?ID=" + std::to_string(other_)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(std::string(row.from) + " " + row.form.back().second);
    EXPECT_EQ(Run(row.form, row.session, true, row.from).redirect, row.redirect);
  }
}

}  // namespace
}  // namespace session_test
