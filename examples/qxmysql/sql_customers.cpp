// sql_customers: the MY_ routines against a MariaDB or MySQL server, as the
// compiler would emit it from
//
//   10 P = VAL(CMDARG$(1)): IF P > 32767 THEN P = P - 65536   ! ports above 32767 as 16 bits
//      PORT% = P: U$ = CMDARG$(2): P$ = CMDARG$(3)
//   20 DB% = MY_INIT(0)
//   30 IF MY_REAL_CONNECT(DB%, "127.0.0.1", U$, P$, "", PORT%, "", 0) = 0 THEN
//        CALL MY_ERROR(E$, DB%): PRINT "Cannot connect:"; E$: STOP
//   40 CALL MY_QUERY(DB%, "CREATE DATABASE IF NOT EXISTS velbra_demo")
//      CALL MY_SELECT_DB(DB%, "velbra_demo")
//      CALL MY_QUERY(DB%, "DROP TABLE IF EXISTS customers")
//      CALL MY_QUERY(DB%, "CREATE TABLE customers (id INT AUTO_INCREMENT PRIMARY KEY,
//                          name VARCHAR(40), balance DECIMAL(12,2))")
//   50 FOR I = 1 TO 4
//        CALL MY_REAL_ESCAPE_STRING(DB%, E$, N$(I), LEN(N$(I)))
//        CALL MY_QUERY(DB%, "INSERT INTO customers (name, balance) VALUES ('" + E$ + "', " + STR$(B(I)) + ")")
//      NEXT I
//   60 CALL MY_QUERY(DB%, "SELECT id, name, balance FROM customers ORDER BY name")
//      R% = MY_STORE_RESULT(DB%): CALL MY_NUM_ROWS(N, R%): PRINT N; "customers (stored result)"
//   70 WHILE MY_FETCH_ROW(R%)
//        CALL MY_GET_VALUE(I$, R%, 0): CALL MY_GET_VALUE(N$, R%, 1): CALL MY_GET_VALUE(B$, R%, 2)
//        PRINT USING "###  'LLLLLLLLLLLLLLLLLLLLLL  ##,###.##-", VAL(I$), N$, VAL(B$)
//      WEND: CALL MY_FREE_RESULT(R%)
//   80 CALL MY_QUERY(DB%, "SELECT name, balance FROM customers WHERE balance > 0 ORDER BY balance DESC")
//      R% = MY_USE_RESULT(DB%): PRINT "in credit (used result)"
//      WHILE MY_FETCH_ROW(R%) ... PRINT USING "     'LLLLLLLLLLLLLLLLLLLLLL  ##,###.##-", N$, VAL(B$) ... WEND
//   90 CALL MY_FREE_RESULT(R%): CALL MY_QUERY(DB%, "DROP DATABASE velbra_demo"): CALL MY_CLOSE(DB%)
//
// The names hold quotes and a backslash, which MY_REAL_ESCAPE_STRING makes
// safe inside the statement.
#include <qxmysql.h>
#include <velbra.h>

using namespace morka;

namespace {

CBString N[5] = {"", "O'Brien & Sons", "Baumann \"Bau\" AG", "Back\\slash Ltd", "Zeller GmbH"};
CDfp B[5] = {0, CDfp(1250.5), CDfp(-80), CDfp(0), CDfp(310.25)};

// A statement that must succeed: its error ends the program.
void s_Query(int db, CBString const& sql) {
    if (MY_QUERY(db, sql) == 0) return;
    CBString sError;
    MY_ERROR(sError, db);
    Print("zsp", "SQL error: ", &sError, 2);
    b_Terminate(1);
}

}  // namespace

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    Error.pszFile = "sql_customers.bas";
    Error.pszProc = "main";
    CBString sArg = Cmdarg(1);
    CDfp P(Val(sArg));
    if (P > CDfp(32767)) P -= CDfp(65536);
    CInt16 port(P);
    CBString sUser = Cmdarg(2), sPassword = Cmdarg(3), sEscaped, sId, sName, sBalance, sError;

    Error.iLine = 20;
    int db = MY_INIT(0);
    Error.iLine = 30;
    CDfp flags(0);
    if (MY_REAL_CONNECT(db, "127.0.0.1", sUser, sPassword, "", port, "", flags) == 0) {
        MY_ERROR(sError, db);
        Print("zsp", "Cannot connect: ", &sError, 2);
        b_Terminate(2);
    }
    Error.iLine = 40;
    s_Query(db, "CREATE DATABASE IF NOT EXISTS velbra_demo");
    MY_SELECT_DB(db, "velbra_demo");
    s_Query(db, "DROP TABLE IF EXISTS customers");
    s_Query(db, "CREATE TABLE customers (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40), balance DECIMAL(12,2))");
    Error.iLine = 50;
    for (int i = 1; i <= 4; ++i) {
        MY_REAL_ESCAPE_STRING(db, sEscaped, N[i], N[i].length());
        s_Query(db, "INSERT INTO customers (name, balance) VALUES ('" + sEscaped + "', " + Str(B[i].Value()) + ")");
    }

    Error.iLine = 60;
    s_Query(db, "SELECT id, name, balance FROM customers ORDER BY name");
    int r = MY_STORE_RESULT(db);
    CDfp nRows;
    MY_NUM_ROWS(nRows, r);
    Print("dzp", nRows.Value(), "customers (stored result)", 2);
    Error.iLine = 70;
    while (MY_FETCH_ROW(r)) {
        MY_GET_VALUE(sId, r, 0);
        MY_GET_VALUE(sName, r, 1);
        MY_GET_VALUE(sBalance, r, 2);
        PrintUsing("###  'LLLLLLLLLLLLLLLLLLLLLL  ##,###.##-", "dsdp", Val(sId), &sName, Val(sBalance), 2);
    }
    MY_FREE_RESULT(r);

    Error.iLine = 80;
    s_Query(db, "SELECT name, balance FROM customers WHERE balance > 0 ORDER BY balance DESC");
    r = MY_USE_RESULT(db);
    Print("zp", "in credit (used result)", 2);
    while (MY_FETCH_ROW(r)) {
        MY_GET_VALUE(sName, r, 0);
        MY_GET_VALUE(sBalance, r, 1);
        PrintUsing("     'LLLLLLLLLLLLLLLLLLLLLL  ##,###.##-", "sdp", &sName, Val(sBalance), 2);
    }
    Error.iLine = 90;
    MY_FREE_RESULT(r);
    s_Query(db, "DROP DATABASE velbra_demo");
    MY_CLOSE(db);
    b_Terminate(0);
}
