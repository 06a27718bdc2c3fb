-- seed/sql/06_pages.sql: the rows of Pages. Marks "_Eng" ... "_Esp" hold each page's explanation
-- for the text editor (filled from seed/pages/<Lang>.txt); marks "2" ... "200" the field type of
-- text row n of the item forms ("T" text input, "D" list of the same-named DropDownValues
-- column); "MaxTime", "MinTime", "MaxNrRes" name, in column item_add, the Aircrafts column that
-- holds an item's longest and shortest reservation in hours and its largest number of
-- reservations (empty: no such limit).

INSERT INTO Pages (Id, Mark) VALUES (1, '_Eng'), (2, '_Ger'), (3, '_Fra'), (4, '_Ita'), (5, '_Esp');

WITH RECURSIVE mark_number(n) AS (SELECT 2 UNION ALL SELECT n + 1 FROM mark_number WHERE n < 200)
INSERT INTO Pages (Id, Mark) SELECT n + 4, CAST(n AS TEXT) FROM mark_number;

INSERT INTO Pages (Id, Mark, item_add) VALUES (205, 'MaxTime', ''), (206, 'MinTime', ''), (207, 'MaxNrRes', '');

-- Item form rows: 2 Immatriculation, 3 Sign, 4 Type, 5 Seats, 6 Class, 7 Oxygen, 8 GPS,
-- 9 Engine, 10 Insurance, 11 In_Duty, 13 ... 17 Misc_1 ... Misc_5. Both item forms share them.
UPDATE Pages SET item_add = 'T', item_edit = 'T' WHERE Mark IN ('2', '3', '4', '9', '10', '13', '14', '15', '16', '17');
UPDATE Pages SET item_add = 'D', item_edit = 'D' WHERE Mark IN ('5', '6', '7', '8', '11');
