// Keyed files on both storage engines by name (CREATE, COPY, RENAME,
// TRUNCATE, ERASE, what t_Locate tells), and what only the server engine
// has: its names and credentials, a lost connection, the pages an input
// channel reads ahead, COPY and RENAME between a local file and a table.
#include "io/IoFixture.h"
#include "support/EngineDrive.h"

#include <morka/FileInfo.h>
#include <morka/FileName.h>
#include <morka/FileOps.h>
#include <morka/RecordChannel.h>
#include <morka/Store.h>
#include <velbra/FileCalls.h>
#include <velbra/FileRecord.h>

#include <morka/Driver.h>
#include <filesystem>
#include <fstream>
#include <set>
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

namespace {

// Files on the other side of drive D: drive L is the test's directory,
// drive F the test server under another host name (another connection, so
// another server as far as the engine can tell).
class FileEnginesTransfer : public FileEngines {
protected:
    void SetUp() override {
        FileEngines::SetUp();
        if (IsSkipped()) return;
        char szCwd[4096];
        ASSERT_NE(getcwd(szCwd, sizeof szCwd), nullptr);
        setenv("b_drive_L", szCwd, 1);
        std::string sPort = std::to_string(b_TestServerPort());
        std::ofstream(getenv("b_dbcredentials"), std::ios::app) << "velbra@127.1:" << sPort << " velbra-pw\n";
        setenv("b_drive_F", ("mariadb://velbra@127.1:" + sPort + "/" + m_drive.Db()).c_str(), 1);
    }
    void TearDown() override {
        unsetenv("b_drive_L");
        unsetenv("b_drive_F");
        FileEngines::TearDown();
    }

    static std::string Path(char const* pszName) { return t_morka_fn_2_linux_fn(pszName).c_str(); }

    // Every record of a file, in key order, as its engine keeps it.
    static CRecordBatch Dump(char const* pszName) {
        std::string sPath = Path(pszName);
        std::unique_ptr<CRecordChannel> pCh = t_NewRecordChannel(sPath.c_str());
        pCh->Open(sPath.c_str(), false);
        CRecordBatch a;
        std::string sKey, sRecord;
        try {
            for (bool bOk = pCh->ReadFirst(sKey, sRecord); bOk; bOk = pCh->ReadNext(sKey, sRecord))
                a.emplace_back(sKey, sRecord);
        } catch (int n) {
            EXPECT_EQ(n, MORKA_EEOF);
        }
        return a;
    }

    // Creates a file of nRecords records: keys of 1 to 12 bytes (record
    // numbers with gaps), records of 1 to 64 bytes of every byte value.
    static void Fill(char const* pszName, int eOrg, int nRecords) {
        ASSERT_EQ(t_Create(pszName, eOrg, 64, 12), 0) << pszName;
        std::string sPath = Path(pszName);
        std::unique_ptr<CRecordChannel> pCh = t_NewRecordChannel(sPath.c_str());
        pCh->Open(sPath.c_str(), true);
        for (int i = 0; i < nRecords; ++i) {
            std::string sKey = eOrg == ORG_DIRECT ? t_RecnoKey(static_cast<uint32_t>(3 * i + 1))
                                                  : std::to_string(i) + std::string(static_cast<std::size_t>(i % 10), 'a' + i % 26);
            std::string sRecord(static_cast<std::size_t>(1 + (i * 7) % 64), '\0');
            for (std::size_t j = 0; j < sRecord.size(); ++j) sRecord[j] = static_cast<char>(i + j * 31);
            ASSERT_TRUE(pCh->Write(sKey, sRecord.data(), sRecord.size()));
        }
        pCh->Close();
    }

    // Everything in the test's directory and the private tables on the
    // server: what a failed copy must not have added to.
    std::set<std::string> Leftovers() {
        std::set<std::string> a;
        for (auto const& entry : std::filesystem::directory_iterator("."))
            a.insert(entry.path().filename().string());
        a.insert("tables:" + m_drive.Value("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" +
                                           m_drive.Db() + "' AND TABLE_NAME LIKE 'velbra%'"));
        return a;
    }

