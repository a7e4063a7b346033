// orders: a small customer file, as the compiler would emit it from
//
//   10 ON ERROR GOTO 900
//   15 ERASE "customers.dat"                             ! from an earlier run (error 30: none)
//   20 CREATE "customers.dat" KEYED 64, 6                ! 64-byte records, 6-byte keys
//   30 OPEN #1, "customers.dat" KEYED UPDATE
//   40 FOR I = 1 TO 4: WRITE KEY #1, K$(I), N$(I), B(I): NEXT I
//   50 READ KEY #1, "C00002", N$, B: WRITE KEY #1, "C00002", N$, B + 100   ! an update
//   60 OPEN #2, "customers.exp" OUTPUT                   ! a sequential export
//   70 READ TOP #1, K$, N$, B
//   80 PRINT K$; "  "; N$; TAB(30); B: WRITE #2, K$, N$, B
//   90 READ NEXT #1, K$, N$, B: GOTO 80                  ! error 65 at the end
//  100 CLOSE #2: OPEN #2, "customers.exp" INPUT
//  110 IF EOF(2) THEN 130
//  120 READ #2, K$, N$, B: T = T + B: C% = C% + 1: GOTO 110
//  130 PRINT C%; "records read back, balance"; T
//  140 READ KEY #1, "C00009", N$                         ! no such key: error 64
//  150 ERASE "customers.isam"                            ! error 30: none
//  160 ISAMCREATE "customers.isam", "2:0:4, 0:4:20, 3:24:8", "1; dup 2"
//  170 OPEN #3, "customers.isam" ISAM UPDATE             ! by number (1), by name (2)
//  180 FOR I = 1 TO 4: ISAMINSERT #3, VAL(MID$(K$(I), 2)), N$(I), B(I): NEXT I
//  190 ISAMINDEXUSE #3, 2: ISAMREADTOP #3, NO%, N$, B    ! in name order
//  200 PRINT NO%; N$; TAB(30); B: ISAMREADNEXT #3, NO%, N$, B: GOTO 200   ! error 65 at the end
//  210 ISAMINDEXUSE #3, 1: ISAMFIND #3, 4: ISAMREAD #3, NO%, N$, B
//  220 PRINT "customer 4 is "; N$: ISAMINSERT #3, 4, "Again", 0          ! error 63: duplicate number
//  230 END
//  900 IF ERL = 15 THEN RESUME 20
//  902 IF ERL = 150 THEN RESUME 160
//  905 IF ERR = 65 AND ERL = 90 THEN RESUME 100
//  906 IF ERR = 65 THEN RESUME 210
//  910 PRINT "Trapped error"; ERR; "at line"; ERL
//  920 IF ERL = 140 THEN RESUME 150 ELSE RESUME 230
//
// The keyed file is listed in key order (the records were written out of
// order), exported to a sequential file of tagged records and read back.
// The same customers then go into an ISAM file with two indexes: they are
// listed by name and found by number.
#include <velbra.h>

#include <csetjmp>

using namespace morka;

namespace {

CBString K[5] = {"", "C00003", "C00001", "C00004", "C00002"};
CBString N[5] = {"", "Meier AG", "Baumann & Co", "Zeller GmbH", "Aebi Holz"};
CDfp B[5] = {0, CDfp(1250.5), CDfp(-80), CDfp(0), CDfp(310.25)};

}  // namespace

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    Error.pszFile = "orders.bas";
    Error.pszProc = "main";
    CBString sKey, sName;
    CDfp xBalance;
    static CDfp T;
    static CInt16 C;
    static CInt16 iNumber;

    Error.iLine = 10;
    if (setjmp(*OnErrorGoto(true))) goto l900;

    Error.iLine = 15;
    Erase("customers.dat");
l20:
    Error.iLine = 20;
    Create("customers.dat", ORG_KEYED, 64, 6);
    Error.iLine = 30;
    Open(1, "customers.dat", ORG_KEYED, ACC_UPDATE, 0);
    Error.iLine = 40;
    for (int I = 1; I <= 4; ++I) WriteKey(1, &K[I], "sd", &N[I], B[I].Value());
    Error.iLine = 50;
    ReadKey(1, "C00002", "sd", &sName, &xBalance);
    WriteKey(1, "C00002", "sd", &sName, (xBalance + CDfp(100)).Value());
    Error.iLine = 60;
    Open(2, "customers.exp", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    Error.iLine = 70;
    ReadTop(1, &sKey, "sd", &sName, &xBalance);
    for (;;) {
        Error.iLine = 80;
        Print("szs\tdp", &sKey, "  ", &sName, 30, xBalance.Value(), 2);
        Write(2, "ssd", &sKey, &sName, xBalance.Value());
        Error.iLine = 90;
        ReadNext(1, &sKey, "sd", &sName, &xBalance);
    }
l100:
    Error.iLine = 100;
    Close(2);
    Open(2, "customers.exp", ORG_SEQUENTIAL, ACC_INPUT, 0);
    for (;;) {
        Error.iLine = 110;
        if (Eof(2)) break;
        Error.iLine = 120;
        Read(2, "ssd", &sKey, &sName, &xBalance);
        T += xBalance;
        C += 1;
    }
    Error.iLine = 130;
    Print("izdp", static_cast<int>(C), "records read back, balance", T.Value(), 2);
    Error.iLine = 140;
    ReadKey(1, "C00009", "s", &sName);
l150:
    Error.iLine = 150;
    Erase("customers.isam");
l160:
    Error.iLine = 160;
    IsamCreate("customers.isam", "2:0:4, 0:4:20, 3:24:8", "1; dup 2");
    Error.iLine = 170;
    Open(3, "customers.isam", ORG_ISAM, ACC_UPDATE, 0);
    Error.iLine = 180;
    for (int I = 1; I <= 4; ++I) {
        CBString sDigits = Mid(K[I], 2, 5);
        IsamInsert(3, "dsd", Val(sDigits), &N[I], B[I].Value());
    }
    Error.iLine = 190;
    IsamIndexUse(3, 2);
    IsamReadTop(3, "isd", &iNumber, &sName, &xBalance);
    for (;;) {
        Error.iLine = 200;
        Print("isz\tdp", static_cast<int>(iNumber), &sName, " ", 30, xBalance.Value(), 2);
        IsamReadNext(3, "isd", &iNumber, &sName, &xBalance);
    }
l210:
    Error.iLine = 210;
    IsamIndexUse(3, 1);
    IsamFind(3, "l", 4);
    IsamRead(3, "isd", &iNumber, &sName, &xBalance);
    Error.iLine = 220;
    Print("zsp", "customer 4 is ", &sName, 2);
    IsamInsert(3, "lzd", 4, "Again", static_cast<dfp_t>(0));
l230:
    Error.iLine = 230;
    b_Terminate(0);

l900:
    if (iERL == 15) {
        b_ErrorResume();
        goto l20;
    }
    if (iERL == 150) {
        b_ErrorResume();
        goto l160;
    }
    if (iERR == 65 && iERL == 90) {
        b_ErrorResume();
        goto l100;
    }
    if (iERR == 65) {
        b_ErrorResume();
        goto l210;
    }
    Printf("Trapped error %d at line %d\n", iERR, iERL);
    b_ErrorResume();
    if (iERL == 140) goto l150;
    goto l230;
}
