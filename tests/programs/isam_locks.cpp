// Programs sharing one ISAM file "cust.isam:D" (made by "create"; drive D is
// the working directory or a database on a server, as the case chooses): records of
// a number (unique index 1), a name (index 2, duplicates) and a counter.
//   create               makes the file with record 1 "alpha", counter 0
//   update LIMIT N       OPTION LOCK LIMIT; inserts record N "beta", leaves
//                        inserted.flag, waits for held.flag, then updates
//                        record N (its current record) to "gamma" and says
//                        how long that took or which error it met
//   hold SECONDS N       finds record N on an update channel (held), leaves
//                        held.flag, keeps it for SECONDS, then ends
//   show NUMBER          prints the name and counter of a record
//   count ROUNDS         finds record 1 (held) and updates its counter + 1
//   insert FROM          inserts records FROM, FROM+1, ... until killed
//   check                the consistency check of every index against the
//                        records: prints each disagreement, then a summary
#include <velbra.h>
#include <morka/FileInfo.h>
#include <morka/FileName.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

using namespace morka;

namespace {

bool s_WaitFor(char const* pszFlag) {
    for (int i = 0; i < 200; ++i) {
        if (access(pszFlag, F_OK) == 0) return true;
        usleep(50000);
    }
    return false;
}

void s_Flag(char const* pszName) {
    Open(3, pszName, ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    Close(3);
}

}  // namespace

int main(int argc, char** argv) {
    b_Init(argc, argv, false);
    if (argc < 2) b_Terminate(2);
    char const* pszMode = argv[1];
    int iArg = argc > 2 ? std::atoi(argv[2]) : 0;
    int iRecord = argc > 3 ? std::atoi(argv[3]) : 0;
    CBString s;
    CInt32 n, nCount;
    if (std::strcmp(pszMode, "create") == 0) {
        IsamCreate("cust.isam:D", "2:0:4, 0:4:20, 2:24:4", "1; dup 2");
        Open(1, "cust.isam:D", ORG_ISAM, ACC_UPDATE, 0);
        IsamInsert(1, "lzl", 1, "alpha", 0);
        b_Terminate(0);
    }
    if (std::strcmp(pszMode, "check") == 0) {
        int nProblems = 0;
        for (CIsamProblem const& p : t_IsamCheck(t_morka_fn_2_linux_fn("cust.isam:D").c_str())) {
            Printf("index %d record %llu: %s\n", p.iIndex + 1, static_cast<unsigned long long>(p.uRecord),
                   p.bMissingRecord ? "entry without its record" : "record missing from the index");
            ++nProblems;
        }
        CFileInfo info;
        if (t_Locate(info, "cust.isam:D") != 0) b_Terminate(3);
        Printf("%d problems in %llu records\n", nProblems, static_cast<unsigned long long>(info.nRecords));
        b_Terminate(nProblems ? 1 : 0);
    }
    Open(1, "cust.isam:D", ORG_ISAM, ACC_UPDATE, 0);
    static double tStart = 0;
    if (std::strcmp(pszMode, "update") == 0) {
        if (setjmp(*OnErrorGoto(true))) {
            Printf("ERR=%d after %d s\n", iERR, static_cast<int>(b_LockClock() - tStart));
            b_ErrorResume();
            b_Terminate(1);
        }
        OptionLock(iArg);
        IsamInsert(1, "lzl", iRecord, "beta", 0);
        s_Flag("inserted.flag");
        if (!s_WaitFor("held.flag")) b_Terminate(3);
        tStart = b_LockClock();
        IsamUpdate(1, "lzl", iRecord, "gamma", 0);
        Printf("updated after %d s\n", static_cast<int>(b_LockClock() - tStart));
        b_Terminate(0);
    }
    if (std::strcmp(pszMode, "hold") == 0) {
        IsamFind(1, "l", iRecord);
        s_Flag("held.flag");
        sleep(static_cast<unsigned>(iArg));
        b_Terminate(0);
    }
    if (std::strcmp(pszMode, "show") == 0) {
        IsamFind(1, "l", iArg);
        IsamRead(1, "lsl", &n, &s, &nCount);
        Printf("%s %d\n", s.c_str(), nCount.iValue);
        b_Terminate(0);
    }
    if (std::strcmp(pszMode, "count") == 0) {
        for (int i = 0; i < iArg; ++i) {
            IsamFind(1, "l", 1);
            IsamRead(1, "lsl", &n, &s, &nCount);
            IsamUpdate(1, "lsl", n.iValue, &s, nCount.iValue + 1);
        }
        b_Terminate(0);
    }
    if (std::strcmp(pszMode, "insert") == 0) {
        for (int i = iArg;; ++i) {
            s.format("N%d", i % 97);
            IsamInsert(1, "lsl", i, &s, i);
        }
    }
    b_Terminate(2);
}
