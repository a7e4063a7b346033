// Keyed files on both storage engines by name (CREATE, COPY, RENAME,
// TRUNCATE, ERASE, what t_Locate tells), and what only the server engine
// has: its names and credentials, a lost connection, the pages an input
// channel reads ahead.
#include "io/IoFixture.h"
#include "support/EngineDrive.h"

#include <morka/FileInfo.h>
#include <morka/FileOps.h>
#include <velbra/FileCalls.h>
#include <velbra/FileRecord.h>

#include <morka/Driver.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace morka;

namespace {

class FileEngines : public CEngineTest<CIoTest> {
protected:
    // Records of a file by name (-1 when t_Locate fails).
    static long long Records(char const* pszName) {
        CFileInfo info;
        return t_Locate(info, pszName) == 0 ? static_cast<long long>(info.nRecords) : -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, FileEngines, ::testing::Values(CEngine::Local, CEngine::Server), b_EngineName);

using FileServer = FileEngines;
INSTANTIATE_TEST_SUITE_P(Engines, FileServer, ::testing::Values(CEngine::Server), b_EngineName);

}  // namespace

TEST_P(FileEngines, NameStatementsActOnTheFiles) {
    Create("a.dat:D", ORG_KEYED, 32, 8);
    EXPECT_EQ(b_Raised([] { Create("a.dat:D", ORG_DIRECT, 32, 0); }), 119) << "exists";
    Open(1, "a.dat:D", ORG_KEYED, ACC_UPDATE, 0);
    for (char const* psz : {"k1", "k2", "k3"}) WriteKey(1, psz, "z", psz);
    Close(1);

    CFileInfo info;
    ASSERT_EQ(t_Locate(info, "a.dat:D"), 0);
    EXPECT_EQ(info.sText1, GetParam() == CEngine::Local ? "LMDB" : "MariaDB");
    EXPECT_EQ(info.eOrg, ORG_KEYED);
    EXPECT_EQ(info.uNumber1, 8u);
    EXPECT_EQ(info.uNumber2, 32u);
    EXPECT_EQ(info.nRecords, 3u);
    EXPECT_EQ(info.sBase, "a.dat");
    EXPECT_EQ(Records("none.dat:D"), -1);
    EXPECT_EQ(b_Raised([] { Open(1, "a.dat:D", ORG_DIRECT, ACC_INPUT, 0); }), 32) << "a string-keyed file";

    Copy("a.dat:D", "b.dat:D", 0);
    EXPECT_EQ(b_Raised([] { Copy("a.dat:D", "b.dat:D", 0); }), 119) << "no replace";
    Open(1, "a.dat:D", ORG_KEYED, ACC_UPDATE, 0);
    Delete(1, "k1");
    Close(1);
    Copy("a.dat:D", "b.dat:D", 1);
    EXPECT_EQ(Records("b.dat:D"), 2) << "replaced by the copy of the changed file";

    Rename("b.dat:D", "c.dat:D");
    EXPECT_EQ(b_Raised([] { Open(1, "b.dat:D", ORG_KEYED, ACC_INPUT, 0); }), 30);
    EXPECT_EQ(b_Raised([] { Rename("c.dat:D", "a.dat:D"); }), 119) << "rename never replaces";
    CBString sKey, s;
    Open(1, "c.dat:D", ORG_KEYED, ACC_INPUT, 0);
    ReadTop(1, &sKey, "s", &s);
    EXPECT_EQ(sKey, "k2");
    Close(1);

    Truncate("c.dat:D");
    EXPECT_EQ(Records("c.dat:D"), 0);
    Open(1, "c.dat:D", ORG_KEYED, ACC_INPUT, 0);
    EXPECT_EQ(b_Raised([&] { ReadTop(1, &sKey, "s", &s); }), 65);
    Close(1);
    Erase("c.dat:D");
    EXPECT_EQ(Records("c.dat:D"), -1);
    EXPECT_EQ(b_Raised([] { Erase("c.dat:D"); }), 30);
    EXPECT_EQ(Records("a.dat:D"), 2);
}

// A channel holding a record answers others at once; UNLOCK, a record
// statement of the holder or its CLOSE let go (two programs: the child of a
// fork has its own connection or lock slot).
TEST_P(FileEngines, HeldRecordsBetweenProgramsAndTheirRelease) {
    Create("h.dat:D", ORG_DIRECT, 32, 0);
    Open(1, "h.dat:D", ORG_DIRECT, ACC_UPDATE, 0);
    for (int n : {1, 2}) WriteKey(1, CInt32(n), "l", n);
    // The child answers through its exit code: 0 read, 1 held, 2 other.
    auto fnOther = [] {
        pid_t pid = fork();
        if (pid == 0) {
            int iCode = 2;
            try {
                t_Open(9, "h.dat:D", DEV_DISK, ORG_DIRECT, ACC_UPDATE, 0);
                QXFILE* pFile = t_GetFile(9);
                pFile->iRecord = 1;
                iCode = t_Driver(pFile)->ReadKey(pFile) ? 0 : 1;
            } catch (...) {
            }
            _exit(iCode);
        }
        int iStatus = 0;
        waitpid(pid, &iStatus, 0);
        return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
    };
    CInt32 l;
    ReadKey(1, CInt32(1), "l", &l);
    EXPECT_EQ(fnOther(), 1) << "held by READ KEY";
    Unlock(1);
    EXPECT_EQ(fnOther(), 0) << "UNLOCK let go";
    ReadKey(1, CInt32(1), "l", &l);
    ReadKey(1, CInt32(2), "l", &l);
    EXPECT_EQ(fnOther(), 0) << "the next READ KEY let go";
    CInt32 n;
    ReadTop(1, &n, "l", &l);
    EXPECT_EQ(fnOther(), 1) << "held by READ TOP";
    WriteKey(1, CInt32(1), "l", 10);
    EXPECT_EQ(fnOther(), 0) << "the write let go";
    ReadKey(1, CInt32(1), "l", &l);
    Close(1);
    EXPECT_EQ(fnOther(), 0) << "CLOSE let go";
}

TEST_P(FileServer, NamesAndCredentialsAreChecked) {
    int nPort = b_TestServerPort();
    struct {
        char const* pszId;
        std::string sDrive;
        int iResult;
    } const aCases[] = {
        {"name-1 no user", "mariadb://127.0.0.1:" + std::to_string(nPort) + "/db", MORKA_EBADNAME},
        {"name-2 quote in the database", "mariadb://velbra@127.0.0.1:" + std::to_string(nPort) + "/d'b", MORKA_EBADNAME},
        {"name-3 port out of range", "mariadb://velbra@127.0.0.1:70000/db", MORKA_EBADNAME},
        {"name-4 no database", "mariadb://velbra@127.0.0.1", MORKA_EBADNAME},
        {"name-5 nobody listens", "mariadb://velbra@127.0.0.1:1/db", MORKA_ENODEVICE},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        setenv("b_drive_E", c.sDrive.c_str(), 1);
        EXPECT_EQ(t_Create("x.dat:E", ORG_KEYED, 32, 8), c.iResult);
    }
    EXPECT_EQ(t_Create("x`y:E", ORG_KEYED, 32, 8), MORKA_EBADNAME) << "a quote in the table";
    // A credentials file others may read refuses every connection.
    chmod(getenv("b_dbcredentials"), 0644);
    EXPECT_EQ(t_Create("x.dat:E", ORG_KEYED, 32, 8), EACCES);
    chmod(getenv("b_dbcredentials"), 0600);
    unsetenv("b_drive_E");
}

// The server ends the program's session (as a restart or a network failure
// would): the next statement connects again and works; a record held before
// is not held any more.
TEST_P(FileServer, LostConnectionIsMadeAgainOnce) {
    Create("l.dat:D", ORG_KEYED, 32, 8);
    Open(1, "l.dat:D", ORG_KEYED, ACC_UPDATE, 0);
    WriteKey(1, "a", "z", "one");
    CBString s;
    ReadKey(1, "a", "s", &s);
    std::string sId = m_drive.Value("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '" + m_drive.Db() + "'");
    ASSERT_NE(sId, "");
    ASSERT_TRUE(m_drive.Sql("KILL CONNECTION " + sId));
    WriteKey(1, "a", "z", "two");
    ReadKey(1, "a", "s", &s);
    EXPECT_EQ(s, "two");
    Close(1);
}

// An input channel reads ahead in pages; a change by this program makes the
// page stale, so the next read sees it.
TEST_P(FileServer, PagesReadAheadSeeThisProgramsChanges) {
    Create("p.dat:D", ORG_KEYED, 32, 8);
    Open(1, "p.dat:D", ORG_KEYED, ACC_UPDATE, 0);
    for (char const* psz : {"a", "c", "e"}) WriteKey(1, psz, "z", psz);
    Open(2, "p.dat:D", ORG_KEYED, ACC_INPUT, 0);
    CBString sKey, s;
    ReadTop(2, &sKey, "s", &s);
    EXPECT_EQ(sKey, "a");
    WriteKey(1, "b", "z", "b");
    Delete(1, "c");
    ReadNext(2, &sKey, "s", &s);
    EXPECT_EQ(sKey, "b");
    ReadNext(2, &sKey, "s", &s);
    EXPECT_EQ(sKey, "e");
    ReadPrev(2, &sKey, "s", &s);
    EXPECT_EQ(sKey, "b") << "the page turns with the direction";
    EXPECT_EQ(b_Raised([&] { ReadPrev(2, &sKey, "s", &s); }), 0);
    EXPECT_EQ(sKey, "a");
    EXPECT_EQ(b_Raised([&] { ReadPrev(2, &sKey, "s", &s); }), 65);
    ReadNext(2, &sKey, "s", &s);
    EXPECT_EQ(sKey, "a") << "NEXT after the start is the first record";
}
