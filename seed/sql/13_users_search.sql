-- seed/sql/13_users_search.sql: the user directory's search index over the 27 columns it searches.
-- A full-text table of three-letter pieces (case folded) over the Users rows, kept by temporary
-- triggers of each of the server's handles (so that another program's write never needs the
-- table); after another program's writes the server rebuilds it from the rows before the directory
-- reads or the server writes a user (frame/data_model/bookkeeping.h). A search of three characters
-- or more without wildcards asks it for the rows that can hold the text and tests only those with
-- its own LIKE, so the result is the LIKE's alone. Schema statements only, each safe to run again
-- (serve runs this file on every database it opens and fills a table it has just made from the
-- rows; each handle makes the temporary triggers for itself).

CREATE VIRTUAL TABLE IF NOT EXISTS Users_Search USING fts5(
  UserGroup, Title, Lastname, Firstname, Status, Company, City, Canton, Address_1, Address_2,
  Middlename, Country, Zip_Code, Phone_Business, Phone_Private, Fax, Mobile, Email_1, Email_2,
  URL_1, URL_2, Misc_1, Misc_2, Misc_3, Misc_4, Misc_5, Notes,
  content = 'Users', content_rowid = 'ID', tokenize = 'trigram');

CREATE TEMP TRIGGER IF NOT EXISTS Users_Search_Insert AFTER INSERT ON main.Users BEGIN
  INSERT INTO Users_Search (rowid, UserGroup, Title, Lastname, Firstname, Status, Company, City,
    Canton, Address_1, Address_2, Middlename, Country, Zip_Code, Phone_Business, Phone_Private, Fax,
    Mobile, Email_1, Email_2, URL_1, URL_2, Misc_1, Misc_2, Misc_3, Misc_4, Misc_5, Notes)
  VALUES (new.ID, new.UserGroup, new.Title, new.Lastname, new.Firstname, new.Status, new.Company,
    new.City, new.Canton, new.Address_1, new.Address_2, new.Middlename, new.Country, new.Zip_Code,
    new.Phone_Business, new.Phone_Private, new.Fax, new.Mobile, new.Email_1, new.Email_2, new.URL_1,
    new.URL_2, new.Misc_1, new.Misc_2, new.Misc_3, new.Misc_4, new.Misc_5, new.Notes);
END;

CREATE TEMP TRIGGER IF NOT EXISTS Users_Search_Delete AFTER DELETE ON main.Users BEGIN
  INSERT INTO Users_Search (Users_Search, rowid, UserGroup, Title, Lastname, Firstname, Status,
    Company, City, Canton, Address_1, Address_2, Middlename, Country, Zip_Code, Phone_Business,
    Phone_Private, Fax, Mobile, Email_1, Email_2, URL_1, URL_2, Misc_1, Misc_2, Misc_3, Misc_4,
    Misc_5, Notes)
  VALUES ('delete', old.ID, old.UserGroup, old.Title, old.Lastname, old.Firstname, old.Status,
    old.Company, old.City, old.Canton, old.Address_1, old.Address_2, old.Middlename, old.Country,
    old.Zip_Code, old.Phone_Business, old.Phone_Private, old.Fax, old.Mobile, old.Email_1,
    old.Email_2, old.URL_1, old.URL_2, old.Misc_1, old.Misc_2, old.Misc_3, old.Misc_4, old.Misc_5,
    old.Notes);
END;

CREATE TEMP TRIGGER IF NOT EXISTS Users_Search_Update AFTER UPDATE OF ID, UserGroup, Title, Lastname,
  Firstname, Status, Company, City, Canton, Address_1, Address_2, Middlename, Country, Zip_Code,
  Phone_Business, Phone_Private, Fax, Mobile, Email_1, Email_2, URL_1, URL_2, Misc_1, Misc_2,
  Misc_3, Misc_4, Misc_5, Notes
ON main.Users BEGIN
  INSERT INTO Users_Search (Users_Search, rowid, UserGroup, Title, Lastname, Firstname, Status,
    Company, City, Canton, Address_1, Address_2, Middlename, Country, Zip_Code, Phone_Business,
    Phone_Private, Fax, Mobile, Email_1, Email_2, URL_1, URL_2, Misc_1, Misc_2, Misc_3, Misc_4,
    Misc_5, Notes)
  VALUES ('delete', old.ID, old.UserGroup, old.Title, old.Lastname, old.Firstname, old.Status,
    old.Company, old.City, old.Canton, old.Address_1, old.Address_2, old.Middlename, old.Country,
    old.Zip_Code, old.Phone_Business, old.Phone_Private, old.Fax, old.Mobile, old.Email_1,
    old.Email_2, old.URL_1, old.URL_2, old.Misc_1, old.Misc_2, old.Misc_3, old.Misc_4, old.Misc_5,
    old.Notes);
  INSERT INTO Users_Search (rowid, UserGroup, Title, Lastname, Firstname, Status, Company, City,
    Canton, Address_1, Address_2, Middlename, Country, Zip_Code, Phone_Business, Phone_Private, Fax,
    Mobile, Email_1, Email_2, URL_1, URL_2, Misc_1, Misc_2, Misc_3, Misc_4, Misc_5, Notes)
  VALUES (new.ID, new.UserGroup, new.Title, new.Lastname, new.Firstname, new.Status, new.Company,
    new.City, new.Canton, new.Address_1, new.Address_2, new.Middlename, new.Country, new.Zip_Code,
    new.Phone_Business, new.Phone_Private, new.Fax, new.Mobile, new.Email_1, new.Email_2, new.URL_1,
    new.URL_2, new.Misc_1, new.Misc_2, new.Misc_3, new.Misc_4, new.Misc_5, new.Notes);
END;

-- The same triggers as an earlier build kept them, in the file.
DROP TRIGGER IF EXISTS main.Users_Search_Insert;
DROP TRIGGER IF EXISTS main.Users_Search_Delete;
DROP TRIGGER IF EXISTS main.Users_Search_Update;
