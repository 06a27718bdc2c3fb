-- seed/sql/09_list_search.sql: the reservation list's search index over names, items and events.
-- A full-text table of three-letter pieces (case folded) over the Reservations rows, kept by
-- temporary triggers of each of the server's handles (so that another program's write never needs
-- the table); after another program's writes the server rebuilds it from the rows before the list
-- searches or the server writes a reservation (frame/data_model/bookkeeping.h). The list asks it
-- for the rows that can hold the searched text and tests only those with its own LIKE, so the
-- result is the LIKE's alone. Schema statements only, each safe to run again (serve runs this
-- file on every database it opens and fills a table it has just made from the rows; each handle
-- makes the temporary triggers for itself).

CREATE VIRTUAL TABLE IF NOT EXISTS Reservations_Search USING fts5(
  Reservation_Name, Sign, Event, content = 'Reservations', content_rowid = 'ID', tokenize = 'trigram');

CREATE TEMP TRIGGER IF NOT EXISTS Reservations_Search_Insert AFTER INSERT ON main.Reservations BEGIN
  INSERT INTO Reservations_Search (rowid, Reservation_Name, Sign, Event)
  VALUES (new.ID, new.Reservation_Name, new.Sign, new.Event);
END;

CREATE TEMP TRIGGER IF NOT EXISTS Reservations_Search_Delete AFTER DELETE ON main.Reservations BEGIN
  INSERT INTO Reservations_Search (Reservations_Search, rowid, Reservation_Name, Sign, Event)
  VALUES ('delete', old.ID, old.Reservation_Name, old.Sign, old.Event);
END;

CREATE TEMP TRIGGER IF NOT EXISTS Reservations_Search_Update AFTER UPDATE OF ID, Reservation_Name, Sign, Event
ON main.Reservations BEGIN
  INSERT INTO Reservations_Search (Reservations_Search, rowid, Reservation_Name, Sign, Event)
  VALUES ('delete', old.ID, old.Reservation_Name, old.Sign, old.Event);
  INSERT INTO Reservations_Search (rowid, Reservation_Name, Sign, Event)
  VALUES (new.ID, new.Reservation_Name, new.Sign, new.Event);
END;

-- The same triggers as an earlier build kept them, in the file.
DROP TRIGGER IF EXISTS main.Reservations_Search_Insert;
DROP TRIGGER IF EXISTS main.Reservations_Search_Delete;
DROP TRIGGER IF EXISTS main.Reservations_Search_Update;
