-- seed/sql/11_queue_change_periods.sql: the periods of the changed queues, so that the queue recomputation
-- reads only the rows whose place a change can touch, not every row of a changed item.
--
-- Beside the record of changed items (10_queue_changes.sql), Queue_Change_Periods holds per item the
-- span from the earliest start to the latest end of every period that an inserted, deleted or
-- changed row had before or has after its change. A row's queue place depends only on the rows of
-- its item that meet its period, so only the rows that meet this span can have a new place. First
-- and Last are Null where the span cannot be told from the stored text (a date not written as
-- 'YYYY-MM-DD HH:MM:SS', a missing date, a start after the end): that item is placed whole. An item
-- in the record of changed items without a row here is placed whole too (its change came before
-- this table). Temporary triggers of each of the server's handles keep it, for the server's writes
-- (another program's writes name every item whole, frame/data_model/bookkeeping.h); the recomputation
-- (reservations/booking_queue.h) empties it with the record. Every statement may run again on a
-- database that holds it, changing nothing.

CREATE TABLE IF NOT EXISTS Queue_Change_Periods (Sign TEXT COLLATE NOCASE PRIMARY KEY, First TEXT, Last TEXT)
  WITHOUT ROWID;

-- The longest period of an item, one index step: the window of rows read around a change reaches
-- back by it, since a row that meets the span starts at most that long before it.
CREATE INDEX IF NOT EXISTS Reservations_Queue_Span ON Reservations (Sign, julianday(Date_End) - julianday(Date_Start));

-- The rows whose period the window cannot place by their stored text. An item that holds one of
-- them with a stamp is placed whole.
CREATE INDEX IF NOT EXISTS Reservations_Queue_Odd ON Reservations (Sign, Date_Start, Date_End, QTimer)
  WHERE NOT (typeof(Date_Start) = 'text' AND typeof(Date_End) = 'text' AND Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND Date_Start <= Date_End);

-- Each trigger first asks whether the item's span already holds the row's period (or the item is
-- to be placed whole), so that a statement that writes many rows of one item widens the span only
-- a few times. The inserts test for the row again rather than rely on a conflict clause, which the
-- statement that fires the trigger could override.
CREATE TEMP TRIGGER IF NOT EXISTS Queue_Period_Insert AFTER INSERT ON main.Reservations
  WHEN NEW.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Change_Periods WHERE Sign = NEW.Sign AND (First IS NULL OR
      ((typeof(NEW.Date_Start) = 'text' AND typeof(NEW.Date_End) = 'text' AND NEW.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      NEW.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND NEW.Date_Start <= NEW.Date_End) AND
        First <= NEW.Date_Start AND Last >= NEW.Date_End)))
BEGIN
  INSERT INTO Queue_Change_Periods (Sign, First, Last) SELECT NEW.Sign, NEW.Date_Start, NEW.Date_End
    WHERE NEW.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Change_Periods WHERE Sign = NEW.Sign);
  UPDATE Queue_Change_Periods SET
    First = CASE WHEN First IS NOT NULL AND (typeof(NEW.Date_Start) = 'text' AND typeof(NEW.Date_End) = 'text' AND NEW.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      NEW.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND NEW.Date_Start <= NEW.Date_End)
      THEN min(First, NEW.Date_Start) END,
    Last = CASE WHEN First IS NOT NULL AND (typeof(NEW.Date_Start) = 'text' AND typeof(NEW.Date_End) = 'text' AND NEW.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      NEW.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND NEW.Date_Start <= NEW.Date_End)
      THEN max(Last, NEW.Date_End) END
    WHERE Sign = NEW.Sign;
END;

-- A row replaced whole ("INSERT OR REPLACE INTO Reservations ..." on an existing ID) is removed
-- without a delete trigger: its item and its period are recorded before the insert.
CREATE TEMP TRIGGER IF NOT EXISTS Queue_Period_Replace BEFORE INSERT ON main.Reservations
  WHEN NEW.ID IS NOT NULL AND EXISTS (SELECT 1 FROM Reservations WHERE ID = NEW.ID AND Sign IS NOT NULL)
