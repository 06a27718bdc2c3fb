// src/session/pw_reset.h: pw_reset.asp, the forgotten-password dialogue.
//
// Page class `cpw_reset` (ProgID Pelko.cpw_reset). Three steps chosen by the request value
// `step`: 1 asks for a contact datum; 2 finds the user whose e-mail address or telephone number
// holds it (ContactDatumLookup) and asks that user's secret question; 3 checks the answer
// (SecretAnswerCheck), signs the user in and hands over to the user's own form user_edit.asp,
// where the password is changed. Failed look-ups and wrong answers count together in
// Wrong_Secret_Answer_Attempts; at 3 every request goes back to default.asp (ResetAttemptsGate).
// Step 3 checks the answer of the user that step 2 found in this session (kept in the session),
// never of a user named by the post. The answer's hash is awaited before the page runs
// (platform::AwaitHashes): the host parks the post meanwhile, in the hash gate's queue of its
// address (or for a place in it), and an answer that found no place in time is answered "busy"
// (session/busy_answer.h), unhashed and counted as no wrong answer. Layer: session pages (Pelko).
#pragma once

#include <optional>
#include <string>

#include "frame/frame.h"
#include "frame/page.h"
#include "platform/crypto/awaited_hashes.h"

namespace pelko {

class cpw_reset : public Page {
 public:
  void Execcpw_reset();

 private:
  void ResetAttemptsGate();
  void AskForContactDatum();
  void ContactDatumLookup();
  void AnswerForm(const std::string& colour, double remaining);
  void NoQuestionNotice(const std::string& colour);
  platform::HashesReady AwaitAnswerCheck();
  void SecretAnswerCheck();

  std::optional<double> step_;
  std::string question_;
  bool has_question_ = false;
  long found_id_ = 0;
  Frame frame_;
};

// The normal form of a contact datum or of a stored contact column: blanks cut at both ends,
// every blank removed, lower case.
std::string ContactNormalForm(std::string_view datum);

}  // namespace pelko
