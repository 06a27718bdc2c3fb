-- seed/sql/15_user_keys.sql: the keys the server fills beside the users' texts
-- (frame/data_model/order_keys.h). Users.Name_Order, ReaderKey of the display name "Lastname,
-- Firstname Middlename" (trimmed), is the members' one order on every page (frame/member_order.h),
-- read along the index Users_Name_Order. And the sign-in's key of a login id (Users.Login_Key, NameKey(Login_Id):
-- the id composed, without invisible characters, case-folded), which the server fills
-- (frame/data_model/order_keys.h) and the sign-in finds through the index Users_Login_Key. An id
-- or name changed by a statement that leaves its key as it was (another program's) empties the key, in
-- plain SQL that every program runs; the sign-in compares the ids of the rows without a key by
-- their keys made there and then. Schema statements only, each safe to run again: serve runs this
-- file on every database it opens.

CREATE TRIGGER IF NOT EXISTS Users_Login_Key_Stale
  AFTER UPDATE OF Login_Id ON Users
  WHEN NEW.Login_Id IS NOT OLD.Login_Id COLLATE BINARY AND NEW.Login_Key IS OLD.Login_Key
    AND NEW.Login_Key IS NOT NULL
BEGIN
  UPDATE Users SET Login_Key = NULL WHERE rowid = NEW.rowid;
END;

CREATE TRIGGER IF NOT EXISTS Users_Name_Order_Stale
  AFTER UPDATE OF Lastname, Firstname, Middlename ON Users
  WHEN (NEW.Lastname IS NOT OLD.Lastname COLLATE BINARY OR NEW.Firstname IS NOT OLD.Firstname COLLATE BINARY
        OR NEW.Middlename IS NOT OLD.Middlename COLLATE BINARY)
    AND NEW.Name_Order IS OLD.Name_Order AND NEW.Name_Order IS NOT NULL
BEGIN
  UPDATE Users SET Name_Order = NULL WHERE rowid = NEW.rowid;
END;
