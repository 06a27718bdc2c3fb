-- seed/sql/04_mail_configuration.sql: two mail definitions per menu item, host 1 the primary
-- and host 2 the secondary (for the promotion mail of item 2: the short-message host). No
-- account, sender or template yet: an administrator fills them in on the mail server page.
-- Row ID = (menu item - 1) * 2 + host number.

WITH RECURSIVE item(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM item WHERE n < 16),
     host(h) AS (VALUES (1), (2))
INSERT INTO Mail_Configuration (
  ID, MenuItemNumber, SMTPHostNumber, SMTPHost, SMTPPort, SMTPUsername, SMTPPassword,
  SMTPLoginDomain, SMTPAuthMethod, FromName, FromAdress, ReplyTo, AddTo, CCTo, BccTo,
  Subject, Body, NoMailToActor, ApplyIfPrimaryHostDown, Notes, Update_Date
)
SELECT (n - 1) * 2 + h, n, h, '', '', '', '',
       '', 'LOGIN', 'Club reservations', '', '', '', '', '',
       '', '', 0, CASE WHEN h = 2 THEN 1 ELSE 0 END, '', NULL
FROM item, host
ORDER BY n, h;
