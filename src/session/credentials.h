// src/session/credentials.h: how passwords and secret answers are stored and compared.
//
// Users.Password holds an Argon2id hash of the password's compared form (blanks cut at both
// ends, upper case); Users.Secret_Answer one of the answer's normal form (every blank removed,
// lower case). A stored value that is not in hash form is an older row in the clear and is
// compared as text, and replaced (a password and a secret answer alike) by its hash at the row's
// next successful sign-in (the answer also at a right answer in the forgotten-password dialogue). The administrator password of the fixed id "Administrator" is a hash of the
// password exactly as typed (letter case counts). The user store pages write through the *Store*
// functions here, the sign-in pages compare through the *Accepts* functions.
// Layer: session pages (Pelko); hashing is platform/crypto's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto/awaited_hashes.h"

#include "platform/value/variant.h"

namespace db {
class Connection;
}

namespace pelko {

// ---- Passwords of Users rows ----
// The compared form: blanks (the space character) cut at both ends, then upper case.
std::string PasswordComparedForm(std::string_view password);
// What Users.Password stores for a password: the hash of its compared form.
std::string PasswordStoredForm(std::string_view password);
// Whether a row's stored Password accepts the typed password (already cut of blanks by the
// caller). Null never accepts; a hash accepts the upper-cased typed password; a value in the
// clear accepts when both sides upper-cased are equal (blanks stored around it count).
bool PasswordAccepts(const vb::Variant& stored, std::string_view typed);

// Whether a row's stored Password is a password in the clear (not Null, not in hash form).
bool PasswordKeptInClear(const vb::Variant& stored);

// The work of one password check, for an attempt with no row to check against, so that an
// unknown login id is answered no faster than a known one. Always false.
bool PasswordCheckWithoutRow(std::string_view typed);

// The hash checks that PasswordAccepts, PasswordCheckWithoutRow and AdministratorPasswordAccepts
// make for the same arguments, for a page that awaits them before it runs (awaited_hashes.h):
// none for a stored value that is Null or in the clear, or an empty administrator hash. Every page
// of the host that checks a password or an answer awaits its checks so (the sign-in, the
// forgotten-password dialogue, the own row's current password): its wait holds no page thread.
void AddPasswordCheck(std::vector<platform::HashCheck>& checks, const vb::Variant& stored, std::string_view typed);
void AddCheckWithoutRow(std::vector<platform::HashCheck>& checks, std::string_view typed);
void AddAdministratorCheck(std::vector<platform::HashCheck>& checks, std::string_view password_hash,
                           std::string_view typed);
// The new hashes that PasswordStoredForm and AnswerStoredForm make of a posted password or
// answer, named ahead in the same way (none for a blank value, or an answer of no normal form).
void AddNewPasswordHash(std::vector<platform::HashCheck>& checks, std::string_view posted);
void AddNewAnswerHash(std::vector<platform::HashCheck>& checks, std::string_view posted);

// ---- Secret answers ----
// The normal form: every blank (the space character) removed, then lower case. Other white
// space (tab, line break, non-breaking space) stays.
std::string AnswerNormalForm(std::string_view answer);
// What Users.Secret_Answer stores for an answer: the hash of its normal form; "" when the normal
// form is empty (an answer that matches nothing).
std::string AnswerStoredForm(std::string_view answer);
// Whether a row's stored Secret_Answer is an answer in the clear (not Null, not in hash form, and
// with a normal form that is not empty: an empty one matches nothing either way).
bool AnswerKeptInClear(const vb::Variant& stored);
// Replaces a Secret_Answer kept in the clear (AnswerKeptInClear) of the row `id` by the hash of
// that answer, unless the row holds another answer by now; any other stored answer stays.
void HashAnswerKeptInClear(db::Connection& connection, const vb::Variant& id, const vb::Variant& stored);
// Whether a stored answer (not Null: the caller reads it as text) accepts a posted answer. A
// stored value whose normal form is empty matches nothing, not even an empty answer.
bool AnswerAccepts(std::string_view stored, std::string_view posted);
// The hash check that AnswerAccepts makes for the same arguments (none for an answer kept in the
// clear or an empty posted answer), for a page that awaits it before it runs.
void AddAnswerCheck(std::vector<platform::HashCheck>& checks, std::string_view stored, std::string_view posted);

// ---- The fixed administrator id ----
// Whether the typed password matches the installation's administrator password hash exactly.
// An empty hash (none set) accepts nothing.
bool AdministratorPasswordAccepts(std::string_view password_hash, std::string_view typed);

}  // namespace pelko
