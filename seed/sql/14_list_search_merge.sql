-- seed/sql/14_list_search_merge.sql: the reservation list's search index merged into one segment.
-- The search index keeps what each write adds as a segment of its own until it merges them, and a
-- search looks up each of its pieces in every segment, one statement each. Merging them all into
-- one when serve opens the database makes the first search after it a few look-ups however the
-- rows were written (an index already merged is left as it is). Safe to run again: serve runs this
-- file on every database it opens, after filling a search index it has just made.

INSERT INTO Reservations_Search (Reservations_Search) VALUES ('optimize');
