-- seed/sql/08_list_order.sql: the reservation list's indexes, one per sort key and one for the
-- default order (which ties by the row id, not the item as the end-date key does), each in the exact
-- order of its key (the columns, their directions, then the row id that ends every list order),
-- so that a page of any key reads 20 index entries after the ones it skips, never the whole table
-- sorted. Names, items and events stand in the reader's order through their sort key columns
-- (Name_Order, Sign_Order, Event_Order: blobs whose plain byte order is the reader's, which the
-- server fills; frame/data_model/order_keys.h), so every index here is in SQLite's own order, and
-- the trigger below empties a key whose text another program changed without it. Schema
-- statements only, each safe to run again: serve runs this file on every database it opens, so
-- that a database made before it gets the indexes too.

CREATE INDEX IF NOT EXISTS Reservations_List_Name_Up ON Reservations (Name_Order DESC, Date_Start DESC, Sign_Order);
CREATE INDEX IF NOT EXISTS Reservations_List_Name_Down ON Reservations (Name_Order, Date_Start DESC, Sign_Order);
CREATE INDEX IF NOT EXISTS Reservations_List_Start_Up ON Reservations (Date_Start DESC, Name_Order, Sign_Order);
CREATE INDEX IF NOT EXISTS Reservations_List_Start_Down ON Reservations (Date_Start, Name_Order, Sign_Order);
CREATE INDEX IF NOT EXISTS Reservations_List_End_Up ON Reservations (Date_End DESC, Name_Order, Sign_Order);
-- The default order: the end-date key without the item, the row id next after the name.
CREATE INDEX IF NOT EXISTS Reservations_List_Default ON Reservations (Date_End DESC, Name_Order);
CREATE INDEX IF NOT EXISTS Reservations_List_End_Down ON Reservations (Date_End, Name_Order, Sign_Order);
CREATE INDEX IF NOT EXISTS Reservations_List_Sign_Up ON Reservations (Sign_Order DESC, Name_Order);
CREATE INDEX IF NOT EXISTS Reservations_List_Sign_Down ON Reservations (Sign_Order, Name_Order);
CREATE INDEX IF NOT EXISTS Reservations_List_Event_Up ON Reservations (Event_Order DESC, Name_Order);
CREATE INDEX IF NOT EXISTS Reservations_List_Event_Down ON Reservations (Event_Order, Name_Order);
-- The queue mode's order: item, queue, position and booking stamp lead every sort key there.
CREATE INDEX IF NOT EXISTS Reservations_List_Queue ON Reservations (Sign, QueueRefId, QueueNr, QTimer);

-- A name, item or event changed by a statement that leaves its key as it was (another program's,
-- or a page's own that writes the text alone) empties the key; the server fills it before the list
-- reads by it. A statement that writes a new key with the text keeps it.
CREATE TRIGGER IF NOT EXISTS Reservations_Order_Stale
  AFTER UPDATE OF Reservation_Name, Sign, Event ON Reservations
  WHEN (NEW.Reservation_Name IS NOT OLD.Reservation_Name COLLATE BINARY AND NEW.Name_Order IS OLD.Name_Order
        AND NEW.Name_Order IS NOT NULL)
    OR (NEW.Sign IS NOT OLD.Sign COLLATE BINARY AND NEW.Sign_Order IS OLD.Sign_Order AND NEW.Sign_Order IS NOT NULL)
    OR (NEW.Event IS NOT OLD.Event COLLATE BINARY AND NEW.Event_Order IS OLD.Event_Order
        AND NEW.Event_Order IS NOT NULL)
BEGIN
  UPDATE Reservations SET
    Name_Order = CASE WHEN NEW.Reservation_Name IS NOT OLD.Reservation_Name COLLATE BINARY
                      AND NEW.Name_Order IS OLD.Name_Order THEN NULL ELSE Name_Order END,
    Sign_Order = CASE WHEN NEW.Sign IS NOT OLD.Sign COLLATE BINARY AND NEW.Sign_Order IS OLD.Sign_Order
                      THEN NULL ELSE Sign_Order END,
    Event_Order = CASE WHEN NEW.Event IS NOT OLD.Event COLLATE BINARY AND NEW.Event_Order IS OLD.Event_Order
                       THEN NULL ELSE Event_Order END
  WHERE rowid = NEW.rowid;
END;
