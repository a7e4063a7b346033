// velbra-file, run as a process on files written by this flavour of the
// run-time: dump | load | dump gives the same text for every kind of file
// (every field type, awkward strings, the number tags of the flavour);
// verify finds damage made on purpose; locks names the holder of a record
// while another program waits for it, and a killed holder's lock as stale;
// compact is refused while a program has the file open; bad arguments and
// files of another kind give a message and a non-zero status.
#include "io/IoFixture.h"

#include <velbra/FileIsamApi.h>
#include <velbra/FileRecord.h>

#include <lmdb.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace morka {
// Each forked child in the lock test calls this with the name it runs under, after dropping
// b_morkatask and before it opens the file.
void t_TaskAttach(char const* pszName);
}

using namespace morka;

namespace {

// The result of one tool run. iStatus is the exit code, or -1 when popen failed or the process did
// not exit normally. sOut holds standard output and standard error together.
struct CRun {
    int iStatus = -1;
    std::string sOut;
};

// Runs the tool in the test directory with standard input from sInput.
CRun s_Tool(std::string const& sArgs, std::string const& sInput = "") {
    // popen opens only one direction, so the input is written to a file first and the command
    // redirects it in.
    b_WriteFile("tool.in", sInput);
    // 2>&1 puts the tool's messages into sOut as well, so each check searches one text for a
    // message.
    std::string sCommand = std::string(VELBRA_FILE_TOOL) + " " + sArgs + " < tool.in 2>&1";
    CRun run;
    FILE* p = ::popen(sCommand.c_str(), "r");
    // A failed popen leaves iStatus at -1, which matches none of the statuses 0, 1 or 2 that the
    // tests expect.
    if (!p) return run;
    char ab[4096];
    std::size_t n;
    while ((n = std::fread(ab, 1, sizeof ab, p)) > 0) run.sOut.append(ab, n);
    // pclose returns a wait status. WEXITSTATUS is read only for a normal exit, so a tool killed
    // by a signal reports -1.
    int iWait = ::pclose(p);
    run.iStatus = WIFEXITED(iWait) ? WEXITSTATUS(iWait) : -1;
    return run;
}

// dump, load into a new file, dump again: the two texts must be the same.
std::string s_RoundTrip(std::string const& sName) {
    // The load writes a new file named copy-NAME and the second dump reads that copy. Equal texts
    // show that load rebuilt everything the dump described, header included.
    CRun first = s_Tool("dump " + sName);
    EXPECT_EQ(first.iStatus, 0) << first.sOut;
    CRun load = s_Tool("load copy-" + sName, first.sOut);
    EXPECT_EQ(load.iStatus, 0) << load.sOut;
    CRun second = s_Tool("dump copy-" + sName);
    EXPECT_EQ(second.iStatus, 0) << second.sOut;
    EXPECT_EQ(first.sOut, second.sOut);
    // The first dump is returned so that callers can check its exact spelling.
    return first.sOut;
}

// Relative file names in these tests and in s_Tool both refer to the fixture's test directory; the
// lock test builds its task table path from m_dir.
class VelbraFile : public CIoTest {};

// Damages a store file directly in LMDB: fn gets a write transaction.
template <class TFn>
void s_Damage(char const* pszPath, TFn&& fn) {
    // Opens the store file itself as an LMDB environment (MDB_NOSUBDIR: the path is the data file,
    // not a directory) and commits one write transaction, so the damage goes past the run-time's
    // own checks.
    MDB_env* pEnv = nullptr;
    ASSERT_EQ(mdb_env_create(&pEnv), 0);
    // LMDB opens named databases such as records and ix0 only when maxdbs is set before
    // mdb_env_open.
    mdb_env_set_maxdbs(pEnv, 16);
    ASSERT_EQ(mdb_env_open(pEnv, pszPath, MDB_NOSUBDIR, 0644), 0);
    MDB_txn* pTxn = nullptr;
    ASSERT_EQ(mdb_txn_begin(pEnv, nullptr, 0, &pTxn), 0);
    fn(pTxn);
    ASSERT_EQ(mdb_txn_commit(pTxn), 0);
    mdb_env_close(pEnv);
}

// Flags 0 open an existing named database without creating it. An unknown name fails the EXPECT
// and returns the initial 0.
MDB_dbi s_Dbi(MDB_txn* pTxn, char const* pszName) {
    MDB_dbi dbi = 0;
    EXPECT_EQ(mdb_dbi_open(pTxn, pszName, 0, &dbi), 0);
    return dbi;
}

}  // namespace