BEGIN
  INSERT INTO Queue_Changes (Sign) SELECT R.Sign FROM Reservations R WHERE R.ID = NEW.ID
    AND NOT EXISTS (SELECT 1 FROM Queue_Changes WHERE Sign = R.Sign);
  INSERT INTO Queue_Change_Periods (Sign, First, Last) SELECT R.Sign, R.Date_Start, R.Date_End
    FROM Reservations R WHERE R.ID = NEW.ID AND NOT EXISTS (SELECT 1 FROM Queue_Change_Periods WHERE Sign = R.Sign);
  UPDATE Queue_Change_Periods SET
    First = (SELECT CASE WHEN First IS NOT NULL AND (typeof(R.Date_Start) = 'text' AND typeof(R.Date_End) = 'text' AND R.Date_Start GLOB
        '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
        R.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND R.Date_Start <= R.Date_End)
      THEN min(First, R.Date_Start) END FROM Reservations R WHERE R.ID = NEW.ID),
    Last = (SELECT CASE WHEN First IS NOT NULL AND (typeof(R.Date_Start) = 'text' AND typeof(R.Date_End) = 'text' AND R.Date_Start GLOB
        '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
        R.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND R.Date_Start <= R.Date_End)
      THEN max(Last, R.Date_End) END FROM Reservations R WHERE R.ID = NEW.ID)
    WHERE Sign = (SELECT Sign FROM Reservations WHERE ID = NEW.ID);
END;

CREATE TEMP TRIGGER IF NOT EXISTS Queue_Period_Delete AFTER DELETE ON main.Reservations
  WHEN OLD.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Change_Periods WHERE Sign = OLD.Sign AND (First IS NULL OR
      ((typeof(OLD.Date_Start) = 'text' AND typeof(OLD.Date_End) = 'text' AND OLD.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      OLD.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND OLD.Date_Start <= OLD.Date_End) AND
        First <= OLD.Date_Start AND Last >= OLD.Date_End)))
BEGIN
  INSERT INTO Queue_Change_Periods (Sign, First, Last) SELECT OLD.Sign, OLD.Date_Start, OLD.Date_End
    WHERE OLD.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Change_Periods WHERE Sign = OLD.Sign);
  UPDATE Queue_Change_Periods SET
    First = CASE WHEN First IS NOT NULL AND (typeof(OLD.Date_Start) = 'text' AND typeof(OLD.Date_End) = 'text' AND OLD.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      OLD.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND OLD.Date_Start <= OLD.Date_End)
      THEN min(First, OLD.Date_Start) END,
    Last = CASE WHEN First IS NOT NULL AND (typeof(OLD.Date_Start) = 'text' AND typeof(OLD.Date_End) = 'text' AND OLD.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      OLD.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND OLD.Date_Start <= OLD.Date_End)
      THEN max(Last, OLD.Date_End) END
    WHERE Sign = OLD.Sign;
END;

-- A change of what the queue is made of (item, period, stamp, key) or of the stored places: the
-- period the row had, and the one it has.
CREATE TEMP TRIGGER IF NOT EXISTS Queue_Period_Update_Old
  AFTER UPDATE OF ID, Sign, Date_Start, Date_End, QTimer, QueueNr, QueueRefId ON main.Reservations
  WHEN (OLD.ID IS NOT NEW.ID OR OLD.Sign IS NOT NEW.Sign OR OLD.Date_Start IS NOT NEW.Date_Start
      OR OLD.Date_End IS NOT NEW.Date_End OR OLD.QTimer IS NOT NEW.QTimer OR OLD.QueueNr IS NOT NEW.QueueNr
      OR OLD.QueueRefId IS NOT NEW.QueueRefId)
    AND OLD.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Change_Periods WHERE Sign = OLD.Sign AND (First IS NULL OR
      ((typeof(OLD.Date_Start) = 'text' AND typeof(OLD.Date_End) = 'text' AND OLD.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      OLD.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND OLD.Date_Start <= OLD.Date_End) AND
        First <= OLD.Date_Start AND Last >= OLD.Date_End)))
