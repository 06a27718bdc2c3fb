// src/session/session_reset.h: the end of a session's sign-in, as the sign-in form and the
// sign-out run it.
//
// SessionReset empties the signed-in identity and the per-session hand-overs (the sign-in form
// default.asp); SignOutReset does the same with the pending report link's id and time added (the
// sign-out logout.asp). Both work on the current request's session through the frame's host
// access. Layer: session pages (Pelko).
#pragma once

namespace pelko {

// isLoggedIn False; Admin_ID, User_ID, ID, UserName, UserType, Reservation_Delete_Old,
// UserLanguage, UserLanguage_Is_Set, TextLanguage empty; InformOthersAbout "nobody".
// ReportSession, ReportLanguage, ReportRequestTime and Wrong_Secret_Answer_Attempts stay.
void SessionReset();

// As SessionReset, with ReportSession and ReportRequestTime emptied after UserType
// (ReportLanguage stays).
void SignOutReset();

}  // namespace pelko
