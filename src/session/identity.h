// src/session/identity.h: the signed-in identity that the sign-in pages give a session.
//
// UserDisplayName builds the name the pages show and compare ("Lastname, Firstname Middlename");
// SignInUserRow sets the identity of a Users row as both ways of signing in (login.asp and the
// forgotten-password dialogue) set it, and gives the session a new cookie token. SiteOffline
// tells whether the skin's settings row has the site offline (members cannot sign in).
// Layer: session pages (Pelko).
#pragma once

#include <string>

#include "platform/value/variant.h"

namespace pelko {

class Frame;

// Lastname, ", ", Firstname, " ", Middlename joined, blanks on the right cut; a Null part counts
// as empty text.
std::string UserDisplayName(const vb::Variant& lastname, const vb::Variant& firstname, const vb::Variant& middlename);

// The identity of a successful sign-in, common to both ways in: isLoggedIn and blnValidUser
// True, and a new session cookie token (the values and SessionID stay), so that a token known
// before the sign-in is worth nothing after it.
void MarkSignedIn();

// The count of failed secret-answer attempts in this session (Wrong_Secret_Answer_Attempts;
// unset or not a number counts as 0).
double SecretAnswerAttempts();

// Whether the settings row's SetOffline is true (Null, empty or not a truth value: false).
bool SiteOffline(const Frame& frame);

}  // namespace pelko
