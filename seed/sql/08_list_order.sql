-- seed/sql/08_list_order.sql: the reservation list's indexes, one per sort key and one for the
-- default order (which ties by the row id, not the item as the end-date key does), each in the exact
-- order of its key (the columns, their directions, then the row id that ends every list order),
-- so that a page of any key reads 20 index entries after the ones it skips, never the whole table
-- sorted. Schema statements only, each safe to run again: serve runs this file on every database
-- it opens, so that a database made before it gets the indexes too.

CREATE INDEX IF NOT EXISTS Reservations_List_Name_Up ON Reservations (Reservation_Name DESC, Date_Start DESC, Sign);
CREATE INDEX IF NOT EXISTS Reservations_List_Name_Down ON Reservations (Reservation_Name, Date_Start DESC, Sign);
CREATE INDEX IF NOT EXISTS Reservations_List_Start_Up ON Reservations (Date_Start DESC, Reservation_Name, Sign);
CREATE INDEX IF NOT EXISTS Reservations_List_Start_Down ON Reservations (Date_Start, Reservation_Name, Sign);
CREATE INDEX IF NOT EXISTS Reservations_List_End_Up ON Reservations (Date_End DESC, Reservation_Name, Sign);
-- The default order: the end-date key without the item, the row id next after the name.
CREATE INDEX IF NOT EXISTS Reservations_List_Default ON Reservations (Date_End DESC, Reservation_Name);
CREATE INDEX IF NOT EXISTS Reservations_List_End_Down ON Reservations (Date_End, Reservation_Name, Sign);
CREATE INDEX IF NOT EXISTS Reservations_List_Sign_Up ON Reservations (Sign DESC, Reservation_Name);
CREATE INDEX IF NOT EXISTS Reservations_List_Sign_Down ON Reservations (Sign, Reservation_Name);
CREATE INDEX IF NOT EXISTS Reservations_List_Event_Up ON Reservations (Event DESC, Reservation_Name);
CREATE INDEX IF NOT EXISTS Reservations_List_Event_Down ON Reservations (Event, Reservation_Name);
-- The queue mode's order: item, queue, position and booking stamp lead every sort key there.
CREATE INDEX IF NOT EXISTS Reservations_List_Queue ON Reservations (Sign, QueueRefId, QueueNr, QTimer);
