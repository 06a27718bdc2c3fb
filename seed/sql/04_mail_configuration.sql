-- seed/sql/04_mail_configuration.sql: two mail definitions per menu item, host 1 the primary
-- and host 2 the secondary (for the promotion mail of item 2: the short-message host). No
-- account, sender or recipient yet: an administrator fills them in on the mail server page.
-- The templates of the items that notify follow below.
-- Row ID = (menu item - 1) * 2 + host number.

WITH RECURSIVE item(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM item WHERE n < 16),
     host(h) AS (VALUES (1), (2))
INSERT INTO Mail_Configuration (
  ID, MenuItemNumber, SMTPHostNumber, SMTPHost, SMTPPort, SMTPUsername, SMTPPassword,
  SMTPLoginDomain, SMTPAuthMethod, FromName, FromAdress, ReplyTo, AddTo, CCTo, BccTo,
  Subject, Body, NoMailToActor, ApplyIfPrimaryHostDown, Notes, Update_Date
)
SELECT (n - 1) * 2 + h, n, h, '', '', '', '',
       '', 'LOGIN', 'Aeroclub', '', '', '', '', '',
       '', '', 0, CASE WHEN h = 2 THEN 1 ELSE 0 END, '', NULL
FROM item, host
ORDER BY n, h;

-- The mail templates of the menu items that notify, in English and German (both rows of an item).
-- Placeholders: %username, %login_id, %date, %time, %typeofchange(viewed,added,changed,deleted).
-- A query section "{SELECT ... AS Result1 ...}" is written in place of its rows; '%login_id' in
-- it is a bound value. For a deletion each section is narrowed to the deleted row ("where id =",
-- for a series "where recurrrefid ="), "login_id = '%login_id'" becomes "1 = 1" and a DateDiff
-- condition is cut with the rest of its line, so one section serves insert, change and delete.
-- A page view leaves the sections out. An update's change list follows the body.

