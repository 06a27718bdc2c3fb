-- seed/sql/02_menuitems.sql: the 16 menu items. RightType: the right letters the rights grid
-- offers (V open, S see others' rows, I add, U change others' rows, D delete others' rows);
-- MailType: the trigger letters the mail trigger grid offers (S viewed, I added, U changed,
-- D deleted); ReplyProgramPages: the pages (without ".asp") whose notifications belong to the
-- item. The captions are filled from the Menu texts of seed/texts/<Lang>/Menu.txt.

INSERT INTO Menuitems (MenuitemNumber, RightType, MailType, ReplyProgramPages) VALUES
  (1, 'VSI', 'I', 'reservation_add, reservation_add_reply, reservation_check_date'),
  (2, 'VSIUD', 'SUD', 'reservation_view, reservation_edit, reservation_edit_reply, reservation_delete_reply, reservation_delete_old'),
  (3, 'VI', 'I', 'event_add, event_add_reply'),
  (4, 'VSUD', 'SUD', 'event_view, event_edit, event_edit_reply, event_delete_reply'),
  (5, 'VI', 'I', 'user_add, user_add_reply'),
  (6, 'VSUD', 'SUD', 'user_main, user_edit, user_edit_reply, user_delete_reply'),
  (7, 'VSUD', 'SU', 'group_settings, group_settings_reply'),
  (8, 'VI', 'I', 'item_add, item_add_reply'),
  (9, 'VSUD', 'SUD', 'item_view, item_edit, item_edit_reply, item_delete_reply'),
  (10, 'VSIUD', 'SIUD', 'report_gen, report_gen_result'),
  (11, 'VSIUD', 'SIUD', 'dropdownboxes_add_or_edit, dropdownboxes_add_or_edit_reply'),
  (12, 'VUD', 'SIUD', 'program_settings, program_settings_reply, layout_settings, layout_settings_reply, mail_config, mail_config_reply, mail_settings, mail_settings_reply, mail_settings_select, text_edit, text_edit_reply, reservation_queue_settings, reservation_queue_settings_reply'),
  (13, 'VU', 'SU', 'calendar_settings, calendar_settings_reply'),
  (14, 'V', '', 'default, login, loggedin, logout, loggedout, pw_reset, home, help, language_selection, view_denied, delete_denied, record_not_found'),
  (15, 'V', '', ''),
  (16, 'VSIUD', 'S', 'calendar, date_selection');
