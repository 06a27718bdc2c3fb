// src/frame/session_names.h: the names of the session values, one constant each.
//
// Session value names are matched without regard to case; pages and the frame name them through
// these constants (session_names::kUserId) rather than spelling them at each use. Layer: frame.
#pragma once

#include <string_view>

namespace pelko::session_names {

inline constexpr std::string_view kAdminId = "Admin_ID";   // login id of a signed-in administrator
inline constexpr std::string_view kUserId = "User_ID";     // login id of a signed-in member
inline constexpr std::string_view kUserName = "UserName";  // the signed-in person's display name
inline constexpr std::string_view kUserType = "UserType";
inline constexpr std::string_view kUserInfo = "User_Info";
inline constexpr std::string_view kUserLanguage = "UserLanguage";  // "_Eng", "_Ger", "_Fra", "_Ita", "_Esp"
inline constexpr std::string_view kUserLanguageIsSet = "UserLanguage_Is_Set";
inline constexpr std::string_view kTextLanguage = "TextLanguage";
inline constexpr std::string_view kIsLoggedIn = "isLoggedIn";
inline constexpr std::string_view kValidUser = "blnValidUser";
inline constexpr std::string_view kHttpReferer = "http_referer";  // the referer token of the last form
inline constexpr std::string_view kWrongSecretAnswerAttempts = "Wrong_Secret_Answer_Attempts";
// The ID of the row whose user answered the forgotten-password dialogue: its own form sets a new
// password without the current one, until a new password is stored.
inline constexpr std::string_view kPasswordResetId = "Password_Reset_ID";
inline constexpr std::string_view kId = "ID";
inline constexpr std::string_view kChange = "Change";
inline constexpr std::string_view kTypeOfChange = "TypeOfChange";
inline constexpr std::string_view kDeleteRecord = "DeleteRecord";
inline constexpr std::string_view kInformOthersAbout = "InformOthersAbout";
inline constexpr std::string_view kReportLanguage = "ReportLanguage";
inline constexpr std::string_view kReportSession = "ReportSession";
inline constexpr std::string_view kReportRequestTime = "ReportRequestTime";
inline constexpr std::string_view kReservationDeleteOld = "Reservation_Delete_Old";
inline constexpr std::string_view kReminderMessage = "ReminderMessage";    // the reminder being mailed
inline constexpr std::string_view kReminderReceiver = "ReminderReceiver";  // its receivers, as joined
inline constexpr std::string_view kReservationId = "ReservationId";        // the promoted reservation's id
inline constexpr std::string_view kCalendarState = "calendar_s";           // "mailsent" after the calendar's mail

}  // namespace pelko::session_names
