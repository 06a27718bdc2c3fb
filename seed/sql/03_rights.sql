-- seed/sql/03_rights.sql: the two user groups. "Administrator" holds every right on every menu
-- item; "Member", the standard group, may book (1), see the reservation, event, member and
-- aircraft lists with other members' rows (2, 4, 6, 9), see the calendar and book from it (16)
-- and open help and language choice (14, 15). Members change and delete their own rows, which
-- needs no letter.

INSERT INTO Group_Rights (
  UserGroup, Menuitem1, Menuitem2, Menuitem3, Menuitem4, Menuitem5, Menuitem6, Menuitem7,
  Menuitem8, Menuitem9, Menuitem10, Menuitem11, Menuitem12, Menuitem13, Menuitem14, Menuitem15,
  Menuitem16, StandardGroup, UserGroupNotes, Update_Date
) VALUES
  ('Administrator', 'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD',
   'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD', 'VSIUD', 0,
   'Administrators: every right on every menu item.', NULL),
  ('Member', 'VI', 'VS', '', 'VS', '', 'VS', '', '', 'VS', '', '', '', '', 'V', 'V', 'VSI', 1,
   'Club members: book, see the calendar and the lists, change their own reservations.', NULL);
