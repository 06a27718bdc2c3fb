-- seed/sql/05_dropdownvalues.sql: the 20 box definitions and the initial values of the
-- configurable lists. A box name is "<menu caption>¬<field name>" per language; the box's values
-- stand in its value column (DropDownBoxColumn), one value per row; DropDownBoxTable lists the
-- tables whose column of the same name holds the box's values (renames are carried into them).
-- Values are in the stored form: "@:@" for "<", "¬:¬" for ">", "#:#" for an apostrophe.

INSERT INTO DropDownValues (
  DropDownBoxId, DropDownBoxColumn, DropDownBoxTable, DropDownBoxNotes,
  DropDownBoxName_Eng, DropDownBoxName_Ger, DropDownBoxName_Fra, DropDownBoxName_Ita, DropDownBoxName_Esp
) VALUES
  (1, 'SIGN', 'Aircrafts, Reservations', '', 'Aircraft¬Sign', 'Flugzeuge¬Kennzeichen', 'Avions¬Indicatif', 'Aeromobili¬Sigla', 'Aeronaves¬Indicativo'),
  (2, 'TYPE', 'Aircrafts', '', 'Aircraft¬Type', 'Flugzeuge¬Typ', 'Avions¬Type', 'Aeromobili¬Tipo', 'Aeronaves¬Tipo'),
  (3, 'SEATS', 'Aircrafts', '', 'Aircraft¬Seats', 'Flugzeuge¬Sitze', 'Avions¬Places', 'Aeromobili¬Posti', 'Aeronaves¬Plazas'),
  (4, 'CLASS', 'Aircrafts', '', 'Aircraft¬Class', 'Flugzeuge¬Klasse', 'Avions¬Classe', 'Aeromobili¬Classe', 'Aeronaves¬Clase'),
  (5, 'OXYGEN', 'Aircrafts', '', 'Aircraft¬Oxygen', 'Flugzeuge¬Sauerstoff', 'Avions¬Oxygène', 'Aeromobili¬Ossigeno', 'Aeronaves¬Oxígeno'),
  (6, 'GPS', 'Aircrafts', '', 'Aircraft¬GPS', 'Flugzeuge¬GPS', 'Avions¬GPS', 'Aeromobili¬GPS', 'Aeronaves¬GPS'),
  (7, 'ENGINE', 'Aircrafts', '', 'Aircraft¬Engine', 'Flugzeuge¬Motor', 'Avions¬Moteur', 'Aeromobili¬Motore', 'Aeronaves¬Motor'),
  (8, 'Insurance', 'Aircrafts', '', 'Aircraft¬Insurance', 'Flugzeuge¬Versicherung', 'Avions¬Assurance', 'Aeromobili¬Assicurazione', 'Aeronaves¬Seguro'),
  (9, 'IN_DUTY', 'Aircrafts', '', 'Aircraft¬In service', 'Flugzeuge¬Im Einsatz', 'Avions¬En service', 'Aeromobili¬In servizio', 'Aeronaves¬En servicio'),
  (10, 'TITLE', 'Users', '', 'Members¬Title', 'Mitglieder¬Anrede', 'Membres¬Titre', 'Soci¬Titolo', 'Socios¬Tratamiento'),
  (11, 'STATUS', 'Users', '', 'Members¬Status', 'Mitglieder¬Status', 'Membres¬Statut', 'Soci¬Stato', 'Socios¬Estado'),
  (12, 'UserGroup', 'Users, Group_Rights', '', 'Groups¬User group', 'Gruppen¬Benutzergruppe', 'Groupes¬Groupe', 'Gruppi¬Gruppo utenti', 'Grupos¬Grupo de usuarios'),
  (13, 'SMTPAuthMethod', 'Mail_Configuration', '', 'Mail¬Authentication method', 'Mail¬Authentifizierung', 'Mail¬Authentification', 'Mail¬Autenticazione', 'Mail¬Autenticación'),
  (14, 'Color', 'Events', '', 'Events¬Colour', 'Ereignisse¬Farbe', 'Événements¬Couleur', 'Eventi¬Colore', 'Eventos¬Color'),
  (15, 'Immatriculation', 'Aircrafts', '', 'Aircraft¬Registration', 'Flugzeuge¬Immatrikulation', 'Avions¬Immatriculation', 'Aeromobili¬Immatricolazione', 'Aeronaves¬Matrícula'),
  (16, 'Misc_1', 'Aircrafts', '', 'Aircraft¬Misc 1', 'Flugzeuge¬Diverses 1', 'Avions¬Divers 1', 'Aeromobili¬Varie 1', 'Aeronaves¬Varios 1'),
  (17, 'Misc_2', 'Aircrafts', '', 'Aircraft¬Misc 2', 'Flugzeuge¬Diverses 2', 'Avions¬Divers 2', 'Aeromobili¬Varie 2', 'Aeronaves¬Varios 2'),
  (18, 'Misc_3', 'Aircrafts', '', 'Aircraft¬Misc 3', 'Flugzeuge¬Diverses 3', 'Avions¬Divers 3', 'Aeromobili¬Varie 3', 'Aeronaves¬Varios 3'),
  (19, 'Misc_4', 'Aircrafts', '', 'Aircraft¬Misc 4', 'Flugzeuge¬Diverses 4', 'Avions¬Divers 4', 'Aeromobili¬Varie 4', 'Aeronaves¬Varios 4'),
  (20, 'Misc_5', 'Aircrafts', '', 'Aircraft¬Misc 5', 'Flugzeuge¬Diverses 5', 'Avions¬Divers 5', 'Aeromobili¬Varie 5', 'Aeronaves¬Varios 5');

