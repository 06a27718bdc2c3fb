-- seed/sql/09_list_search.sql: the reservation list's search index over names, items and events.
-- A full-text table of three-letter pieces (case folded) over the Reservations rows, kept by
-- triggers, so that whichever program writes a reservation the index follows. The list asks it
-- for the rows that can hold the searched text and tests only those with its own LIKE, so the
-- result is the LIKE's alone. Schema statements only, each safe to run again (serve runs this
-- file on every database it opens and fills a table it has just made from the rows).

CREATE VIRTUAL TABLE IF NOT EXISTS Reservations_Search USING fts5(
  Reservation_Name, Sign, Event, content = 'Reservations', content_rowid = 'ID', tokenize = 'trigram');

CREATE TRIGGER IF NOT EXISTS Reservations_Search_Insert AFTER INSERT ON Reservations BEGIN
  INSERT INTO Reservations_Search (rowid, Reservation_Name, Sign, Event)
  VALUES (new.ID, new.Reservation_Name, new.Sign, new.Event);
END;

CREATE TRIGGER IF NOT EXISTS Reservations_Search_Delete AFTER DELETE ON Reservations BEGIN
  INSERT INTO Reservations_Search (Reservations_Search, rowid, Reservation_Name, Sign, Event)
  VALUES ('delete', old.ID, old.Reservation_Name, old.Sign, old.Event);
END;

CREATE TRIGGER IF NOT EXISTS Reservations_Search_Update AFTER UPDATE OF ID, Reservation_Name, Sign, Event
ON Reservations BEGIN
  INSERT INTO Reservations_Search (Reservations_Search, rowid, Reservation_Name, Sign, Event)
  VALUES ('delete', old.ID, old.Reservation_Name, old.Sign, old.Event);
  INSERT INTO Reservations_Search (rowid, Reservation_Name, Sign, Event)
  VALUES (new.ID, new.Reservation_Name, new.Sign, new.Event);
END;
