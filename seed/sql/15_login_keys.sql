-- seed/sql/15_login_keys.sql: the sign-in's key of a login id (Users.Login_Key, NameKey(Login_Id):
-- the id composed, without invisible characters, case-folded), which the server fills
-- (frame/data_model/order_keys.h) and the sign-in finds through the index Users_Login_Key. An id
-- changed by a statement that leaves its key as it was (another program's) empties the key, in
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