TEST_F(VelbraFile, DumpLoadDumpGivesTheSameTextForEveryKindOfFile) {
    // The value holds a NUL, CR, LF, DEL, high bytes, a quote and a backslash, so every escape
    // form of the quoted text appears in the dump.
    CBString sAwkward("nul", 3);
    // The NUL is appended as its own one-byte string because a C literal would stop at it.
    sAwkward += CBString('\0', 1);
    sAwkward += "cr\rlf\n\x7f\xe9\xff\"\\ end";
    // 300 bytes is past the 255 for which s_StringTag in TextForm.cpp picks the short string tag.
    CBString sLong('x', 300);
    CBString sEmpty;
    dfp_t xThird = dfp_t(1) / dfp_t(3);  // not exact in 14 digits: the decimal flavour writes tag 3
    dfp_t xHuge = dfp_t(1e300);          // beyond BCD: the IEEE flavour writes tag 6

    // b_Raised returns 0 when the call raised nothing. Size 1024 and key length 12 reappear in the
    // dump header as size=1024 keylen=12.
    ASSERT_EQ(b_Raised([] { Create("keyed.dat", ORG_KEYED, 1024, 12); }), 0);
    Open(1, "keyed.dat", ORG_KEYED, ACC_UPDATE, 0);
    // The format has one letter per value (s d i l s), and the dump shows the numbers as d:12.5
    // i:-7 l:70000.
    WriteKey(1, "alpha", "sdils", &sAwkward, static_cast<dfp_t>(12.5), -7, 70000, &sLong);
    // The key's bytes 1 and 254 check that keys get \x escapes too. The empty string must still
    // dump as "".
    WriteKey(1, "b\x01\xfe", "ddds", xThird, xHuge, static_cast<dfp_t>(-0.001), &sEmpty);
    // A record with no fields dumps as its key alone.
    WriteKey(1, "empty", "");
    Close(1);

    // The direct file is addressed by number with key length 0, and its dump lists record 0 before
    // record 7.
    ASSERT_EQ(b_Raised([] { Create("number.dat", ORG_DIRECT, 64, 0); }), 0);
    Open(2, "number.dat", ORG_DIRECT, ACC_UPDATE, 0);
    WriteKey(2, CInt32(7), "sl", &sAwkward, 1);
    WriteKey(2, CInt32(0), "d", xThird);
    Close(2);

    // The dump header gives record size 52, where the last part 8:44:8 ends. The index text "1;
    // dup 3,2" comes back as two index settings.
    ASSERT_EQ(b_Raised([] { IsamCreate("isam.dat", "0:0:10,1:10:2,2:12:4,3:16:8,4:24:4,5:28:2,6:30:4,7:34:10,8:44:8",
                                       "1; dup 3,2"); }), 0);
    Open(3, "isam.dat", ORG_ISAM, ACC_UPDATE, 0);
    CBString sName("Smith"), sTab("t\tb\x01"), sOther("Jones");
    IsamInsert(3, "silddddsd", &sName, -5, 123456, static_cast<dfp_t>(0.1), static_cast<dfp_t>(2.5), static_cast<dfp_t>(-3),
               static_cast<dfp_t>(40000), &sTab, static_cast<dfp_t>(12.34));
    // Only three values are given. The other parts stay zero and dump as 0 and "", and the last
    // one as -, the mark that s_ZeroParts uses when a part's text would not give back its zero
    // bytes.
    IsamInsert(3, "sil", &sOther, 5, 123456);
    Close(3);

    // A sequential file is created by opening it for output, with no Create.
    Open(4, "seq.dat", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    Write(4, "sdil", &sAwkward, xThird, 7, 70000);
    // This empty record must dump as an empty line.
    Write(4, "");
    Write(4, "sd", &sLong, xHuge);
    Close(4);

    std::string sKeyed = s_RoundTrip("keyed.dat");
    // The NUL, CR and LF of the awkward string come out as \0, \r and \n.
    EXPECT_NE(sKeyed.find("velbra-file 1 keyed size=1024 keylen=12\n\"alpha\" \"nul\\0cr\\rlf\\n"), std::string::npos) << sKeyed;
    EXPECT_NE(sKeyed.find(" d:12.5 i:-7 l:70000 \"xxx"), std::string::npos) << sKeyed;
    EXPECT_NE(sKeyed.find("\"b\\x01\\xfe\" "), std::string::npos) << sKeyed;
    EXPECT_NE(sKeyed.find(" d:-0.001 \"\"\n\"empty\"\n"), std::string::npos) << sKeyed;
    // The flavour's own number tags decode by their tags.
    EXPECT_NE(sKeyed.find(b_bDecimalFlavour ? " x:0.3333333333333333 x:1" : " d:0.33333333333333 f:1e+300"), std::string::npos)
        << sKeyed;

    std::string sNumber = s_RoundTrip("number.dat");
    EXPECT_NE(sNumber.find("velbra-file 1 number size=64\n0 "), std::string::npos) << sNumber;
    EXPECT_NE(sNumber.find("\n7 \"nul\\0"), std::string::npos) << sNumber;

    std::string sIsam = s_RoundTrip("isam.dat");
    EXPECT_NE(sIsam.find("record=\"52;0:0:10,1:10:2,2:12:4,3:16:8,4:24:4,5:28:2,6:30:4,7:34:10,8:44:8\" index=\"1\" index=\"dup 3,2\""),
              std::string::npos) << sIsam;
    // Jones dumps before Smith although it was inserted after.
    EXPECT_NE(sIsam.find("\n\"Jones\" 5 123456 0 0 0 0 \"\" -\n\"Smith\" -5 123456 0.1 2.5 -3 40000 \"t\\tb\\x01\" 12.34\n"),
              std::string::npos) << sIsam;

    std::string sSeq = s_RoundTrip("seq.dat");
    // A sequential header carries no sizes.
    EXPECT_NE(sSeq.find("velbra-file 1 sequential\n\"nul\\0"), std::string::npos) << sSeq;
    EXPECT_NE(sSeq.find(" i:7 l:70000\n\n\"xxx"), std::string::npos) << sSeq << " (the empty record is an empty line)";

    // The copies read back in the run-time as the originals do.
    Open(1, "copy-keyed.dat", ORG_KEYED, ACC_INPUT, 0);
    // The copy is read back through the run-time, so this check does not rest on the tool's own
    // reader.
    CBString s;
    CDfp x;
    ReadKey(1, "alpha", "sd", &s, &x);
    EXPECT_EQ(s, sAwkward);
    EXPECT_TRUE(x == CDfp(12.5));
    Close(1);

    // --keys-only: the header and the keys.
    CRun keys = s_Tool("dump keyed.dat --keys-only");
    // With --keys-only each record line is its key alone, and no field values are printed.
    EXPECT_EQ(keys.iStatus, 0);
    EXPECT_EQ(keys.sOut, "velbra-file 1 keyed size=1024 keylen=12\n\"alpha\"\n\"b\\x01\\xfe\"\n\"empty\"\n");
    CRun isamKeys = s_Tool("dump isam.dat --keys-only");
    EXPECT_NE(isamKeys.sOut.find("\n\"Jones\"\n\"Smith\"\n"), std::string::npos) << isamKeys.sOut;
}

TEST_F(VelbraFile, TokensGiveBackTheirBytesAndBadTextIsRefusedWithItsLine) {
    if (b_bDecimalFlavour) GTEST_SKIP() << "the tool is the same binary for both flavours";
    // Every token form, damaged numbers in hexadecimal, a raw tail.
    std::string const sText =
        "velbra-file 1 keyed size=200 keylen=4\n"
        "\"A\" i:-32768 l:-2147483648 d:99999999999999E49 d:1E-65 x:1.50 x:-0.00 x:15E3 f:-0 f:inf f:0.1\n"
        "\"B\" L\"short\" M\"medium\" d:#8000000000000000 x:#000000000000007c f:#ffffffffffffffff raw:00ff07\n"
        "\"C\" raw:07\n";
    // A hand-written text with every token form loads, and its dump must equal it byte for byte.
    // This fixes how the writer spells each token: x:1.50 keeps its zero, x:-0.00 keeps its sign,
    // and the # values stay hexadecimal.
    ASSERT_EQ(s_Tool("load t.dat", sText).iStatus, 0);
    CRun dump = s_Tool("dump t.dat");
    EXPECT_EQ(dump.sOut, sText);

    struct CBad {
        char const* pszId;
        char const* pszLine;
        char const* pszMessage;
    };
    CBad const aBad[] = {
        {"i-range", "\"K\" i:32768", "line 3: not a valid value: i:32768"},
        {"bcd-digits", "\"K\" d:1.23456789012345", "line 3: not a valid value"},
        {"bcd-range", "\"K\" d:1E64", "line 3: not a valid value"},
        {"unquoted", "\"K\" abc", "line 3: not a field: abc"},
        {"open-quote", "\"K\" \"abc", "line 3: a string has no closing quote"},
        {"bad-escape", "\"K\" \"a\\q\"", "line 3: unknown escape \\q"},
        {"short-hex", "\"K\" \"a\\x4\"", "line 3: \\x must be followed by two hexadecimal digits"},
        {"raw-not-last", "\"K\" raw:00 i:1", "line 3: raw: must be the last value"},
        {"key-too-long", "\"KEYLONG\" i:1", "line 3: "},
        {"no-key", "i:1", "line 3: "},
    };
    for (CBad const& bad : aBad) {
        SCOPED_TRACE(bad.pszId);
        CRun run = s_Tool("load bad.dat", std::string("velbra-file 1 keyed size=64 keylen=4\n\"ok\" i:1\n") + bad.pszLine + "\n");
        // A bad text ends the tool with status 1.
        EXPECT_EQ(run.iStatus, 1);
        EXPECT_NE(run.sOut.find(bad.pszMessage), std::string::npos) << run.sOut;
        EXPECT_NE(::access("bad.dat", F_OK), 0) << "a failed load of a new file leaves nothing";
    }
    // t.dat exists with size=200. A header giving size=64 disagrees with it, so loading into the
    // existing file is refused.
    CRun wrongHeader = s_Tool("load t.dat", "velbra-file 1 keyed size=64 keylen=4\n");
    EXPECT_EQ(wrongHeader.iStatus, 1);
    EXPECT_NE(wrongHeader.sOut.find("t.dat: the file's sizes or indexes differ"), std::string::npos) << wrongHeader.sOut;
    // The message names both the kind the file has and the kind the text is for.
    CRun wrongKind = s_Tool("load t.dat", "velbra-file 1 sequential\n");
    EXPECT_NE(wrongKind.sOut.find("t.dat: is a keyed file, the text is for a tagged sequential file"), std::string::npos)
        << wrongKind.sOut;
    CRun notText = s_Tool("load t2.dat", "hello\n");
    EXPECT_NE(notText.sOut.find("line 1: not a velbra-file text"), std::string::npos) << notText.sOut;

    // Filling an existing file replaces and adds records.
    ASSERT_EQ(s_Tool("load t.dat", "velbra-file 1 keyed size=200 keylen=4\n\"A\" i:1\n\"D\" i:2\n").iStatus, 0);
    CRun keys = s_Tool("dump t.dat --keys-only");
    EXPECT_EQ(keys.sOut, "velbra-file 1 keyed size=200 keylen=4\n\"A\"\n\"B\"\n\"C\"\n\"D\"\n");
}

TEST_F(VelbraFile, ArgumentsAndFilesOfAnotherKindAreRefused) {
    if (b_bDecimalFlavour) GTEST_SKIP() << "the tool is the same binary for both flavours";
    b_WriteFile("text.txt", "Hello world\n");
    struct CCase {
        char const* pszId;
        char const* pszArgs;
        int iStatus;
        char const* pszMessage;
    };
    // Usage errors end with status 2 and errors about a named file with status 1.
    CCase const aCases[] = {
        {"no-args", "", 2, "usage: velbra-file"},
        {"unknown", "frobnicate x", 2, "usage: velbra-file"},
        {"extra", "info a b", 2, "usage: velbra-file"},
        {"missing", "info nothing.dat", 1, "velbra-file: nothing.dat: No such file or directory"},
        {"text-file", "dump text.txt", 1, "text.txt: not a data file"},
        {"directory", "verify .", 1, ".: not a data file"},
        {"compact-text", "compact text.txt", 1, "text.txt: not a data file"},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        CRun run = s_Tool(c.pszArgs);
        EXPECT_EQ(run.iStatus, c.iStatus) << run.sOut;
        EXPECT_NE(run.sOut.find(c.pszMessage), std::string::npos) << run.sOut;
    }
}

TEST_F(VelbraFile, VerifyReportsEachDamage) {
    if (b_bDecimalFlavour) GTEST_SKIP() << "the tool is the same binary for both flavours";
    // The record size comes out as 14, the end of part 2:10:4, and the verify message for record 2
    // names that size.
    ASSERT_EQ(b_Raised([] { IsamCreate("isam.dat", "0:0:10,2:10:4", "1; dup 2"); }), 0);
    Open(1, "isam.dat", ORG_ISAM, ACC_UPDATE, 0);
    CBString a("a"), b("b"), c("c");
    IsamInsert(1, "sl", &a, 1);
    IsamInsert(1, "sl", &b, 2);
    IsamInsert(1, "sl", &c, 3);
    Close(1);
    ASSERT_EQ(b_Raised([] { Create("keyed.dat", ORG_KEYED, 64, 8); }), 0);
    Open(2, "keyed.dat", ORG_KEYED, ACC_UPDATE, 0);
    WriteKey(2, "good", "l", 1);
    Close(2);
    Open(3, "seq.dat", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    Write(3, "l", 5);
    Close(3);

    // An undamaged file reports "sound" and its record count, and exits 0.
    CRun sound = s_Tool("verify isam.dat");
    EXPECT_EQ(sound.iStatus, 0) << sound.sOut;
    EXPECT_EQ(sound.sOut, "isam.dat: sound (3 records)\n");
    EXPECT_EQ(s_Tool("verify keyed.dat").iStatus, 0);

    // The test's expectations show that the LMDB database ix0 is the one reported as index 1.
    s_Damage("isam.dat", [](MDB_txn* pTxn) {
        MDB_dbi dbiRecords = s_Dbi(pTxn, "records"), dbiIx0 = s_Dbi(pTxn, "ix0");
        // Record 1 loses its entry in index 1.
        std::string sKeyA = "a" + std::string(9, ' ');
        MDB_val k{sKeyA.size(), sKeyA.data()};
        EXPECT_EQ(mdb_del(pTxn, dbiIx0, &k, nullptr), 0);
        // Record 2 is cut to 5 bytes.
        char abId2[8] = {0, 0, 0, 0, 0, 0, 0, 2};
        MDB_val kId{8, abId2}, v{5, const_cast<char*>("bbbbb")};
        EXPECT_EQ(mdb_put(pTxn, dbiRecords, &kId, &v, 0), 0);
        // Record 9 is in no index.
        char abId9[8] = {0, 0, 0, 0, 0, 0, 0, 9};
        // A 14-byte image of the right size with no index entry, so both indexes report record 9
        // as missing.
        std::string sImage = "z" + std::string(9, ' ') + std::string(4, '\0');
        MDB_val kId9{8, abId9}, v9{sImage.size(), sImage.data()};
        EXPECT_EQ(mdb_put(pTxn, dbiRecords, &kId9, &v9, 0), 0);
    });
    CRun isam = s_Tool("verify isam.dat");
    EXPECT_EQ(isam.iStatus, 1) << isam.sOut;
    // Verify reports every damage it finds, not only the first. Cutting record 2 also breaks index
    // 1's entry for it.
    for (char const* psz : {"isam.dat: record id 2: 5 bytes, the record size is 14\n", "isam.dat: record id 1 is missing from index 1\n",
                            "isam.dat: record id 9 is missing from index 1\n", "isam.dat: record id 9 is missing from index 2\n",
                            "isam.dat: index 1: an entry names record id 2, which is missing or does not carry its key\n"})
        EXPECT_NE(isam.sOut.find(psz), std::string::npos) << psz << " in:\n" << isam.sOut;

    // Two records whose bytes do not decode as fields. Verify names each by its key and gives the
    // byte where decoding stopped.
    s_Damage("keyed.dat", [](MDB_txn* pTxn) {
        MDB_dbi dbiRecords = s_Dbi(pTxn, "records");
        MDB_val k{4, const_cast<char*>("cut")}, v{3, const_cast<char*>("\x04\x0a" "a")};
        EXPECT_EQ(mdb_put(pTxn, dbiRecords, &k, &v, 0), 0);
        MDB_val k2{4, const_cast<char*>("bad")}, v2{3, const_cast<char*>("\x09\x01\x07")};
        EXPECT_EQ(mdb_put(pTxn, dbiRecords, &k2, &v2, 0), 0);
    });
    CRun keyed = s_Tool("verify keyed.dat");
    EXPECT_EQ(keyed.iStatus, 1) << keyed.sOut;
    EXPECT_NE(keyed.sOut.find("keyed.dat: record \"cut\": byte 0: a string longer than the record\n"), std::string::npos) << keyed.sOut;
    EXPECT_NE(keyed.sOut.find("keyed.dat: record \"bad\": byte 0: a field cut short (tag 9)\n"), std::string::npos) << keyed.sOut;
    // The damaged records still dump and load as raw bytes.
    std::string sDump = s_RoundTrip("keyed.dat");
    // The damaged record survives dump and load as a raw: token.
    EXPECT_NE(sDump.find("\"cut\" raw:040a61\n"), std::string::npos) << sDump;

    std::string sSeq = b_ReadFile("seq.dat");
    // Cutting two bytes off the end of the sequential file leaves its last field short.
    b_WriteFile("seq.dat", sSeq.substr(0, sSeq.size() - 2));
    CRun seq = s_Tool("verify seq.dat");
    EXPECT_EQ(seq.iStatus, 1) << seq.sOut;
    EXPECT_NE(seq.sOut.find("seq.dat: byte 0: record 1: a field cut short (tag 9)"), std::string::npos) << seq.sOut;
    // Unlike the keyed file, the damaged sequential file does not dump: the tool exits 1.
    EXPECT_EQ(s_Tool("dump seq.dat").iStatus, 1);
}

TEST_F(VelbraFile, LocksNameTheHolderAndCompactWaitsForAnEmptyFile) {
    if (b_bDecimalFlavour) GTEST_SKIP() << "the tool is the same binary for both flavours";
    // The children, the tool and this process share one task table inside the test directory. It
    // is removed from the environment at the end of the test.
    setenv("b_tasktable", (m_dir.Path() + "/tasks").c_str(), 1);
    ASSERT_EQ(b_Raised([] { Create("keyed.dat", ORG_KEYED, 64, 8); }), 0);
    Open(1, "keyed.dat", ORG_KEYED, ACC_UPDATE, 0);
    WriteKey(1, "held", "l", 1);
    Close(1);

    // A holder reads "held" for update and keeps it; a waiter wants it too.
    auto fnStart = [](char const* pszName, int fdReady) {
        pid_t pid = ::fork();
        // The parent gets the child's pid back. Only the child runs the rest.
        if (pid != 0) return pid;
        unsetenv("b_morkatask");
        t_TaskAttach(pszName);
        Open(1, "keyed.dat", ORG_KEYED, ACC_UPDATE, 0);
        // The holder reads "held" for update, tells the parent through the pipe, and then pauses
        // until it is killed.
        if (fdReady >= 0) {
            CInt32 n;
            ReadKey(1, "held", "l", &n);
            (void)!::write(fdReady, "x", 1);
            ::pause();
        }
        // Only the waiter reaches this line, because the holder never returns from pause.
        OptionLock(0);
        CInt32 n;
        ReadKey(1, "held", "l", &n);  // waits for the holder
        ::_exit(0);
    };
    int afd[2];
    ASSERT_EQ(::pipe(afd), 0);
    pid_t pidHolder = fnStart("holder", afd[1]);
    char c;
    // Blocking here until the holder holds the record keeps the waiter from taking it first.
    ASSERT_EQ(::read(afd[0], &c, 1), 1);
    pid_t pidWaiter = fnStart("waiter", -1);
    ::close(afd[0]);
    ::close(afd[1]);

    CRun locks;
    std::string sHolder = "(pid " + std::to_string(pidHolder);
    std::string sWaiter = "(pid " + std::to_string(pidWaiter);
    // At most 200 tries 20 ms apart, about 4 seconds, for the waiter to appear in the tool's
    // output.
    for (int i = 0; i < 200; ++i) {  // until the waiter has its channel open
        locks = s_Tool("locks keyed.dat");
        if (locks.sOut.find(sWaiter) != std::string::npos) break;
        ::usleep(20000);
    }
    EXPECT_EQ(locks.iStatus, 0) << locks.sOut;
    EXPECT_NE(locks.sOut.find("  record \"held\" held by task "), std::string::npos) << locks.sOut;
    EXPECT_NE(locks.sOut.find("  record \"held\" held by task"), std::string::npos) << locks.sOut;
    EXPECT_NE(locks.sOut.find(sHolder), std::string::npos) << locks.sOut;
    EXPECT_NE(locks.sOut.find("  open by "), std::string::npos) << locks.sOut;
    EXPECT_NE(locks.sOut.find(sWaiter), std::string::npos) << locks.sOut;
    // With no file named, the tool still lists keyed.dat.
    CRun all = s_Tool("locks");
    EXPECT_NE(all.sOut.find("keyed.dat\n"), std::string::npos) << all.sOut;

    // Compact is refused while they have the file open, with their tasks.
    CRun busy = s_Tool("compact keyed.dat");
    EXPECT_EQ(busy.iStatus, 1) << busy.sOut;
    EXPECT_NE(busy.sOut.find("keyed.dat: in use by "), std::string::npos) << busy.sOut;
    EXPECT_NE(busy.sOut.find(sHolder), std::string::npos) << busy.sOut;

    // A killed holder leaves a stale lock.
    ::kill(pidWaiter, SIGKILL);
    ::waitpid(pidWaiter, nullptr, 0);
    ::kill(pidHolder, SIGKILL);
    ::waitpid(pidHolder, nullptr, 0);
    // After both programs are killed, no program has the file open. The holder's lock remains and
    // is reported as stale.
    CRun stale = s_Tool("locks keyed.dat");
    EXPECT_NE(stale.sOut.find("  open by no program\n"), std::string::npos) << stale.sOut;
    EXPECT_NE(stale.sOut.find(sHolder + "): stale, the program is gone\n"), std::string::npos) << stale.sOut;

    std::string sBefore = s_Tool("dump keyed.dat").sOut;
    // Once no program has the file open, compact succeeds. The dump and verify after it show that
    // the content is unchanged and sound.
    CRun done = s_Tool("compact keyed.dat");
    EXPECT_EQ(done.iStatus, 0) << done.sOut;
    EXPECT_EQ(s_Tool("dump keyed.dat").sOut, sBefore);
    EXPECT_EQ(s_Tool("verify keyed.dat").iStatus, 0);
    unsetenv("b_tasktable");
}
