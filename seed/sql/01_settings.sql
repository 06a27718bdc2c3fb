-- seed/sql/01_settings.sql: the skin and program settings row, the calendar settings, the queue
-- settings and the mail trigger row. Texts of the settings row are in the stored form: "@:@"
-- stands for "<", "¬:¬" for ">", "#:#" for an apostrophe.

-- One skin, selected: a calm blue and grey palette. The title and the footer are one value for
-- every language, so they hold a name that reads the same in all five.
INSERT INTO Program_Settings (
  ID, Skin_Name, Skin_Selected, Version,
  Program_Title, Title_Color, Login_Image, Background_Image, URL_Prefix, URL_Postfix,
  Menuframe_Color, Menu_Color, Bright_Cell_Color, Dark_Cell_Color,
  Font, Font_Size, Font_Color,
  Link_Color, Visited_Link_Color, Active_Link_Color, Hover_Link_Color,
  Insert_Date, Update_Date,
  LanguageSupport, Delete_Reservations,
  Notifications_Eng, Notifications_Ger, Notifications_Fra, Notifications_Ita, Notifications_Esp,
  Supporter_Eng, Supporter_Ger, Supporter_Fra, Supporter_Ita, Supporter_Esp,
  OfflineText, SetOffline, English_Date_Format, Referential_Integrity, Restrict_Reservation,
  Single_Login, MailComponent, Copyright
) VALUES (
  1, 'Blue sky', 1, '3.2',
  'Aeroclub', '#1F3A5F', 'runway.svg', 'sky.svg', '', '',
  '#1F3A5F', '#DCE6F0', '#F4F7FA', '#E3EAF2',
  'Verdana, Arial, Helvetica, sans-serif', '2', '#1B2A3A',
  '#1F5FAD', '#4A6A8F', '#C0392B', '#2E86DE',
  datetime('now', 'localtime'), NULL,
  '12345', '365',
  'Welcome to the reservation system of the club.',
  'Willkommen im Reservationssystem des Vereins.',
  'Bienvenue dans le système de réservation du club.',
  'Benvenuti nel sistema di prenotazione del club.',
  'Bienvenidos al sistema de reservas del club.',
  'Welcome, @:@a href="user_edit.asp?ID=%id"¬:¬%username@:@/a¬:¬ (%login_id)',
  'Willkommen, @:@a href="user_edit.asp?ID=%id"¬:¬%username@:@/a¬:¬ (%login_id)',
  'Bienvenue, @:@a href="user_edit.asp?ID=%id"¬:¬%username@:@/a¬:¬ (%login_id)',
  'Benvenuto, @:@a href="user_edit.asp?ID=%id"¬:¬%username@:@/a¬:¬ (%login_id)',
  'Bienvenido, @:@a href="user_edit.asp?ID=%id"¬:¬%username@:@/a¬:¬ (%login_id)',
  'The reservation system is offline for maintenance. Please try again later.',
  0, 0, 1, 1,
  0, '', '© Aeroclub'
);

-- The calendar page: the same palette; weeks start on Monday (2).
INSERT INTO Calendar_Settings (
  ID, Page_Title, Background_Color, Font_Color,
  Weekday_Font, Weekday_Font_Size, Weekday_Font_Color, Weekday_Background_Color,
  Date_Font, Date_Font_Size, Date_Font_Color, Date_Background_Color,
  Reservation_Font, Reservation_Font_Size, Reservation_Font_Color,
  Cell_Background_Color, Cell_Width, Cell_Height, Border_Size, Border_Color,
  Header_Eng, Header_Ger, Header_Fra, Header_Ita, Header_Esp,
  Footer_Eng, Footer_Ger, Footer_Fra, Footer_Ita, Footer_Esp,
  Abbreviate_Days, Abbreviate_Months, Reservation_Display, First_Day
) VALUES (
  1, 'Reservation calendar', '#FFFFFF', '#1B2A3A',
  'Verdana, Arial, Helvetica, sans-serif', '2', '#1F3A5F', '#DCE6F0',
  'Verdana, Arial, Helvetica, sans-serif', '2', '#1F3A5F', '#E3EAF2',
  'Arial, Helvetica, sans-serif', '1', '#2E5C8A',
  '#F4F7FA', '100', '80', '1', '#B8C6D6',
  '', '', '', '', '',
  '', '', '', '', '',
  0, 0, 1, 2
);

-- The promotion mail of a reservation that moves to the head of its queue: mail on, 24 hours
-- to confirm. The text in English, German, French, Italian and Spanish, then the item, the
-- period and the confirmation deadline read from the promoted reservation by its sections (the
-- mail shows the deadline itself; signing in opens the confirmation). The sender adds the
-- subject's "(Id: ...)" suffix, by which replies are read.
INSERT INTO Reservation_Queue_Settings (
  ID, AddTo, CCTo, BccTo, ReplyTo, Subject, Body, Email, Sms,
  POP3Host, POP3Username, POP3Password, Confir_Waiting_Time, Notes, Update_Date
) VALUES (
  1, '', '', '', '',
  'Your reservation %reservation_id can now be confirmed / Ihre Reservierung kann jetzt bestätigt werden / Votre réservation peut être confirmée / La sua prenotazione può essere confermata / Su reserva ya puede confirmarse',
  'A reservation ahead of yours was cancelled or moved, so your waiting reservation is now first in the queue. Please confirm it before the deadline below: sign in, and the confirmation opens.
Eine Reservierung vor Ihrer wurde storniert oder verschoben; Ihre wartende Reservierung steht jetzt an erster Stelle. Bitte bestätigen Sie sie vor der unten genannten Frist: Melden Sie sich an, dann öffnet sich die Bestätigung.
Une réservation avant la vôtre a été annulée ou déplacée : votre réservation en attente est maintenant la première. Veuillez la confirmer avant le délai ci-dessous : connectez-vous, la confirmation s''ouvre.
Una prenotazione prima della sua è stata annullata o spostata: la sua prenotazione in attesa è ora la prima. La confermi entro il termine indicato sotto: acceda e si apre la conferma.
Una reserva anterior a la suya se canceló o se movió: su reserva en espera es ahora la primera. Confírmela antes del plazo indicado abajo: inicie sesión y se abrirá la confirmación.

{SELECT ''Item / Objekt / Objet / Oggetto / Objeto: '' || Sign AS Result1 FROM Reservations WHERE ID = %reservation_id}
Period / Zeitraum / Période / Periodo / Periodo: {SELECT Date_Start AS Result1, '' - '' AS Result2, Date_End AS Result3 FROM Reservations WHERE ID = %reservation_id}
Confirm before / Bestätigen vor / Confirmer avant / Confermare entro / Confirmar antes de: {SELECT Confirm_Until AS Result1 FROM Reservations WHERE ID = %reservation_id}',
  1, 0,
  '', '', '', 24, '', NULL
);

-- The mail triggers: none until an administrator chooses them.
INSERT INTO Mail_Settings (
  Menuitem1, Menuitem2, Menuitem3, Menuitem4, Menuitem5, Menuitem6, Menuitem7, Menuitem8,
  Menuitem9, Menuitem10, Menuitem11, Menuitem12, Menuitem13, Menuitem14, Menuitem15, Menuitem16,
  MailSettingsNotes
) VALUES ('', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '');
