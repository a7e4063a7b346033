// Raw record statements and the file CALL routines on real files.
#include "io/IoFixture.h"
#include "support/EngineDrive.h"

#include <velbra/FileCalls.h>
#include <velbra/FileRawApi.h>
#include <velbra/FileRecord.h>

#include <cstring>
#include <ctime>
#include <sys/stat.h>

using namespace morka;

namespace {

// Fixture for the raw statements on the local drive: k.dat is keyed with 128-byte records and keys
// of at most 8 bytes, as the tests below confirm, and d.dat holds records by number. Each test
// starts with channel 1 on k.dat and channel 2 on d.dat.
class FileRaw : public CIoTest {
protected:
    void SetUp() override {
        CIoTest::SetUp();
        Create("k.dat", ORG_KEYED, 128, 8);
        Create("d.dat", ORG_DIRECT, 16, 0);
        Open(1, "k.dat", ORG_KEYED, ACC_UPDATE, 0);
        // Channel 2 opens the direct file with ORG_RAW, not ORG_DIRECT. The raw record-number
        // reads need that organisation; a plain ORG_DIRECT channel is refused with 32 in the first
        // test.
        Open(2, "d.dat", ORG_RAW, ACC_UPDATE, 0);
    }
};

// The keyed raw statements on either engine (files on drive D).
class FileRawKeyed : public CEngineTest<CIoTest> {
protected:
    void SetUp() override {
        CEngineTest::SetUp();
        // When the engine is skipped or the base SetUp already failed, no files are created, so
        // the test body then runs against nothing.
        if (IsSkipped() || HasFatalFailure()) return;
        // The ":D" suffix places both files on drive D, where the chosen engine serves them.
        Create("k.dat:D", ORG_KEYED, 128, 8);
        Create("d.dat:D", ORG_DIRECT, 16, 0);
        Open(1, "k.dat:D", ORG_KEYED, ACC_UPDATE, 0);
        Open(2, "d.dat:D", ORG_RAW, ACC_UPDATE, 0);
    }
};

// Every TEST_P of FileRawKeyed runs once per engine, and b_EngineName gives each instance its
// readable name.
INSTANTIATE_TEST_SUITE_P(Engines, FileRawKeyed, ::testing::Values(CEngine::Local, CEngine::Server), b_EngineName);

}  // namespace

TEST_P(FileRawKeyed, KeyedReadsReturnTheBufferPositionalReadsTheRecord) {
    // One record is shorter than the buffer, and the other holds a zero byte inside it ("x", 0,
    // "y", length 3).
    RawWriteKey(1, "b", "short");
    RawWriteKey(1, "a", CBString("x\0y", 3));
    CBString sRec, sKey;
    // READ KEY returns the whole 128-byte buffer, so "short" comes back padded, with the zero
    // after it visible through left(6).
    RawReadKey(1, "b", sRec);
    EXPECT_EQ(sRec.length(), 128);
    EXPECT_EQ(sRec.left(6), CBString("short\0", 6));
    // The positional reads return exactly the stored bytes, zero byte included, and "a" sorts
    // before "b", so TOP finds it first.
    RawReadTop(1, &sKey, sRec);
    EXPECT_EQ(sKey, "a");
    EXPECT_EQ(sRec, CBString("x\0y", 3));
    RawReadNext(1, &sKey, sRec);
    EXPECT_EQ(sRec, "short");
    // Limits: 129 bytes is one more than the 128-byte buffer, and raises 47. A 9-byte key is one
    // more than the 8-byte maximum, and raises 34. An absent key raises 64.
    EXPECT_EQ(b_Raised([&] { RawWriteKey(1, "c", CBString('z', 129)); }), 47);
    EXPECT_EQ(b_Raised([&] { RawWriteKey(1, "123456789", "x"); }), 34);
    EXPECT_EQ(b_Raised([&] { RawReadKey(1, "c", sRec); }), 64);

    RawWriteKey(2, CInt32(7), "seven");
    CInt32 n;
    CInt16 i;
    CDfp x;
    // The key variable may be any numeric kind: CInt32, CInt16 and CDfp each receive record number
    // 7 here.
    RawReadEnd(2, &n, sRec);
    EXPECT_EQ(int(n), 7);
    RawReadTop(2, &i, sRec);
    RawReadTop(2, &x, sRec);
    EXPECT_EQ(int(i), 7);
    EXPECT_TRUE(x == CDfp(7));
    EXPECT_EQ(sRec, "seven");
    // Channel 3 opens the same file as plain ORG_DIRECT input, to show that the raw read by number
    // is refused there.
    Open(3, "d.dat:D", ORG_DIRECT, ACC_INPUT, 0);
    EXPECT_EQ(b_Raised([&] { RawReadKey(3, CInt32(7), sRec); }), 32) << "raw record numbers want organisation 0x200";
}

