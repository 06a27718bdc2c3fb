// src/help/help_topics.cpp: the table of the 105 help topics.
#include "help/help_topics.h"

#include <array>

namespace pelko::help {
namespace {

// In table order; a topic without a block of its own names none.
constexpr std::array<HelpTopic, 105> kTopics = {{
    // Reservations
    {"Reservation_Name", 1},
    {"Reservation_Date_Start", 2},
    {"Reservation_Date_End", 3},
    {"Reservation_Repeat", 4},
    {"Reservation_Event", 5},
    {"Reservation_Sign", 6},
    {"Reservation_Sign_Edit", 7},
    {"Reservation_Description", 8, "description"},
    // Events
    {"Event", 9},
    {"Disable_Event", 10, "disable event"},
    // Users
    {"Secret_Question", 11},
    {"Secret_Answer", 12},
    {"RemindMe", 13},
    {"InformMeAbout", 14},
    {"InformOthersAbout", 15, "inform others"},
    // User groups
    {"StandardGroup_Users", 16},
    {"Assign_Users_To_Groups", 17},
    {"Standard_Group", 18},
    {"Assign_Group_Rights", 19, "group rights"},
    // Items
    {"Disable_Item", 20, "disable item"},
    // Reports
    {"SQL", 21},
    {"ReportName", 22, "report name"},
    // Value lists
    {"DropDownBoxModification", 23, "value lists"},
    // Skins, program settings, page texts, mail settings
    {"Program_Settings_Program_Title", 24},
    {"Program_Settings_Title_Color", 25},
    {"Program_Settings_Login_Image", 26},
    {"Program_Settings_Background_Image", 27},
    {"Program_Settings_URL_Prefix", 28},
    {"Program_Settings_Menuframe_Color", 29},
    {"Program_Settings_Menu_Color", 30},
    {"Program_Settings_Bright_Cell_Color", 31},
    {"Program_Settings_Dark_Cell_Color", 32},
    {"Program_Settings_Font", 33},
    {"Program_Settings_Font_Size", 34},
    {"Program_Settings_Font_Color", 35},
    {"Program_Settings_English_Date_Format", 36},
    {"Program_Settings_Restrict_Reservation", 37},
    {"Program_Settings_Referential_Integrity", 38},
    {"Program_Settings_Single_Login", 39},
    {"Program_Settings_Delete_Reservations", 40},
    {"Program_Settings_Notifications", 41},
    {"Program_Settings_Support", 42},
    {"Program_Settings_Copyright", 43},
    {"Program_Pages", 44},
    {"Change_Text", 45},
    {"Program_Settings_Mail_Settings", 46, "mail settings"},
    // Calendar settings and the skin's link colours
    {"Settings_Abbreviate_Days", 47},
    {"Settings_Abbreviate_Months", 48},
    {"Settings_Reservation_Display", 49},
    {"Settings_Page_Title", 50},
    {"Settings_Background_Color", 51},
    {"Settings_Font_Color", 52},
    {"Program_Settings_Link_Color", 53},
    {"Program_Settings_Hover_Link_Color", 54},
    {"Program_Settings_Visited_Link_Color", 55},
    {"Program_Settings_Active_Link_Color", 56},
    {"Settings_Weekday_Font", 57},
    {"Settings_Weekday_Font_Size", 58},
    {"Settings_Weekday_Font_Color", 59},
    {"Settings_Weekday_Background_Color", 60},
    {"Settings_Date_Font", 61},
    {"Settings_Date_Font_Size", 62},
    {"Settings_Date_Font_Color", 63},
    {"Settings_Date_Background_Color", 64},
    {"Settings_Reservation_Font", 65},
    {"Settings_Reservation_Font_Size", 66},
    {"Settings_Reservation_Font_Color", 67},
    {"Settings_Cell_Background_Color", 68},
    {"Settings_Cell_Width", 69},
    {"Settings_Cell_Height", 70},
    {"Settings_Border_Size", 71},
    {"Settings_Border_Color", 72},
    {"Settings_Header", 73},
    {"Settings_Footer", 74, "footer"},
    // Mail triggers and mail servers
    {"SMTP_Trigger", 75},
    {"SMTP_Config", 76, "mail server"},
    {"SMTPHost", 77},
    {"SMTPPort", 78},
    {"SMTPUsername", 79},
    {"SMTPPassword", 80},
    {"SMTPLoginDomain", 81},
    {"SMTPAuthMethod", 82},
    {"FromName", 83},
    {"FromAdress", 84},
    {"ReplyTo", 85},
    {"AddTo", 86},
    {"CCTo", 87},
    {"BccTo", 88},
    {"Subject", 89},
    {"Body", 90},
    {"SendTestmail", 91},
    {"NoMailToActor", 92},
    {"ApplyIfPrimaryHostDown", 93},
    {"ApplyMailConfigFields", 94},
    {"ApplyToMenus", 95, "apply to menus"},
    // Reservation queue
    {"POP3Host", 96},
    {"POP3Username", 97},
    {"POP3Password", 98},
    {"ReservationQueueSettings", 99},
    {"NotificationType", 100},
    {"ConfirmationWaitingTime", 101, "waiting time"},
    // Program settings
    {"Program_Settings_Language_Support", 102, "languages"},
    {"Program_Settings_SetOffline", 103, "offline"},
    {"Program_Settings_Skin", 104},
    // Language
    {"Ask_For_Language", 0, "language"},
}};

// The index's groups: each a heading text and its run of the table (first topic, count).
struct GroupRun {
  int heading;
  std::size_t first;
  std::size_t count;
};
constexpr std::array<GroupRun, 13> kGroupRuns = {{
    {105, 0, 8},    // Reservations
    {106, 8, 2},    // Events
    {107, 10, 5},   // Users
    {108, 15, 4},   // User groups
    {109, 19, 1},   // Items
    {110, 20, 2},   // Reports
    {111, 22, 1},   // Value lists
    {112, 23, 23},  // Skins, program settings, page texts, mail settings
    {113, 46, 28},  // Calendar settings and the skin's link colours
    {114, 74, 21},  // Mail triggers and mail servers
    {115, 95, 6},   // Reservation queue
    {116, 101, 3},  // Program settings
    {117, 104, 1},  // Language
}};

constexpr bool RunsCoverTheTableInOrder() {
  std::size_t next = 0;
  for (const GroupRun& run : kGroupRuns) {
    if (run.first != next || run.count == 0) return false;
    next += run.count;
  }
  return next == kTopics.size();
}
static_assert(RunsCoverTheTableInOrder(), "every topic stands in one group, in table order");

constexpr std::array<HelpGroup, kGroupRuns.size()> kGroups = [] {
  std::array<HelpGroup, kGroupRuns.size()> groups{};
  for (std::size_t i = 0; i < kGroupRuns.size(); ++i) {
    groups[i] = {kGroupRuns[i].heading,
                 std::span<const HelpTopic>(kTopics).subspan(kGroupRuns[i].first, kGroupRuns[i].count)};
  }
  return groups;
}();

}  // namespace

std::span<const HelpGroup> TopicGroups() { return kGroups; }

std::optional<HelpTopic> FindTopic(std::string_view key) {
  for (const HelpTopic& topic : kTopics) {
    if (topic.key == key) return topic;
  }
  return std::nullopt;
}

}  // namespace pelko::help
