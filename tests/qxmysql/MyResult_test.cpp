// Results against the test server: stored and used results, NULL columns,
// the 20-entry limit, MY_CLOSE with a used result open, row and field seeks,
// field descriptions and the listings.
#include "MyServer.h"

namespace morka {
namespace {

class MyResult : public MyServerTest {
protected:
    void SetUp() override {
        MyServerTest::SetUp();
        ASSERT_EQ(MY_QUERY(1, "CREATE TABLE customers (id INT, name VARCHAR(20), note VARCHAR(20))"), 0);
        ASSERT_EQ(MY_QUERY(1, "INSERT INTO customers VALUES (1, 'Ann', NULL), (2, 'Bob', ''), (3, 'Cy', 'c')"), 0);
    }
    // The first column of every remaining row of result r.
    std::string Ids(int r) {
        std::string s;
        CBString value;
        while (MY_FETCH_ROW(r) == -1) {
            MY_GET_VALUE(value, r, 0);
            s += value.str();
        }
        return s;
    }
};

TEST_F(MyResult, StoredAndUsedResults) {
    int h = 1;
    ASSERT_EQ(MY_QUERY(h, "SELECT id FROM customers ORDER BY id"), 0);
    int rStored = MY_STORE_RESULT(h);
    ASSERT_EQ(rStored, 1);
    EXPECT_EQ(CALL_RETURN_VALUE, 1);
    EXPECT_EQ(Ids(rStored), "123");

    ASSERT_EQ(MY_QUERY(h, "SELECT id FROM customers ORDER BY id"), 0);
    CALL_RETURN_VALUE = 55;
    int rUsed = MY_USE_RESULT(h);
    ASSERT_EQ(rUsed, 2);
    EXPECT_EQ(CALL_RETURN_VALUE, 55) << "MY_USE_RESULT keeps the status on success";
    CDfp n;
    MY_NUM_ROWS(n, rUsed);
    EXPECT_EQ(n, CDfp(0)) << "a used result counts the rows fetched so far";
    EXPECT_EQ(Ids(rUsed), "123");
    MY_NUM_ROWS(n, rUsed);
    EXPECT_EQ(n, CDfp(3));
    EXPECT_EQ(MY_FREE_RESULT(rUsed), -1);
    EXPECT_EQ(MY_FREE_RESULT(rUsed), 0) << "freed twice";
    EXPECT_EQ(MY_FETCH_ROW(rUsed), 0);

    // The stored result is read again from the top, and from a told offset.
    CDfp row0(0);
    EXPECT_EQ(MY_DATA_SEEK(rStored, row0), -1);
    ASSERT_EQ(MY_FETCH_ROW(rStored), -1);
    CDfp offset, previous;
    EXPECT_EQ(MY_ROW_TELL(offset, rStored), -1);
    EXPECT_EQ(Ids(rStored), "23");
    EXPECT_EQ(MY_ROW_SEEK(previous, rStored, offset), -1);
    EXPECT_EQ(Ids(rStored), "23");
    // An offset this result never gave is refused and nothing moves.
    CDfp made(12345678);
    EXPECT_EQ(MY_ROW_SEEK(previous, rStored, made), 0);
    EXPECT_EQ(previous, CDfp(0));
    EXPECT_EQ(MY_ROW_SEEK(previous, rStored, offset + CDfp(8)), 0);
    CDfp row2(2);
    MY_DATA_SEEK(rStored, row2);
    EXPECT_EQ(Ids(rStored), "3");
}

TEST_F(MyResult, NullColumnsDifferFromEmptyText) {
    ASSERT_EQ(MY_QUERY(1, "SELECT note FROM customers ORDER BY id"), 0);
    int r = MY_STORE_RESULT(1);
    ASSERT_GT(r, 0);
    CBString value("stale");
    ASSERT_EQ(MY_FETCH_ROW(r), -1);
    EXPECT_EQ(MY_GET_VALUE(value, r, 0), 0) << "NULL";
    EXPECT_EQ(value, "");
    ASSERT_EQ(MY_FETCH_ROW(r), -1);
    EXPECT_EQ(MY_GET_VALUE(value, r, 0), -1) << "empty text";
    EXPECT_EQ(value, "");
    ASSERT_EQ(MY_FETCH_ROW(r), -1);
    EXPECT_EQ(MY_GET_VALUE(value, r, 0), -1);
    EXPECT_EQ(value, "c");
}

// Twenty results at most; the 21st is refused and freed: a used one is read
// off so that the connection serves the next statement. A reused entry
// starts without a row.
TEST_F(MyResult, TwentyFirstResultRefused) {
    for (int r = 1; r <= 20; ++r) {
        ASSERT_EQ(MY_QUERY(1, "SELECT id FROM customers"), 0);
        ASSERT_EQ(MY_STORE_RESULT(1), r);
        ASSERT_EQ(MY_FETCH_ROW(r), -1);
    }
    ASSERT_EQ(MY_QUERY(1, "SELECT id FROM customers"), 0);
    EXPECT_EQ(MY_STORE_RESULT(1), 0);
    ASSERT_EQ(MY_QUERY(1, "SELECT id FROM customers"), 0);
    EXPECT_EQ(MY_USE_RESULT(1), 0);
    EXPECT_EQ(MY_LIST_DBS(1, ""), 0);
    EXPECT_EQ(MY_QUERY(1, "SELECT 7"), 0) << "the connection is in step";
    EXPECT_EQ(MY_STORE_RESULT(1), 0);

    EXPECT_EQ(MY_FREE_RESULT(5), -1);
    ASSERT_EQ(MY_QUERY(1, "SELECT id FROM customers"), 0);
    ASSERT_EQ(MY_STORE_RESULT(1), 5);
    CBString value("stale");
    EXPECT_EQ(MY_GET_VALUE(value, 5, 0), 0) << "the reused entry has no row yet";
    EXPECT_EQ(value, "");
}

// MY_CLOSE frees the connection's used results; its stored ones stay.
TEST_F(MyResult, CloseWithUsedResultOpen) {
    int h = ConnectDb();
    ASSERT_EQ(h, 2);
    ASSERT_EQ(MY_QUERY(h, "SELECT id FROM customers ORDER BY id"), 0);
    int rStored = MY_STORE_RESULT(h);
    ASSERT_EQ(MY_QUERY(h, "SELECT id FROM customers ORDER BY id"), 0);
    int rUsed = MY_USE_RESULT(h);
    ASSERT_GT(rUsed, 0);
    ASSERT_EQ(MY_FETCH_ROW(rUsed), -1);
    EXPECT_EQ(MY_CLOSE(h), -1);
    CBString value("stale");
    EXPECT_EQ(MY_GET_VALUE(value, rUsed, 0), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(MY_FETCH_ROW(rUsed), 0);
    EXPECT_EQ(MY_FREE_RESULT(rUsed), 0);
    EXPECT_EQ(Ids(rStored), "123");
    EXPECT_EQ(MY_FREE_RESULT(rStored), -1);
}

TEST_F(MyResult, FieldDescriptions) {
    ASSERT_EQ(MY_QUERY(1, "SELECT id, name AS who FROM customers c"), 0);
    int r = MY_STORE_RESULT(1);
    ASSERT_GT(r, 0);
    CBString name, org_name, table, org_table, db, catalog, def;
    CDfp length, max_length;
    CInt16 type;
    ASSERT_EQ(MY_FETCH_FIELD(name, org_name, table, org_table, db, catalog, def, length, max_length, type, r), -1);
    EXPECT_EQ(name, "id");
    EXPECT_EQ(table, "c");
    EXPECT_EQ(org_table, "customers");
    EXPECT_EQ(db.str(), m_sDb);
    EXPECT_EQ(catalog, "def");
    EXPECT_EQ(static_cast<int>(type), 3);  // MYSQL_TYPE_LONG
    EXPECT_EQ(MY_FIELD_TELL(r), 1);
    ASSERT_EQ(MY_FETCH_FIELD(name, org_name, table, org_table, db, catalog, def, length, max_length, type, r), -1);
    EXPECT_EQ(name, "who");
    EXPECT_EQ(org_name, "name");
    EXPECT_EQ(length, CDfp(80)) << "20 characters of 4 bytes";
    EXPECT_EQ(MY_FETCH_FIELD(name, org_name, table, org_table, db, catalog, def, length, max_length, type, r), 0);
    EXPECT_EQ(name, "");
    EXPECT_EQ(length, CDfp(0));

    EXPECT_EQ(MY_FIELD_SEEK(r, 0), 2);
    EXPECT_EQ(MY_FIELD_SEEK(r, 2), -1) << "past the last field";
    EXPECT_EQ(MY_FIELD_SEEK(r, -1), -1);
    ASSERT_EQ(MY_FETCH_FIELD_DIRECT(name, org_name, table, org_table, db, catalog, def, length, max_length, type,
                                    r, 1), -1);
    EXPECT_EQ(org_name, "name");
    for (int iField : {2, -1, 300}) {
        SCOPED_TRACE(iField);
        EXPECT_EQ(MY_FETCH_FIELD_DIRECT(name, org_name, table, org_table, db, catalog, def, length, max_length,
                                        type, r, iField), 0);
        EXPECT_EQ(org_name, "");
    }

    EXPECT_EQ(MY_FIELDNR(r, "CUSTOMERS", "NAME"), 1) << "org_table and org_name, case ignored";
    EXPECT_EQ(MY_FIELDNR(r, "c", "Who"), 1);
    EXPECT_EQ(MY_FIELDNR(r, "c", "id"), 0);
    EXPECT_EQ(MY_FIELDNR(r, "other", "id"), -1);
    EXPECT_EQ(MY_FIELDNR(21, "c", "id"), -1);
}

TEST_F(MyResult, Listings) {
    int r = MY_LIST_TABLES(1, "");
    ASSERT_GT(r, 0);
    CBString value;
    ASSERT_EQ(MY_FETCH_ROW(r), -1);
    MY_GET_VALUE(value, r, 0);
    EXPECT_EQ(value, "customers");
    // The pattern is a LIKE pattern inside a quoted text: a quote in it is
    // text, not the end of the statement's text.
    int rNone = MY_LIST_DBS(1, "v_'x");
    ASSERT_GT(rNone, 0);
    EXPECT_EQ(MY_FETCH_ROW(rNone), 0);
    int rDbs = MY_LIST_DBS(1, m_sDb.c_str());
    ASSERT_GT(rDbs, 0);
    ASSERT_EQ(MY_FETCH_ROW(rDbs), -1);
    int rFields = MY_LIST_FIELDS(1, "customers", "n%");
    ASSERT_GT(rFields, 0);
    EXPECT_EQ(MY_NUM_FIELDS(rFields), 2);
    EXPECT_EQ(MY_FIELDNR(rFields, "customers", "note"), 1);
}

}  // namespace
}  // namespace morka