    static void ExpectSameHeader(char const* pszA, char const* pszB) {
        CFileInfo a, b;
        ASSERT_EQ(t_Locate(a, pszA), 0);
        ASSERT_EQ(t_Locate(b, pszB), 0);
        EXPECT_EQ(a.eOrg, b.eOrg);
        EXPECT_EQ(a.uNumber1, b.uNumber1);
        EXPECT_EQ(a.uNumber2, b.uNumber2);
        EXPECT_EQ(a.nRecords, b.nRecords);
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, FileEnginesTransfer, ::testing::Values(CEngine::Server), b_EngineName);

}  // namespace

// COPY and RENAME from one engine to the other, both ways and between two
// servers, for both organisations: every record arrives (several batches),
// the replace flag is honoured, RENAME takes the file away from its source.
TEST_P(FileEnginesTransfer, CopyAndRenameCarryEveryRecordAcross) {
    struct {
        char const* pszId;
        int eOrg;
        char const* pszFrom;
        char const* pszTo;
        char const* pszBack;  // a new name on the source's engine
    } const aCases[] = {
        {"xeng-1 keyed, local to server", ORG_KEYED, "k1.dat:L", "k1.dat:D", "k1r.dat:L"},
        {"xeng-2 keyed, server to local", ORG_KEYED, "k2.dat:D", "k2.dat:L", "k2r.dat:D"},
        {"xeng-3 numbers, local to server", ORG_DIRECT, "n3.dat:L", "n3.dat:D", "n3r.dat:L"},
        {"xeng-4 numbers, server to local", ORG_DIRECT, "n4.dat:D", "n4.dat:L", "n4r.dat:D"},
        {"xeng-5 keyed, server to another server", ORG_KEYED, "k5.dat:D", "k5x.dat:F", "k5r.dat:D"},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        Fill(c.pszFrom, c.eOrg, 300);
        CRecordBatch aSource = Dump(c.pszFrom);
        ASSERT_EQ(aSource.size(), 300u);

        // A record held by another channel is copied as last written,
        // without a wait.
        std::string sFrom = Path(c.pszFrom), sHeld;
        std::unique_ptr<CRecordChannel> pCh = t_NewRecordChannel(sFrom.c_str());
        pCh->Open(sFrom.c_str(), true);
        ASSERT_TRUE(pCh->ReadKey(aSource[0].first, sHeld));
        ASSERT_EQ(t_Copy(c.pszFrom, c.pszTo, false, false, nullptr, nullptr), 0);
        pCh->Unlock();
        EXPECT_EQ(Dump(c.pszTo), aSource);
        ExpectSameHeader(c.pszFrom, c.pszTo);
        EXPECT_EQ(t_Copy(c.pszFrom, c.pszTo, false, false, nullptr, nullptr), EEXIST) << "no replace";

        // A changed source replaces the copy, which holds nothing else.
        ASSERT_TRUE(pCh->Delete(aSource[5].first));
        ASSERT_TRUE(pCh->Write(aSource[9].first, "changed", 7));
        pCh->Close();
        ASSERT_EQ(t_Copy(c.pszFrom, c.pszTo, true, false, nullptr, nullptr), 0);
        CRecordBatch aChanged = Dump(c.pszFrom);
        EXPECT_EQ(aChanged.size(), 299u);
        EXPECT_EQ(Dump(c.pszTo), aChanged);

        // RENAME back across: the source name is free afterwards.
        EXPECT_EQ(t_Rename(c.pszTo, c.pszFrom), EEXIST) << "rename never replaces";
        EXPECT_EQ(Dump(c.pszTo), aChanged) << "a refused rename leaves the file";
        ASSERT_EQ(t_Rename(c.pszTo, c.pszBack), 0);
        EXPECT_EQ(Records(c.pszTo), -1);
        EXPECT_EQ(Dump(c.pszBack), aChanged);
    }
}

// A copy that fails leaves its source as it was and nothing under the
// target's name or a private one: the target's server out of reach or
// refusing the login, a damaged row met halfway through the source, a
// local target another channel has open.
TEST_P(FileEnginesTransfer, FailedCopyLeavesNothingHalfMade) {
    std::string sPort = std::to_string(b_TestServerPort());
    setenv("b_drive_G", "mariadb://velbra@127.0.0.1:1/nowhere", 1);
    setenv("b_drive_H", ("mariadb://stranger@127.0.0.1:" + sPort + "/" + m_drive.Db()).c_str(), 1);
    Fill("src.dat:L", ORG_KEYED, 300);
    Fill("num.dat:D", ORG_DIRECT, 300);
    // A row no record number can be, past every other one: the copy has
    // written batches before it meets it.
    ASSERT_TRUE(m_drive.Sql("INSERT INTO " + m_drive.Db() + ".`num.dat` VALUES (5000000000, 'x')"));
    Fill("busy.dat:L", ORG_DIRECT, 1);
    Open(1, "busy.dat:L", ORG_DIRECT, ACC_INPUT, 0);
    CRecordBatch aSource = Dump("src.dat:L");
    CRecordBatch aBusy = Dump("busy.dat:L");
    std::set<std::string> aBefore = Leftovers();
    struct {
        char const* pszId;
        char const* pszFrom;
        char const* pszTo;
        bool bReplace;
        int iError;
    } const aCases[] = {
        {"xfail-1 server out of reach", "src.dat:L", "src.dat:G", false, MORKA_ENODEVICE},
        {"xfail-2 login refused", "src.dat:L", "src.dat:H", false, EACCES},
        {"xfail-3 damaged row halfway", "num.dat:D", "num.dat:L", false, MORKA_ECORRRECORD},
        {"xfail-4 local target in use", "num.dat:D", "busy.dat:L", true, MORKA_ELOCKED},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        EXPECT_EQ(t_Copy(c.pszFrom, c.pszTo, c.bReplace, false, nullptr, nullptr), c.iError);
        if (!c.bReplace) {
            EXPECT_EQ(t_Rename(c.pszFrom, c.pszTo), c.iError);
        }
        EXPECT_EQ(Leftovers(), aBefore);
        EXPECT_EQ(Records("num.dat:D"), 301);
    }
    EXPECT_EQ(Dump("src.dat:L"), aSource);
    EXPECT_EQ(Dump("busy.dat:L"), aBusy);
    unsetenv("b_drive_G");
    unsetenv("b_drive_H");
}