-- The mail components that the program settings offer (no box of their own).
INSERT INTO DropDownValues (MailComponent) VALUES ('MS CDONTS'), ('Chilkat'), ('ChilkatSmtpQ');

-- SMTP authentication methods (box 13).
INSERT INTO DropDownValues (SMTPAuthMethod) VALUES ('LOGIN'), ('PLAIN'), ('CRAM-MD5'), ('NTLM'), ('NONE');

-- The user groups (box 12); each has its Group_Rights row.
INSERT INTO DropDownValues (UserGroup) VALUES ('Administrator'), ('Member');

-- Titles (box 10) and member statuses (box 11).
INSERT INTO DropDownValues (TITLE) VALUES ('Mr'), ('Mrs'), ('Ms'), ('Dr');
INSERT INTO DropDownValues (STATUS) VALUES ('Active'), ('Passive'), ('Student pilot'), ('Instructor'), ('Honorary member');

-- Event colours (box 14): option markup with the colour as its style and its value.
INSERT INTO DropDownValues (COLOR) VALUES
  ('@:@option STYLE=Color:#1F5FAD value="#1F5FAD"¬:¬Blue@:@/option¬:¬'),
  ('@:@option STYLE=Color:#1F3A5F value="#1F3A5F"¬:¬Navy@:@/option¬:¬'),
  ('@:@option STYLE=Color:#2E86DE value="#2E86DE"¬:¬Sky blue@:@/option¬:¬'),
  ('@:@option STYLE=Color:#138D90 value="#138D90"¬:¬Teal@:@/option¬:¬'),
  ('@:@option STYLE=Color:#2E8B57 value="#2E8B57"¬:¬Green@:@/option¬:¬'),
  ('@:@option STYLE=Color:#6B8E23 value="#6B8E23"¬:¬Olive@:@/option¬:¬'),
  ('@:@option STYLE=Color:#D68910 value="#D68910"¬:¬Amber@:@/option¬:¬'),
  ('@:@option STYLE=Color:#CA6F1E value="#CA6F1E"¬:¬Orange@:@/option¬:¬'),
  ('@:@option STYLE=Color:#C0392B value="#C0392B"¬:¬Red@:@/option¬:¬'),
  ('@:@option STYLE=Color:#7D3C98 value="#7D3C98"¬:¬Purple@:@/option¬:¬'),
  ('@:@option STYLE=Color:#5D6D7E value="#5D6D7E"¬:¬Slate@:@/option¬:¬'),
  ('@:@option STYLE=Color:#808B96 value="#808B96"¬:¬Grey@:@/option¬:¬');

-- Item fields offered as lists (see the field types in 06_pages.sql).
INSERT INTO DropDownValues (SEATS) VALUES ('1'), ('2'), ('4'), ('6');
INSERT INTO DropDownValues (CLASS) VALUES ('SEP'), ('MEP'), ('TMG'), ('Glider'), ('Helicopter');
INSERT INTO DropDownValues (OXYGEN) VALUES ('Yes'), ('No');
INSERT INTO DropDownValues (GPS) VALUES ('Yes'), ('No');
INSERT INTO DropDownValues (IN_DUTY) VALUES ('Yes'), ('No');
