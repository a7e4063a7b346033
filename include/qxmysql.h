// qxmysql.h: the MY_ routines, which give BASIC programs the MySQL client API
// (libqxmysql_ieee / libqxmysql_bcd on the MariaDB client library). Build a
// program with
//   g++ prog.cpp $(pkg-config --cflags --libs qxmysql-ieee)
// (qxmysql-bcd for the decimal flavour).
//
// Handles. Programs see only handle numbers 1..20 (taken as 16-bit values):
// connection handles from MY_INIT, result handles from MY_STORE_RESULT,
// MY_USE_RESULT and MY_LIST_*; the two numberings are independent and a new
// handle takes the lowest free number.
//
// Status. Every routine stores its status in CALL_RETURN_VALUE and returns
// it (MY_INIT and MY_USE_RESULT leave CALL_RETURN_VALUE alone when they
// succeed). A routine given an invalid handle (out of range, closed or
// freed) calls nothing, clears its outputs ("" and 0) and answers 0, except
// the routines whose success is 0 (MY_CHANGE_USER, MY_SELECT_DB, MY_QUERY,
// MY_OPTIONS, MY_SET_SERVER_OPTION, MY_AUTOCOMMIT, MY_COMMIT, MY_ROLLBACK,
// MY_PING, MY_REFRESH, MY_RELOAD, MY_NEXT_RESULT): they answer 1, the client
// library's own failure value. Routines that pass an API result through
// return it unchanged. Nothing is raised except error 12 (out of memory),
// which goes to the error handler; the routine then answers 12.
//
// Counts and offsets (rows, ids, lengths, client flags) travel in CDfp as
// unsigned 64-bit values: negative values read as 0, values of 2^64 and
// above as 2^64 - 1; a double or a decimal64 holds up to 2^53 or 10^16
// exactly and rounds above.
//
// Text. By default a connection speaks UTF-8 (character set utf8mb4): text
// sent is converted from the system set, text received (values of
// non-binary columns, field descriptions, error texts) converted back;
// binary columns (BINARY, VARBINARY, BLOB) come as their bytes. With the
// setting b_mytext=raw (or a system set other than 256 and 512) a connection
// passes every byte unchanged over latin1, for databases that hold
// system-set bytes. MY_OPTIONS with option 7 (MYSQL_SET_CHARSET_NAME) picks
// the mode too: utf8, utf8mb3 or utf8mb4 converts, any other set passes bytes.
#pragma once

#include <morka/CBString.h>
#include <velbra/NumClasses.h>
#include <velbra/Startup.h>

