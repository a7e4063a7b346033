// Statements against the test server: create/insert/select/update/delete,
// NUL bytes, escaping, transactions and multi-statement results.
#include "MyServer.h"

namespace morka {
namespace {

using MyQuery = MyServerTest;

TEST_F(MyQuery, CreateInsertSelectUpdateDelete) {
    // Handle 1 is the connection SetUp opened, with the test's own database already selected.
    int h = 1;
    ASSERT_EQ(MY_QUERY(h, "CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(20), n BIGINT UNSIGNED)"), 0);
    EXPECT_EQ(MY_FIELD_COUNT(h), 0);
    // Result entries are numbered from 1, so 0 means no result was kept.
    EXPECT_EQ(MY_STORE_RESULT(h), 0) << "a statement without rows takes no result entry";
    ASSERT_EQ(MY_QUERY(h, "INSERT INTO t (name, n) VALUES ('a', 1), ('b', 18446744073709551615)"), 0);
    CDfp n;
    // The counting routines hand their count back through the CDfp argument and return -1 here,
    // where MY_QUERY returns 0.
    EXPECT_EQ(MY_AFFECTED_ROWS(n, h), -1);
    EXPECT_EQ(n, CDfp(2));
    ASSERT_EQ(MY_QUERY(h, "INSERT INTO t (name) VALUES ('c')"), 0);
    // The two-row insert took ids 1 and 2, so this row gets 3.
    EXPECT_EQ(MY_INSERT_ID(n, h), -1);
    EXPECT_EQ(n, CDfp(3));
    ASSERT_EQ(MY_QUERY(h, "UPDATE t SET name = 'B' WHERE id = 2"), 0);
    EXPECT_EQ(MY_AFFECTED_ROWS(n, h), -1);
    EXPECT_EQ(n, CDfp(1));
    // Rows 2 ('B', 2^64 - 1) and 3 ('c', NULL) remain, so the SELECT below yields two rows.
    ASSERT_EQ(MY_QUERY(h, "DELETE FROM t WHERE id = 1"), 0);

    ASSERT_EQ(MY_QUERY(h, "SELECT id, name, n FROM t ORDER BY id"), 0);
    EXPECT_EQ(MY_FIELD_COUNT(h), 3);
    int r = MY_STORE_RESULT(h);
    ASSERT_EQ(r, 1);
    EXPECT_EQ(MY_NUM_FIELDS(r), 3);
    // A stored result knows its row count before any fetch.
    EXPECT_EQ(MY_NUM_ROWS(n, r), -1);
    EXPECT_EQ(n, CDfp(2));
    CBString value;
    EXPECT_EQ(MY_GET_VALUE(value, r, 0), 0) << "no row fetched yet";
    ASSERT_EQ(MY_FETCH_ROW(r), -1);
    EXPECT_EQ(MY_GET_VALUE(value, r, 1), -1);
    EXPECT_EQ(value, "B");
    EXPECT_EQ(MY_GET_VALUE(value, r, 2), -1);
    // The unsigned maximum comes back exactly as text, untouched by the CDfp rounding.
    EXPECT_EQ(value, "18446744073709551615");
    // Past the last column, negative, and far out: each returns 0 and clears the value,
    // overwriting "stale".
    for (int iCol : {3, -1, 32767}) {
        SCOPED_TRACE(iCol);
        value = "stale";
        EXPECT_EQ(MY_GET_VALUE(value, r, iCol), 0);
        EXPECT_EQ(value, "");
    }
    ASSERT_EQ(MY_FETCH_ROW(r), -1);
    EXPECT_EQ(MY_GET_VALUE(value, r, 0), -1);
    EXPECT_EQ(value, "3");
    EXPECT_EQ(MY_FETCH_ROW(r), 0);
    value = "stale";
    EXPECT_EQ(MY_GET_VALUE(value, r, 0), 0) << "after the last row";
    EXPECT_EQ(value, "");
    EXPECT_EQ(MY_FREE_RESULT(r), -1);

    // A failing statement: its status, number and message; no result.
    EXPECT_NE(MY_QUERY(h, "SELECT * FROM no_such_table"), 0);
    // The server's error number for a missing table.
    EXPECT_EQ(MY_ERRNO(h), 1146);
    EXPECT_EQ(MY_STORE_RESULT(h), 0);
    EXPECT_EQ(MY_USE_RESULT(h), 0);
    // After an error the affected-row count is the unsigned -1, which reaches CDfp as 2^64 - 1.
    EXPECT_EQ(MY_AFFECTED_ROWS(n, h), -1);
    EXPECT_GT(n, CDfp(1e19)) << "2^64 - 1 after an error";
}

// Statements carry NUL bytes through: raw inside a quoted text, and as the
// escaped \0 that MY_REAL_ESCAPE_STRING makes.
TEST_F(MyQuery, NulBytesAndEscaping) {
    int h = 1;
    ASSERT_EQ(MY_QUERY(h, "CREATE TABLE t (id INT, v VARBINARY(20), s VARCHAR(20))"), 0);
    // The explicit length keeps the NUL between a and b; a plain C string would end at it.
    CBString raw(std::string("INSERT INTO t VALUES (1, 'a\0b', 'x')", 37));
    ASSERT_EQ(MY_QUERY(h, raw), 0);
    // Eight bytes: i, t, quote, s, NUL, backslash, double quote, z.
    CBString in(std::string("it's\0\\\"z", 8));
    CBString out;
    // Each of the quote, NUL, backslash and double quote gains one backslash: 8 + 4 = 12 bytes.
    EXPECT_EQ(MY_REAL_ESCAPE_STRING(h, out, in, 100), 12) << "the length is clamped to the input";
    EXPECT_EQ(out.str(), std::string("it\\'s\\0\\\\\\\"z"));
    ASSERT_EQ(MY_QUERY(h, "INSERT INTO t VALUES (2, '" + out + "', 'y')"), 0);
    // A limit of 2 escapes only "it".
    EXPECT_EQ(MY_REAL_ESCAPE_STRING(h, out, in, 2), 2);
    EXPECT_EQ(out, "it");
    // A negative limit escapes nothing and empties the output.
    EXPECT_EQ(MY_REAL_ESCAPE_STRING(h, out, in, -5), 0);
    EXPECT_EQ(out, "");

    // LENGTH counts bytes, so the escaped row must store its original 8 bytes.
    ASSERT_EQ(MY_QUERY(h, "SELECT v, LENGTH(v) FROM t ORDER BY id"), 0);
    int r = MY_STORE_RESULT(h);
    ASSERT_GT(r, 0);
    CBString value;
    ASSERT_EQ(MY_FETCH_ROW(r), -1);
    EXPECT_EQ(MY_GET_VALUE(value, r, 0), -1);
    EXPECT_EQ(value.str(), std::string("a\0b", 3));
    ASSERT_EQ(MY_FETCH_ROW(r), -1);
    EXPECT_EQ(MY_GET_VALUE(value, r, 0), -1);
    EXPECT_EQ(value.str(), in.str());
    MY_GET_VALUE(value, r, 1);
    EXPECT_EQ(value, "8");
}

TEST_F(MyQuery, TransactionRollbackAndCommit) {
    int h = 1;
    ASSERT_EQ(MY_QUERY(h, "CREATE TABLE t (id INT) ENGINE=InnoDB"), 0);
    // With autocommit off, the insert stays in an open transaction.
    ASSERT_EQ(MY_AUTOCOMMIT(h, 0), 0);
    ASSERT_EQ(MY_QUERY(h, "INSERT INTO t VALUES (1)"), 0);
    // A second connection sees only committed rows.
    int h2 = ConnectDb();
    ASSERT_GT(h2, 0);
    EXPECT_EQ(Scalar(h2, "SELECT COUNT(*) FROM t"), "0") << "not visible before the commit";
    EXPECT_EQ(MY_ROLLBACK(h), 0);
    EXPECT_EQ(Scalar(h, "SELECT COUNT(*) FROM t"), "0");
    ASSERT_EQ(MY_QUERY(h, "INSERT INTO t VALUES (2)"), 0);
    EXPECT_EQ(MY_COMMIT(h), 0);
    EXPECT_EQ(Scalar(h2, "SELECT COUNT(*) FROM t"), "1");
    // -1 as one byte is 255: autocommit on again.
    EXPECT_EQ(MY_AUTOCOMMIT(h, -1), 0);
    EXPECT_EQ(Scalar(h, "SELECT @@autocommit"), "1");
}

// The client flag CLIENT_MULTI_STATEMENTS is 65536: it reaches the library
// whole, not saturated to 16 bits.
TEST_F(MyQuery, MultiStatementResults) {
    // The flag travels as a double into the CDfp that MY_REAL_CONNECT takes.
    int h = ConnectDb(CLIENT_MULTI_STATEMENTS_FLAG);
    ASSERT_GT(h, 0);
    // Three statements: two make rows and DO makes none.
    ASSERT_EQ(MY_QUERY(h, "SELECT 1; SELECT 2, 3; DO 0"), 0);
    int r1 = MY_STORE_RESULT(h);
    ASSERT_GT(r1, 0);
    EXPECT_EQ(MY_NUM_FIELDS(r1), 1);
    EXPECT_EQ(MY_MORE_RESULTS(h), 1);
    EXPECT_EQ(MY_NEXT_RESULT(h), 0);
    int r2 = MY_STORE_RESULT(h);
    ASSERT_GT(r2, 0);
    EXPECT_EQ(MY_NUM_FIELDS(r2), 2);
    CBString value;
    ASSERT_EQ(MY_FETCH_ROW(r2), -1);
    MY_GET_VALUE(value, r2, 1);
    EXPECT_EQ(value, "3");
    EXPECT_EQ(MY_NEXT_RESULT(h), 0);
    EXPECT_EQ(MY_STORE_RESULT(h), 0) << "DO makes no rows";
    EXPECT_EQ(MY_MORE_RESULTS(h), 0);
    EXPECT_EQ(MY_NEXT_RESULT(h), -1);

    // Without the flag the server refuses several statements.
    EXPECT_NE(MY_QUERY(1, "SELECT 1; SELECT 2"), 0);
    // The server's parse error: without multi-statements the text after the first statement is a
    // syntax error.
    EXPECT_EQ(MY_ERRNO(1), 1064);
    // Switched on for the session instead.
    EXPECT_EQ(MY_SET_SERVER_OPTION(1, 0), 0);
    EXPECT_EQ(MY_QUERY(1, "SELECT 1; SELECT 2"), 0);
    EXPECT_EQ(MY_MORE_RESULTS(1), 1);
}

}  // namespace
}  // namespace morka
