-- seed/sql/10_queue_changes.sql: the record of the items whose booking queue may have changed since
-- the queue places were last recomputed. The triggers are temporary triggers of each of the
-- server's handles, so that another program's write never needs the table; after another
-- program's writes the server names every item in it (frame/data_model/bookkeeping.h). The
-- recomputation (reservations/booking_queue.h) reads the record, recomputes the queues of those
-- items only and empties it. Every statement may run again on a database that holds it, changing
-- nothing: `serve` runs this file at start on a database made before it, or after another program
-- dropped the table (data_model::EnsureSchemaScripts), and each handle makes the triggers.

-- One row per item (Sign as the database compares it); rows without an item queue with none.
CREATE TABLE IF NOT EXISTS Queue_Changes (Sign TEXT COLLATE NOCASE PRIMARY KEY) WITHOUT ROWID;

-- Each trigger asks the record first, in its WHEN clause, so that a statement that writes many
-- rows of one item does the insert once. The inserts test for the row again rather than rely on a
-- conflict clause, which the statement that fires the trigger could override ("INSERT OR REPLACE
-- INTO Reservations ...").
CREATE TEMP TRIGGER IF NOT EXISTS Queue_Change_Insert AFTER INSERT ON main.Reservations
  WHEN NEW.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Changes WHERE Sign = NEW.Sign)
BEGIN
  INSERT INTO Queue_Changes (Sign) SELECT NEW.Sign
    WHERE NOT EXISTS (SELECT 1 FROM Queue_Changes WHERE Sign = NEW.Sign);
END;

CREATE TEMP TRIGGER IF NOT EXISTS Queue_Change_Delete AFTER DELETE ON main.Reservations
  WHEN OLD.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Changes WHERE Sign = OLD.Sign)
BEGIN
  INSERT INTO Queue_Changes (Sign) SELECT OLD.Sign
    WHERE NOT EXISTS (SELECT 1 FROM Queue_Changes WHERE Sign = OLD.Sign);
END;

-- Only a change of what the queue is made of (item, period, stamp, key) or of the stored places
-- counts; the names, notes, events and marks of a row do not.
CREATE TEMP TRIGGER IF NOT EXISTS Queue_Change_Update
  AFTER UPDATE OF ID, Sign, Date_Start, Date_End, QTimer, QueueNr, QueueRefId ON main.Reservations
  WHEN (OLD.ID IS NOT NEW.ID OR OLD.Sign IS NOT NEW.Sign OR OLD.Date_Start IS NOT NEW.Date_Start
      OR OLD.Date_End IS NOT NEW.Date_End OR OLD.QTimer IS NOT NEW.QTimer OR OLD.QueueNr IS NOT NEW.QueueNr
      OR OLD.QueueRefId IS NOT NEW.QueueRefId)
    AND ((OLD.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Changes WHERE Sign = OLD.Sign))
      OR (NEW.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Changes WHERE Sign = NEW.Sign)))
BEGIN
  INSERT INTO Queue_Changes (Sign) SELECT OLD.Sign
    WHERE OLD.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Changes WHERE Sign = OLD.Sign);
  INSERT INTO Queue_Changes (Sign) SELECT NEW.Sign
    WHERE NEW.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Changes WHERE Sign = NEW.Sign);
END;

-- The same triggers as an earlier build kept them, in the file.
DROP TRIGGER IF EXISTS main.Queue_Change_Insert;
DROP TRIGGER IF EXISTS main.Queue_Change_Delete;
DROP TRIGGER IF EXISTS main.Queue_Change_Update;
