-- The demo database: one table with the column the tool shows.
CREATE TABLE zorud21 (
  ID INTEGER PRIMARY KEY,
  ISSUE_DATA VARCHAR(200)
);
INSERT INTO zorud21 (ID, ISSUE_DATA) VALUES (1, 'Issue 1: demo database connected, first row read');
INSERT INTO zorud21 (ID, ISSUE_DATA) VALUES (2, 'Issue 2: never shown, only the first row is read');
