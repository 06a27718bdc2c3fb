-- seed/sql/07_reports.sql: example reports. Queries are written in the database's own dialect with
-- the functions the database layer registers; "reportname" in lower case stands for the name
-- column of the reader's language. A comma followed by a blank inside a value gives way to the
-- blank in the result files, so the separators between columns are written as ",".

INSERT INTO Reports (ReportName_Eng, ReportName_Ger, ReportName_Fra, ReportName_Ita, ReportName_Esp, SQL,
                     ReportNotes_Eng, ReportNotes_Ger, ReportNotes_Fra, ReportNotes_Ita, ReportNotes_Esp) VALUES
  ('Booked hours per member', 'Gebuchte Stunden je Mitglied', 'Heures réservées par membre', 'Ore prenotate per socio',
   'Horas reservadas por socio',
   'SELECT Login_Id, '','', round(sum(DateDiff(''n'', Date_Start, Date_End)) / 60.0, 1) FROM Reservations GROUP BY Login_Id ORDER BY Login_Id',
   'Hours of all bookings, per login id.', 'Stunden aller Buchungen je Login.', 'Heures de toutes les réservations, par identifiant.',
   'Ore di tutte le prenotazioni, per login.', 'Horas de todas las reservas, por usuario.'),
  ('Bookings per aircraft', 'Buchungen je Flugzeug', 'Réservations par avion', 'Prenotazioni per aereo', 'Reservas por avión',
   'SELECT Sign, '','', count(*), '','', Min(Date_Start), '','', Max(Date_End) FROM Reservations GROUP BY Sign ORDER BY count(*) DESC',
   'Number of bookings, first start and last end per item.', 'Anzahl Buchungen, erster Beginn und letztes Ende je Flugzeug.',
   'Nombre de réservations, premier début et dernière fin par avion.', 'Numero di prenotazioni, primo inizio e ultima fine per aereo.',
   'Número de reservas, primer inicio y último final por avión.'),
  ('Stored reports', 'Gespeicherte Auswertungen', 'Rapports enregistrés', 'Rapporti salvati', 'Informes guardados',
   'SELECT ID, '','', reportname FROM Reports ORDER BY ID',
   'The reports in the reader''s language.', 'Die Auswertungen in der Sprache des Lesers.', 'Les rapports dans la langue du lecteur.',
   'I rapporti nella lingua del lettore.', 'Los informes en el idioma del lector.');