BEGIN
  INSERT INTO Queue_Change_Periods (Sign, First, Last) SELECT OLD.Sign, OLD.Date_Start, OLD.Date_End
    WHERE OLD.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Change_Periods WHERE Sign = OLD.Sign);
  UPDATE Queue_Change_Periods SET
    First = CASE WHEN First IS NOT NULL AND (typeof(OLD.Date_Start) = 'text' AND typeof(OLD.Date_End) = 'text' AND OLD.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      OLD.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND OLD.Date_Start <= OLD.Date_End)
      THEN min(First, OLD.Date_Start) END,
    Last = CASE WHEN First IS NOT NULL AND (typeof(OLD.Date_Start) = 'text' AND typeof(OLD.Date_End) = 'text' AND OLD.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      OLD.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND OLD.Date_Start <= OLD.Date_End)
      THEN max(Last, OLD.Date_End) END
    WHERE Sign = OLD.Sign;
END;

CREATE TEMP TRIGGER IF NOT EXISTS Queue_Period_Update_New
  AFTER UPDATE OF ID, Sign, Date_Start, Date_End, QTimer, QueueNr, QueueRefId ON main.Reservations
  WHEN (OLD.ID IS NOT NEW.ID OR OLD.Sign IS NOT NEW.Sign OR OLD.Date_Start IS NOT NEW.Date_Start
      OR OLD.Date_End IS NOT NEW.Date_End OR OLD.QTimer IS NOT NEW.QTimer OR OLD.QueueNr IS NOT NEW.QueueNr
      OR OLD.QueueRefId IS NOT NEW.QueueRefId)
    AND NEW.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Change_Periods WHERE Sign = NEW.Sign AND (First IS NULL OR
      ((typeof(NEW.Date_Start) = 'text' AND typeof(NEW.Date_End) = 'text' AND NEW.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      NEW.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND NEW.Date_Start <= NEW.Date_End) AND
        First <= NEW.Date_Start AND Last >= NEW.Date_End)))
BEGIN
  INSERT INTO Queue_Change_Periods (Sign, First, Last) SELECT NEW.Sign, NEW.Date_Start, NEW.Date_End
    WHERE NEW.Sign IS NOT NULL AND NOT EXISTS (SELECT 1 FROM Queue_Change_Periods WHERE Sign = NEW.Sign);
  UPDATE Queue_Change_Periods SET
    First = CASE WHEN First IS NOT NULL AND (typeof(NEW.Date_Start) = 'text' AND typeof(NEW.Date_End) = 'text' AND NEW.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      NEW.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND NEW.Date_Start <= NEW.Date_End)
      THEN min(First, NEW.Date_Start) END,
    Last = CASE WHEN First IS NOT NULL AND (typeof(NEW.Date_Start) = 'text' AND typeof(NEW.Date_End) = 'text' AND NEW.Date_Start GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND
      NEW.Date_End GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND NEW.Date_Start <= NEW.Date_End)
      THEN max(Last, NEW.Date_End) END
    WHERE Sign = NEW.Sign;
END;

-- The same triggers as an earlier build kept them, in the file.
DROP TRIGGER IF EXISTS main.Queue_Period_Insert;
DROP TRIGGER IF EXISTS main.Queue_Period_Replace;
DROP TRIGGER IF EXISTS main.Queue_Period_Delete;
DROP TRIGGER IF EXISTS main.Queue_Period_Update_Old;
DROP TRIGGER IF EXISTS main.Queue_Period_Update_New;
