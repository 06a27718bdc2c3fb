-- seed/sql/12_list_user_names.sql: the reservation list's look-up of the member a row names.
-- Each row of a list page looks up the first user whose display name ("Lastname, Firstname
-- Middlename", trimmed, letter case folded) is the row's name; this index on that very expression
-- finds it without reading every user for every row. Schema statements only, each safe to run
-- again: serve runs this file on every database it opens.

CREATE INDEX IF NOT EXISTS Users_List_Name ON Users (
  trim(ifnull(Lastname, '') || ', ' || ifnull(Firstname, '') || ' ' || ifnull(Middlename, '')) COLLATE NOCASE);