UPDATE Mail_Configuration SET
  Subject = 'Reservation %typeofchange(viewed,booked,changed,cancelled) / Reservation %typeofchange(angesehen,gebucht,geändert,storniert)',
  Body = '%username (%login_id) has booked / hat gebucht:
{SELECT Sign || '' '' || strftime(''%d.%m.%Y %H:%M'', Date_Start) || '' - '' || strftime(''%d.%m.%Y %H:%M'', Date_End) || '' '' || ifnull(Event, '''') || char(10) AS Result1 FROM Reservations WHERE login_id = ''%login_id'' AND DateDiff(''n'', Insert_Date, Now()) < 2 ORDER BY Date_Start}
%date %time'
WHERE MenuItemNumber = 1;

UPDATE Mail_Configuration SET
  Subject = 'Reservation %typeofchange(viewed,booked,changed,cancelled) / Reservation %typeofchange(angesehen,gebucht,geändert,storniert)',
  Body = '%username (%login_id): %typeofchange(viewed,booked,changed,cancelled) / %typeofchange(angesehen,gebucht,geändert,storniert)
{SELECT Sign || '' '' || strftime(''%d.%m.%Y %H:%M'', Date_Start) || '' - '' || strftime(''%d.%m.%Y %H:%M'', Date_End) || '' '' || ifnull(Reservation_Name, '''') || char(10) AS Result1 FROM Reservations WHERE login_id = ''%login_id'' AND DateDiff(''s'', Update_Date, Now()) < 60 ORDER BY Date_Start}
%date %time
'
WHERE MenuItemNumber = 2;

UPDATE Mail_Configuration SET
  Subject = 'New event / Neues Ereignis',
  Body = '%username (%login_id) has added the event / hat das Ereignis hinzugefügt:
{SELECT Event || '' ('' || ifnull(Color, '''') || '')'' AS Result1 FROM Events ORDER BY ID DESC LIMIT 1}
%date %time'
WHERE MenuItemNumber = 3;

UPDATE Mail_Configuration SET
  Subject = 'Event %typeofchange(viewed,added,changed,deleted) / Ereignis %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)',
  Body = '%username (%login_id): %typeofchange(viewed,added,changed,deleted) / %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)
{SELECT Event || '' ('' || ifnull(Color, '''') || '')'' || char(10) AS Result1 FROM Events WHERE DateDiff(''s'', Update_Date, Now()) < 60 ORDER BY Event}
%date %time
'
WHERE MenuItemNumber = 4;

UPDATE Mail_Configuration SET
  Subject = 'New member / Neues Mitglied',
  Body = '%username (%login_id) has added the member / hat das Mitglied hinzugefügt:
{SELECT Login_Id || '': '' || ifnull(Firstname, '''') || '' '' || ifnull(Lastname, '''') AS Result1 FROM Users ORDER BY ID DESC LIMIT 1}
%date %time'
WHERE MenuItemNumber = 5;

UPDATE Mail_Configuration SET
  Subject = 'Member %typeofchange(viewed,added,changed,deleted) / Mitglied %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)',
  Body = '%username (%login_id): %typeofchange(viewed,added,changed,deleted) / %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)
{SELECT Login_Id || '': '' || ifnull(Firstname, '''') || '' '' || ifnull(Lastname, '''') || char(10) AS Result1 FROM Users WHERE DateDiff(''s'', Update_Date, Now()) < 60 ORDER BY Login_Id}
%date %time
'
WHERE MenuItemNumber = 6;

UPDATE Mail_Configuration SET
  Subject = 'User groups %typeofchange(viewed,added,changed,deleted) / Benutzergruppen %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)',
  Body = '%username (%login_id), %date %time:
'
WHERE MenuItemNumber = 7;

UPDATE Mail_Configuration SET
  Subject = 'New aircraft / Neues Flugzeug',
  Body = '%username (%login_id) has added the aircraft / hat das Flugzeug hinzugefügt:
{SELECT Sign || '' '' || ifnull(Type, '''') AS Result1 FROM Aircrafts ORDER BY ID DESC LIMIT 1}
%date %time'
WHERE MenuItemNumber = 8;

UPDATE Mail_Configuration SET
  Subject = 'Aircraft %typeofchange(viewed,added,changed,deleted) / Flugzeug %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)',
  Body = '%username (%login_id): %typeofchange(viewed,added,changed,deleted) / %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)
{SELECT Sign || '' '' || ifnull(Type, '''') || char(10) AS Result1 FROM Aircrafts WHERE DateDiff(''s'', Update_Date, Now()) < 60 ORDER BY Sign}
%date %time
'
WHERE MenuItemNumber = 9;

UPDATE Mail_Configuration SET
  Subject = 'Report %typeofchange(viewed,added,changed,deleted) / Bericht %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)',
  Body = '%username (%login_id): %typeofchange(viewed,added,changed,deleted) / %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)
{SELECT ifnull(ReportName_Eng, '''') || '' / '' || ifnull(ReportName_Ger, '''') AS Result1 FROM Reports ORDER BY ID DESC LIMIT 1}
%date %time
'
WHERE MenuItemNumber = 10;

UPDATE Mail_Configuration SET
  Subject = 'Program settings %typeofchange(viewed,added,changed,deleted) / Programmeinstellungen %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)',
  Body = '%username (%login_id), %date %time:
'
WHERE MenuItemNumber = 12;

UPDATE Mail_Configuration SET
  Subject = 'Calendar settings %typeofchange(viewed,added,changed,deleted) / Kalendereinstellungen %typeofchange(angesehen,hinzugefügt,geändert,gelöscht)',
  Body = '%username (%login_id), %date %time:
'
WHERE MenuItemNumber = 13;

UPDATE Mail_Configuration SET
  Subject = 'Calendar viewed by %username / Kalender angesehen von %username',
  Body = ''
WHERE MenuItemNumber = 16;