// Write "i", 5 stores the 3-byte integer field. RawRead gives back that record without its end
// byte, so it reads as 3 bytes. RawWrite appends the end byte itself, so the hand-made string
// field reads back through an ordinary READ. A third RawRead at the end of the file yields "" and
// EOF is -1.
TEST_F(FileRaw, SequentialRawRecordsAreTheTaggedBytes) {
    Open(3, "s.dat", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    Write(3, "i", 5);
    RawWrite(3, CBString("\x04\x02hi", 4));
    Close(3);
    Open(3, "s.dat", ORG_SEQUENTIAL, ACC_INPUT, 0);
    CBString sRec;
    RawRead(3, sRec);
    EXPECT_EQ(sRec, CBString("\x01\x05\x00", 3));
    CBString s;
    Read(3, "s", &s);
    EXPECT_EQ(s, "hi") << "a raw record ends with its end byte";
    RawRead(3, sRec);
    EXPECT_EQ(sRec, "");
    EXPECT_EQ(Eof(3), -1);
}

// The CALL routines return their status and fill sRec with the record bytes. SEQ_READ_128TO231
// returns the stored 0x80 as 0xe7 and leaves the other bytes alone. SEQ_READ hands a number field
// back as TAG_DECIMAL plus an 8-byte decimal64, 9 bytes in all. A 32-bit integer field gives 1,
// also in CALL_RETURN_VALUE, and the end of the file gives -1 with an empty record.
TEST_F(FileRaw, SeqReadTurnsNumbersDecimalAndReportsOtherFields) {
    Open(3, "s.dat", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    RawWrite(3, CBString("\x04\x02" "a\x80", 4));  // the stored bytes as they are
    Write(3, "d", static_cast<dfp_t>(2.5));
    Write(3, "l", 1);
    Close(3);
    Open(3, "s.dat", ORG_SEQUENTIAL, ACC_INPUT, 0);
    // GetFile hands the CALL routines the channel's QXFILE directly.
    QXFILE* pFile = GetFile(3);
    CBString sRec;
    EXPECT_EQ(SEQ_READ_128TO231(pFile, sRec), 0);
    EXPECT_EQ(sRec, CBString("\x04\x02" "a\xe7", 4));
    EXPECT_EQ(SEQ_READ(pFile, sRec), 0);
    ASSERT_EQ(sRec.length(), 9);
    EXPECT_EQ(sRec[0], TAG_DECIMAL);
    decimal64 d;
    std::memcpy(&d, sRec.data() + 1, 8);
    EXPECT_EQ(static_cast<double>(d), 2.5);
    EXPECT_EQ(SEQ_READ(pFile, sRec), 1) << "a 32-bit integer field";
    EXPECT_EQ(CALL_RETURN_VALUE, 1);
    EXPECT_EQ(SEQ_READ(pFile, sRec), -1);
    EXPECT_EQ(sRec, "");
}

TEST_F(FileRaw, KeyedCallWritesCutToTheBuffer) {
    QXFILE* pKeyed = GetFile(1);
    // A 200-byte record is cut to the 128-byte buffer rather than refused.
    EXPECT_EQ(IND_WRITE(pKeyed, "ab", CBString('r', 200)), 0);
    CBString sRec;
    RawReadKey(1, "ab", sRec);
    EXPECT_EQ(sRec, CBString('r', 128));
    // Unlike the statements, the CALL reports a bad key by returning 1029, and sets
    // CALL_RETURN_VALUE, instead of raising.
    EXPECT_EQ(IND_WRITE(pKeyed, "123456789", "x"), 1029);
    EXPECT_EQ(CALL_RETURN_VALUE, 1029);
    // Channel 4 writes d.dat through ORG_DIRECT while channel 2 reads it raw. The record number
    // 3.9 lands on record 3, and -1 returns 1029.
    Open(4, "d.dat", ORG_DIRECT, ACC_UPDATE, 0);
    EXPECT_EQ(DIR_WRITE(GetFile(4), CDfp(3.9), "three"), 0);
    EXPECT_EQ(DIR_WRITE(GetFile(4), CDfp(-1), "x"), 1029);
    RawReadKey(2, CInt32(3), sRec);
    EXPECT_EQ(sRec.left(5), "three");
}

// FILE_CREATE_EX refuses type "X" and an empty type with 35, and accepts "d" in lower case as a
// direct file. FIND_FILE_EX then returns 0 only for created files, reports the organisation and
// the 64 passed as the size, reports 10 as number1 only for the keyed file, and gives "LMDB" and
// DEV_DISK.
TEST_F(FileRaw, CreateAndCountFiles) {
    struct {
        char const* pszId;
        char const* pszType;
        int iResult;
        int eOrg;
    } const aCreate[] = {
        {"create-1 X", "X", 35, 0},
        {"create-2 empty type", "", 35, 0},
        {"create-3 lower-case d", "d", 0, ORG_DIRECT},
        {"create-4 L", "L", 0, ORG_KEYED},
    };
    int k = 0;
    for (auto const& c : aCreate) {
        SCOPED_TRACE(c.pszId);
        CBString sName;
        // The names c1.dat to c4.dat give each case its own fresh file.
        sName.format("c%d.dat", ++k);
        EXPECT_EQ(FILE_CREATE_EX(sName, c.pszType, CDfp(64), CInt16(10), CDfp(0)), c.iResult);
        CDfp size, days, seconds, number2;
        CInt16 org, prot, owner, number1, byte;
        CBString path, t1, t2;
        int iFound = FIND_FILE_EX(sName, size, days, seconds, org, prot, owner, number2, number1, byte, path, t1, t2);
        EXPECT_EQ(iFound, c.eOrg ? 0 : -1);
        // A refused creation leaves no file, so nothing more is checked for it.
        if (!c.eOrg) continue;
        EXPECT_EQ(int(org), c.eOrg);
        EXPECT_TRUE(number2 == CDfp(64));
        EXPECT_EQ(int(number1), c.eOrg == ORG_KEYED ? 10 : 0);
        EXPECT_EQ(t1, "LMDB");
        EXPECT_EQ(int(byte), DEV_DISK);
    }

    // The files to count get 3 keys, 2 record numbers, 3 CRLF text lines and an empty text file.
    // The tagged file gets two records; the first holds a string of two zero bytes and the second
    // the number 0, so zero bytes inside fields must not be taken for record ends.
    for (char const* psz : {"a", "b", "c"}) RawWriteKey(1, psz, psz);
    for (int n : {1, 2}) RawWriteKey(2, CInt32(n), "r");
    b_WriteFile("crlf.txt", "one\r\ntwo\r\nthree\r\n");
    b_WriteFile("empty.txt", "");
    Open(5, "tagged.dat", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    CBString sZeros("\0\0", 2);
    Write(5, "si", &sZeros, 0);
    Write(5, "d", static_cast<dfp_t>(0));
    Close(5);
    chmod("crlf.txt", 0640);
    struct {
        char const* pszId;
        char const* pszName;
        double dCount;
    } const aCount[] = {
        {"count-1 keyed", "k.dat", 3},
        {"count-2 record numbers", "d.dat", 2},
        {"count-3 text with CR LF", "crlf.txt", 3},
        {"count-4 empty text", "empty.txt", 0},
        {"count-5 tagged records with zero bytes inside fields", "tagged.dat", 2},
    };
    for (auto const& c : aCount) {
        SCOPED_TRACE(c.pszId);
        // n starts at -5, so a call that left it untouched would fail even for the empty file,
        // whose count is 0.
        CDfp n(-5);
        EXPECT_EQ(FILE_RECORDS(c.pszName, n), 0);
        EXPECT_EQ(n.ToDouble(), c.dCount);
    }
    CDfp n;
    // A missing file returns -1 and leaves 30 in iERR.
    EXPECT_EQ(FILE_RECORDS("missing.txt", n), -1);
    EXPECT_EQ(iERR, 30);
}

// Tagged files read in windows: fields across the window's edges, a string
// longer than the window, and damaged fields (a byte that starts no field is
// stepped over, a negative length skips only the length, a field cut by the
// end of the file ends the count).
TEST_F(FileRaw, CountTaggedRecordsAcrossWindowsAndDamage) {
    std::string sMany;
    // Each 9-byte record has the string "abc", the integer 7 and the end byte. Its 20000 copies,
    // 180000 bytes, put record and field boundaries at many offsets within the read windows.
    for (int i = 0; i < 20000; ++i) sMany += std::string("\x04\x03" "abc" "\x01\x07\x00" "\x00", 9);
    // The 4-byte length is 100000, the number of zero bytes that follow. Then come an end byte and
    // a second record holding one integer field, so the expected count is 2.
    std::string sLong = std::string("\x05\xa0\x86\x01\x00", 5) + std::string(100000, '\0') + std::string("\x00\x01\x01\x00\x00", 5);
    struct {
        char const* pszId;
        std::string sBytes;
        double dCount;
    } const aCases[] = {
        {"tagged-1 fields across window edges", sMany, 20000},
        {"tagged-2 a string longer than the window", sLong, 2},
        {"tagged-3 bytes that start no field", std::string("\x01\x05\x00\x00\x07\x08\x00", 7), 2},
        {"tagged-4 a negative 4-byte length", std::string("\x05\xff\xff\xff\xff\x00\x01\x00\x00\x00", 10), 2},
        {"tagged-5 a string cut by the end", std::string("\x01\x01\x00\x00\x04\x10" "ab\x00", 9), 1},
        {"tagged-6 a number cut by the end", std::string("\x01\x02\x00\x00\x02\x01\x02", 7), 1},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        // Each case overwrites tagged.dat, so no case sees bytes left by another.
        b_WriteFile("tagged.dat", c.sBytes);
        CDfp n(-5);
        EXPECT_EQ(FILE_RECORDS("tagged.dat", n), 0);
        EXPECT_EQ(n.ToDouble(), c.dCount);
    }
}

TEST_F(FileRaw, NamesDirectoriesAndUsers) {
    CBString s;
    // "CON" is rejected with -1 and an emptied result, while an ordinary name passes unchanged.
    EXPECT_EQ(MORKA_TO_LINUX_FILENAME(s, "CON"), -1);
    EXPECT_EQ(s, "");
    EXPECT_EQ(MORKA_TO_LINUX_FILENAME(s, "notes.txt"), 0);
    EXPECT_EQ(s, "notes.txt");
    EXPECT_EQ(CURRENT_DIRECTORY(s), 0);
    EXPECT_FALSE(s.empty());
    EXPECT_EQ(FILE_ENGINE(s, "k.dat"), 0);
    EXPECT_EQ(s, "LMDB");
    // USERID accepts the existing user root. TUSERID returns -1 for an unknown name and leaves -1
    // in CALL_RETURN_VALUE as well.
    EXPECT_EQ(USERID("root"), 0);
    EXPECT_EQ(TUSERID("no-such-user-here"), -1);
    EXPECT_EQ(CALL_RETURN_VALUE, -1);
    Open(6, "out.txt", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    // Starting at 9 shows that SPOOLER_REPORT sets 0 for a channel that is not a printer.
    CInt32 nSpooled(9);
    EXPECT_EQ(SPOOLER_REPORT(GetFile(6), nSpooled), 0);
    EXPECT_EQ(int(nSpooled), 0) << "not a printer";
    // The b_prt1 variable sends PRT1 to spool.txt. After "page one", 8 characters, the report is
    // at least 8. The variable is removed after CLOSE so it cannot leak into later tests.
    setenv("b_prt1", "spool.txt", 1);
    Open(7, "PRT1", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    Print(7, "zp", "page one", 2);
    CDfp xSpooled;
    EXPECT_EQ(SPOOLER_REPORT(GetFile(7), xSpooled), 0);
    EXPECT_GE(xSpooled.ToDouble(), 8.0) << "the printed line is in the spool file";
    Close(7);
    unsetenv("b_prt1");
    CBString sData("abc");
    // SEQ_FWRITE writes "abc" as is, while SEQ_WRITE follows "de" with a zero byte, giving the 6
    // file bytes checked next.
    EXPECT_EQ(SEQ_FWRITE(GetFile(6), sData), 0);
    EXPECT_EQ(SEQ_WRITE(GetFile(6), "de"), 0);
    Close(6);
    EXPECT_EQ(b_ReadFile("out.txt"), std::string("abcde\0", 6));
    Open(6, "out.txt", ORG_SEQUENTIAL, ACC_INPUT, 0);
    // SEQ_FREAD returns at most the count asked for. The huge count simply takes the remaining 2
    // bytes, zero included.
    EXPECT_EQ(SEQ_FREAD(GetFile(6), s, CDfp(4)), 0);
    EXPECT_EQ(s, "abcd");
    EXPECT_EQ(SEQ_FREAD(GetFile(6), s, CDfp(1e9)), 0);
    EXPECT_EQ(s, CBString("e\0", 2));
    // On a keyed channel the routine returns 1011 instead of raising.
    EXPECT_EQ(SEQ_FREAD(GetFile(1), s, CDfp(1)), 1011) << "a keyed channel: the raw number";
}
