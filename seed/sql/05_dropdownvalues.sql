-- seed/sql/05_dropdownvalues.sql: the 20 box definitions and the initial values of the
-- configurable lists. A box name is "<menu caption>¬<field name>" per language, as the text store
-- writes it when the texts of the menu or of the form with the field are saved: the upper caption
-- of the menu entry that adds such rows (Menu text 18, 10, 6; 16 for the groups; "Mail") and the
-- field's label on that form; an item field's box names its field only while the field is a list
-- (type "D" in 06_pages.sql), so the value list editor leaves the text fields' boxes out. The
-- box's values stand in its value column (DropDownBoxColumn), one value per row; DropDownBoxTable
-- lists the tables whose column of the same name holds the box's values (renames are carried into
-- them).
-- Values are in the stored form: "@:@" for "<", "¬:¬" for ">", "#:#" for an apostrophe.

INSERT INTO DropDownValues (
  DropDownBoxId, DropDownBoxColumn, DropDownBoxTable, DropDownBoxNotes,
  DropDownBoxName_Eng, DropDownBoxName_Ger, DropDownBoxName_Fra, DropDownBoxName_Ita, DropDownBoxName_Esp
) VALUES
  (1, 'SIGN', 'Aircrafts, Reservations', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬'),
  (2, 'TYPE', 'Aircrafts', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬'),
  (3, 'SEATS', 'Aircrafts', '', 'New¬Seats:', 'Neues¬Sitze:', 'Nouvel¬Places :', 'Nuovo¬Posti:', 'Nueva¬Plazas:'),
  (4, 'CLASS', 'Aircrafts', '', 'New¬Class:', 'Neues¬Klasse:', 'Nouvel¬Classe :', 'Nuovo¬Classe:', 'Nueva¬Clase:'),
  (5, 'OXYGEN', 'Aircrafts', '', 'New¬Oxygen:', 'Neues¬Sauerstoff:', 'Nouvel¬Oxygène :', 'Nuovo¬Ossigeno:', 'Nueva¬Oxígeno:'),
  (6, 'GPS', 'Aircrafts', '', 'New¬GPS:', 'Neues¬GPS:', 'Nouvel¬GPS :', 'Nuovo¬GPS:', 'Nueva¬GPS:'),
  (7, 'ENGINE', 'Aircrafts', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬'),
  (8, 'Insurance', 'Aircrafts', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬'),
  (9, 'IN_DUTY', 'Aircrafts', '', 'New¬In service:', 'Neues¬Im Einsatz:', 'Nouvel¬En service :', 'Nuovo¬In servizio:', 'Nueva¬En servicio:'),
  (10, 'TITLE', 'Users', '', 'New¬Title:', 'Neues¬Anrede:', 'Nouveau¬Civilité :', 'Nuovo¬Titolo:', 'Nuevo¬Tratamiento:'),
  (11, 'STATUS', 'Users', '', 'New¬Status:', 'Neues¬Status:', 'Nouveau¬Statut :', 'Nuovo¬Stato:', 'Nuevo¬Estado:'),
  (12, 'UserGroup', 'Users, Group_Rights', '', 'Groups¬Group', 'Gruppen¬Gruppe', 'Groupes¬Groupe', 'Gruppi¬Gruppo', 'Grupos¬Grupo'),
  (13, 'SMTPAuthMethod', 'Mail_Configuration', '', 'Mail¬Authentication method', 'Mail¬Authentifizierung', 'Mail¬Méthode d#:#authentification', 'Mail¬Metodo di autenticazione', 'Mail¬Método de autenticación'),
  (14, 'Color', 'Events', '', 'New¬Colour on the calendar:', 'Neues¬Farbe im Kalender:', 'Nouvel¬Couleur dans le calendrier :', 'Nuovo¬Colore nel calendario:', 'Nuevo¬Color en el calendario:'),
  (15, 'Immatriculation', 'Aircrafts', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬'),
  (16, 'Misc_1', 'Aircrafts', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬'),
  (17, 'Misc_2', 'Aircrafts', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬'),
  (18, 'Misc_3', 'Aircrafts', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬'),
  (19, 'Misc_4', 'Aircrafts', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬'),
  (20, 'Misc_5', 'Aircrafts', '', 'New¬', 'Neues¬', 'Nouvel¬', 'Nuovo¬', 'Nueva¬');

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