namespace morka {

// ---- Connections (h: a connection handle)

// mysql_server_init(0, NULL, NULL) / mysql_server_end(); status 0.
int MY_LIBRARY_INIT();
int MY_LIBRARY_END();
// A new connection object in the lowest free entry: its handle (1..20),
// CALL_RETURN_VALUE unchanged; 0 (stored) when all 20 are taken or the
// library has no memory. The connection starts in the default text mode.
int MY_INIT(CInt16 ignored);
// Connects to host (127.0.0.1 for TCP; "localhost" means the default
// socket) as user with password, database db (may be ""), on port (its 16
// bits taken unsigned, 0 the default port) with the client flags (a count).
// socket is not used. h on success, else 0 (MY_ERRNO and MY_ERROR tell).
int MY_REAL_CONNECT(CInt16 h, CBString host, CBString user, CBString password, CBString db, CInt16 port,
                    CBString socket, CDfp& flags);
// Closes the connection; its used results (MY_USE_RESULT) are freed and
// their handles become invalid, its stored results stay. -1.
int MY_CLOSE(CInt16 h);
// mysql_change_user / mysql_select_db: 0 on success.
int MY_CHANGE_USER(CInt16 h, CBString user, CBString password, CBString db);
int MY_SELECT_DB(CInt16 h, CBString db);
// Runs the statement sql, all of its bytes (NUL bytes included); 0 on success.
int MY_QUERY(CInt16 h, CBString sql);
// mysql_options with the value text converted for the option: a number for
// the options that take an unsigned integer or a boolean ("0", "1", ...),
// nothing for those that take none, the text for the others. An option
// unknown here, or a value that is no number where one is needed: 1.
int MY_OPTIONS(CInt16 h, CInt16 option, CBString value);
// mysql_set_server_option (0 multi-statements on, 1 off); 0 on success.
int MY_SET_SERVER_OPTION(CInt16 h, CInt16 option);
// mysql_autocommit with mode as one byte (non-zero: on); 0 on success.
int MY_AUTOCOMMIT(CInt16 h, CInt16 mode);
int MY_COMMIT(CInt16 h);
int MY_ROLLBACK(CInt16 h);
int MY_PING(CInt16 h);
// mysql_refresh(options, its 16 bits unsigned) / mysql_refresh(1).
int MY_REFRESH(CInt16 h, CInt16 options);
int MY_RELOAD(CInt16 h);
// 1 when another result of a multi-statement waits, else 0.
int MY_MORE_RESULTS(CInt16 h);
// Moves to the next result: 0 there is one, -1 there is none, >0 an error.
int MY_NEXT_RESULT(CInt16 h);
// The number of the last error (0 none).
int MY_ERRNO(CInt16 h);
// text = the last error's message / SQLSTATE / the server's status line; -1.
int MY_ERROR(CBString& text, CInt16 h);
int MY_SQLSTATE(CBString& text, CInt16 h);
int MY_STAT(CBString& text, CInt16 h);
// The column count of the last statement (0: it made no rows) / its warnings.
int MY_FIELD_COUNT(CInt16 h);
int MY_WARNING_COUNT(CInt16 h);
// n = rows changed by the last statement (2^64 - 1 after an error) / the
// last AUTO_INCREMENT value; -1.
int MY_AFFECTED_ROWS(CDfp& n, CInt16 h);
int MY_INSERT_ID(CDfp& id, CInt16 h);
// out = the first length bytes of in (length clamped to 0..length of in)
// escaped for a quoted SQL text of the connection; status = the length of
// out, -1 when the library refuses.
int MY_REAL_ESCAPE_STRING(CInt16 h, CBString& out, CBString in, CInt16 length);

// ---- Results (r: a result handle)

// The rows of the last statement kept by the client (STORE) or read from
// the server as they are fetched (USE; the connection serves nothing else
// until they are read or the result is freed), and the listings of
// databases, tables and fields (wild: a LIKE pattern, "" all). The new
// result handle, or 0 when the statement made no rows, failed, or all 20
// result entries are taken (that result is freed). MY_USE_RESULT leaves
// CALL_RETURN_VALUE alone when it succeeds.
int MY_STORE_RESULT(CInt16 h);
int MY_USE_RESULT(CInt16 h);
int MY_LIST_DBS(CInt16 h, CBString wild);
int MY_LIST_TABLES(CInt16 h, CBString wild);
int MY_LIST_FIELDS(CInt16 h, CBString table, CBString wild);
// Frees the result; -1.
int MY_FREE_RESULT(CInt16 r);
// n = the rows of a stored result (of a used one: those fetched so far); -1.
int MY_NUM_ROWS(CDfp& n, CInt16 r);
int MY_NUM_FIELDS(CInt16 r);
// The next fetch reads row number row (from 0) of a stored result; -1.
int MY_DATA_SEEK(CInt16 r, CDfp& row);
// offset = the current row offset of the result; -1.
int MY_ROW_TELL(CDfp& offset, CInt16 r);
// Moves to offset, one that MY_ROW_TELL or MY_ROW_SEEK gave for this
// result; previous = the offset before. -1; 0 (previous 0, nothing moved)
// for any other offset.
int MY_ROW_SEEK(CDfp& previous, CInt16 r, CDfp offset);
// Field cursor: MY_FIELD_SEEK sets it to field (0..fields - 1) and returns
// the previous one, -1 for a field outside; MY_FIELD_TELL returns it.
int MY_FIELD_SEEK(CInt16 r, CInt16 field);
int MY_FIELD_TELL(CInt16 r);
// Fetches the next row: -1 when a row came, 0 at the end (or on an error).
int MY_FETCH_ROW(CInt16 r);
// value = column (0..fields - 1) of the last fetched row, all of its bytes;
// -1. 0 with value "" when no row is there, the column is outside or the
// column is NULL (an empty text gives -1).
int MY_GET_VALUE(CBString& value, CInt16 r, CInt16 column);
// The next field's description / that of field (0..fields - 1): name,
// org_name, table, org_table, db, catalog, default, length, max_length and
// type; -1, or 0 with every output cleared when there is none.
int MY_FETCH_FIELD(CBString& name, CBString& org_name, CBString& table, CBString& org_table, CBString& db,
                   CBString& catalog, CBString& def, CDfp& length, CDfp& max_length, CInt16& type, CInt16 r);
int MY_FETCH_FIELD_DIRECT(CBString& name, CBString& org_name, CBString& table, CBString& org_table, CBString& db,
                          CBString& catalog, CBString& def, CDfp& length, CDfp& max_length, CInt16& type,
                          CInt16 r, CInt16 field);
// The 0-based number of the first field whose table or org_table is table
// and whose name or org_name is field (case ignored); -1 when none.
int MY_FIELDNR(CInt16 r, CBString table, CBString field);

}  // namespace morka
