// The ISAM statements on real files: every part type through insert, find
// and read back; key order over negative and positive numbers and texts;
// duplicates; an index added to a full file; the operand walks (records,
// io lists, arrays, running out of parts); partial keys; the raw forms.
// Errors come back as BASIC numbers (45 does not fit, 47 too many values,
// 63 duplicate, 64 no match, 65 end, 43 key part, 42 no index).
// The tests of the record operations, duplicates and index changes run on
// both engines (a local file and a table on the test server, drive D).
#include "io/IoFixture.h"
#include "support/EngineDrive.h"

#include <morka/Driver.h>
#include <morka/FileInfo.h>
#include <morka/FileOps.h>
#include <velbra/FileCalls.h>
#include <velbra/FileIsamApi.h>
#include <velbra/FileRecord.h>

#include <lmdb.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace morka;

namespace {

class FileIsam : public CIoTest {
protected:
    // Creates name with the descriptions and opens it on channel ch for update.
    void Make(char const* pszName, char const* pszRecord, char const* pszIndex, int ch = 1) {
        ASSERT_EQ(b_Raised([&] { IsamCreate(pszName, pszRecord, pszIndex); }), 0);
        Open(ch, pszName, ORG_ISAM, ACC_UPDATE, 0);
    }
    // Every record of the current index in order, read as 's' of part 1.
    std::vector<std::string> Scan(int ch, char const* pszTypes = "s") {
        std::vector<std::string> a;
        CBString s;
        if (b_Raised([&] { IsamReadTop(ch, pszTypes, &s); }) != 0) return a;
        do a.push_back(s.c_str());
        while (b_Raised([&] { IsamReadNext(ch, pszTypes, &s); }) == 0);
        return a;
    }
};

// The same on the engine of the parameter: files on drive D.
class FileIsamEngines : public CEngineTest<FileIsam> {};

INSTANTIATE_TEST_SUITE_P(Engines, FileIsamEngines, ::testing::Values(CEngine::Local, CEngine::Server), b_EngineName);

// One value through a two-part record: a text key, then the part under test.
struct CPartCase {
    char const* pszId;
    char const* pszPart;   // type:offset:length of the second part
    char cLetter;          // how the value is inserted: d l s
    double dValue;
    char const* pszValue;
    int iError;            // BASIC error of the insert, 0 none
    char const* pszRead;   // the part read back as a string
};

}  // namespace

TEST_F(FileIsam, EveryPartTypeThroughInsertFindAndRead) {
    CPartCase const aCases[] = {
        {"char-text", "0:8:10", 's', 0, "ab", 0, "ab"},
        {"char-full", "0:8:10", 's', 0, "0123456789", 0, "0123456789"},
        {"char-too-long", "0:8:10", 's', 0, "0123456789AB", 45, ""},
        {"char-number-shortest", "0:8:10", 'd', 1234567, nullptr, 0, "1234567"},
        {"char-fraction", "0:8:10", 'd', 0.1, nullptr, 0, "0.1"},
        {"char-number-too-long", "0:8:4", 'd', 123456, nullptr, 45, ""},
        {"int-be", "1:8:2", 'l', -1234, nullptr, 0, "-1234"},
        {"int-be-range", "1:8:2", 'l', 40000, nullptr, 45, ""},
        {"int-truncated", "1:8:2", 'd', -7.9, nullptr, 0, "-7"},
        {"long-be", "2:8:4", 'l', -70000, nullptr, 0, "-70000"},
        {"long-from-text", "2:8:4", 's', 0, "12abc", 0, "12"},
        {"long-from-huge", "2:8:4", 'd', 3e9, nullptr, 45, ""},
        {"double", "3:8:8", 'd', 2.5, nullptr, 0, "2.5"},
        {"float-quirk", "4:8:4", 'd', 2.0, nullptr, 0, "2."},
        {"float-range", "4:8:4", 'd', 1e39, nullptr, 45, ""},
        {"nint", "5:8:2", 'l', -5, nullptr, 0, "-5"},
        {"nint-range", "5:8:2", 'l', 40000, nullptr, 45, ""},
        {"nlong-wide", "6:8:4", 'l', 40000, nullptr, 0, "40000"},
        {"string", "7:8:10", 's', 0, "xy", 0, "xy"},
        {"decimal", "8:8:8", 'd', -123.45, nullptr, 0, "-123.45"},
        {"decimal-text", "8:8:8", 's', 0, "0.5", 0, "0.5"},
    };
    int iRow = 0;
    for (CPartCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        std::string sName = "part" + std::to_string(iRow++);
        std::string sRecord = std::string("0:0:8,") + c.pszPart;
        Make(sName.c_str(), sRecord.c_str(), "1");
        CBString sValue(c.pszValue ? c.pszValue : "");
        int iError = b_Raised([&] {
            if (c.cLetter == 'd') IsamInsert(1, "zd", "k", static_cast<dfp_t>(c.dValue));
            else if (c.cLetter == 'l') IsamInsert(1, "zl", "k", static_cast<int>(c.dValue));
            else IsamInsert(1, "zs", "k", &sValue);
        });
        EXPECT_EQ(iError, c.iError);
        if (c.iError == 0) {
            ASSERT_EQ(b_Raised([] { IsamFind(1, "z", "k"); }), 0);
            CBString sKey, sRead;
            IsamRead(1, "ss", &sKey, &sRead);
            EXPECT_EQ(sKey, "k");
            EXPECT_EQ(sRead, c.pszRead);
        } else {
            EXPECT_EQ(b_Raised([] { IsamFind(1, "z", "k"); }), 64) << "a refused insert writes nothing";
        }
        Close(1);
    }
}

TEST_F(FileIsam, NumbersAndTextsSortAsTheirValues) {
    std::vector<double> aReal = {-300, -2.5, -1, -0.25, 0, 0.5, 1, 2, 255, 256, 30000};
    std::vector<double> aInt = {-30000, -256, -255, -1, 0, 1, 255, 256, 30000};
    struct CRow {
        char const* pszId;
        char const* pszRecord;
        std::vector<double> const* pValues;
    } const aRows[] = {
        {"int", "1:0:2", &aInt}, {"long", "2:0:4", &aInt},   {"double", "3:0:8", &aReal},
        {"float", "4:0:4", &aReal}, {"nint", "5:0:2", &aInt}, {"nlong", "6:0:4", &aInt},
        {"decimal", "8:0:6", &aReal},
    };
    std::mt19937 rng(7);
    int iRow = 0;
    for (CRow const& row : aRows) {
        SCOPED_TRACE(row.pszId);
        std::string sName = "order" + std::to_string(iRow++);
        Make(sName.c_str(), row.pszRecord, "1");
        std::vector<double> aShuffled = *row.pValues;
        std::shuffle(aShuffled.begin(), aShuffled.end(), rng);
        for (double d : aShuffled) IsamInsert(1, "d", static_cast<dfp_t>(d));
        std::vector<double> aRead;
        CDfp x;
        IsamReadTop(1, "d", &x);
        aRead.push_back(static_cast<double>(x.xValue));
        while (b_Raised([&] { IsamReadNext(1, "d", &x); }) == 0) aRead.push_back(static_cast<double>(x.xValue));
        EXPECT_EQ(aRead, *row.pValues);
        // Backwards from the end too.
        std::vector<double> aBack;
        IsamReadEnd(1, "d", &x);
        aBack.push_back(static_cast<double>(x.xValue));
        while (b_Raised([&] { IsamReadPrev(1, "d", &x); }) == 0) aBack.push_back(static_cast<double>(x.xValue));
        std::reverse(aBack.begin(), aBack.end());
        EXPECT_EQ(aBack, *row.pValues);
        Close(1);
    }
    for (char const* pszRecord : {"0:0:6", "7:0:6"}) {
        SCOPED_TRACE(pszRecord);
        std::string sName = std::string("text") + pszRecord[0];
        Make(sName.c_str(), pszRecord, "1");
        std::vector<std::string> aText = {"b b", "AB", "A", "", "a", "A B", "Z"};
        for (std::string const& s : aText) IsamInsert(1, "z", s.c_str());
        // Both forms sort as their padded bytes: blanks (type 0) or NULs (type 7).
        char cPad = pszRecord[0] == '0' ? ' ' : '\0';
        std::sort(aText.begin(), aText.end(), [&](std::string a, std::string b) {
            a.resize(6, cPad);
            b.resize(6, cPad);
            return a < b;
        });
        EXPECT_EQ(Scan(1), aText);
        Close(1);
    }
}

TEST_P(FileIsamEngines, DuplicatesAllowedOrRefused) {
    Make("dup:D", "2:0:4, 0:4:10", "1; dup 2");
    IsamInsert(1, "lz", 1, "Smith");
    IsamInsert(1, "lz", 2, "Smith");
    IsamInsert(1, "lz", 3, "Jones");
    EXPECT_EQ(b_Raised([] { IsamInsert(1, "lz", 2, "Other"); }), 63) << "number 2 exists in the unique index";
    IsamIndexUse(1, 2);
    EXPECT_EQ(Scan(1, "s"), std::vector<std::string>({"3", "1", "2"})) << "duplicates in insertion order";
    // The refused insert left nothing behind in the other index.
    CBString s;
    EXPECT_EQ(b_Raised([] { IsamFind(1, "z", "Other"); }), 64);
    // An update to an existing unique key is refused and changes nothing.
    IsamIndexUse(1, 1);
    IsamFind(1, "l", 3);
    EXPECT_EQ(b_Raised([] { IsamUpdate(1, "lz", 1, "Jones"); }), 63);
    IsamIndexUse(1, 2);
    EXPECT_EQ(Scan(1, "s"), std::vector<std::string>({"3", "1", "2"}));
}

TEST_P(FileIsamEngines, IndexAddedToAFullFileIsBuiltAndUsed) {
    Make("full:D", "2:0:4, 0:4:10, 3:14:8, 1:22:2", "1");
    for (int i = 1; i <= 500; ++i) {
        std::string sName = "N" + std::to_string((i * 37) % 500);
        IsamInsert(1, "lzdl", i, sName.c_str(), static_cast<dfp_t>(-i), i % 7);
    }
    IsamIndexAdd(1, "3");
    IsamIndexAdd(1, "dup 2, 3");
    // Index 2: by the real, ascending: -500 first.
    IsamIndexUse(1, 2);
    CInt32 n;
    IsamReadTop(1, "l", &n);
    EXPECT_EQ(int(n), 500);
    IsamReadEnd(1, "l", &n);
    EXPECT_EQ(int(n), 1);
    // A unique index over values that repeat cannot be built, and the
    // definition stays as it was.
    EXPECT_EQ(b_Raised([] { IsamIndexAdd(1, "4"); }), 63);
    EXPECT_EQ(b_Raised([] { IsamIndexUse(1, 4); }), 42);
    EXPECT_EQ(b_Raised([] { IsamIndexAdd(1, "dup 9"); }), 43) << "no part 9";
    EXPECT_EQ(b_Raised([] { IsamIndexAdd(1, "dup"); }), 41);
    // Deleting index 1 moves the others down: index 1 is now the real.
    IsamIndexDel(1, 1);
    IsamIndexUse(1, 1);
    IsamReadTop(1, "l", &n);
    EXPECT_EQ(int(n), 500);
    EXPECT_EQ(b_Raised([] { IsamIndexDel(1, 3); }), 42);
    // The composite index finds by name and real; a name alone by its start.
    IsamIndexUse(1, 2);
    IsamFind(1, "zd", "N37", static_cast<dfp_t>(-1));
    IsamRead(1, "l", &n);
    EXPECT_EQ(int(n), 1);
    IsamFind(1, "z", "N49");
    CBString sName;
    IsamRead(1, "ls", &n, &sName);
    EXPECT_EQ(sName, "N49");
}

namespace {

struct CPerson {
    CInt16 iAge;
    CBString sSecret;
    CBString sName;
};

}  // namespace

TEST_F(FileIsam, OperandsTakeThePartsInOrder) {
    Make("walk", "1:0:2, 0:2:8, 3:10:8", "2");
    // A record fills one part per public member; the private one is skipped.
    CPerson person{CInt16(41), CBString("hidden"), CBString("Ann")};
    CTypeMap const aPerson[] = {
        {'i', SCOPE_MEMBER_PUBLIC, nullptr, "age", &person.iAge, nullptr, nullptr, nullptr, nullptr, 2},
        {'s', SCOPE_MEMBER_LOCAL, nullptr, "secret$", &person.sSecret, nullptr, nullptr, nullptr, nullptr, 0},
        {'s', SCOPE_MEMBER_PUBLIC, nullptr, "name$", &person.sName, nullptr, nullptr, nullptr, nullptr, 0},
        {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
    };
    IsamInsert(1, "td", aPerson, static_cast<dfp_t>(1.5));
    person = CPerson{CInt16(0), CBString("kept"), CBString()};
    CDfp x(7);
    EXPECT_EQ(b_Raised([&] { IsamFind(1, "t", aPerson); }), 43) << "two values, one key part";
    IsamFind(1, "z", "Ann");
    IsamRead(1, "td", aPerson, &x);
    EXPECT_EQ(int(person.iAge), 41);
    EXPECT_EQ(person.sName, "Ann");
    EXPECT_EQ(person.sSecret, "kept");
    EXPECT_TRUE(x == CDfp(1.5));

    // More values than parts: error 47 and nothing written.
    EXPECT_EQ(b_Raised([] { IsamInsert(1, "lzdd", 1, "Bob", static_cast<dfp_t>(1), static_cast<dfp_t>(2)); }), 47);
    EXPECT_EQ(b_Raised([] { IsamFind(1, "z", "Bob"); }), 64);
    // Reading more variables than parts: a top-level variable keeps its value,
    // array elements past the parts are cleared.
    IsamFind(1, "z", "Ann");
    CInt32 n(5), nAfter(99);
    CBString s;
    IsamRead(1, "lsdl", &n, &s, &x, &nAfter);
    EXPECT_EQ(int(n), 41);
    EXPECT_EQ(int(nAfter), 99);
    CDfpMatrix a(4, 0);
    for (int i = 1; i <= 4; ++i) *a.Cell(i, 0) = CDfp(9);
    IsamRead(1, "D", &a, 0, 0);
    EXPECT_TRUE(*a.Cell(1, 0) == CDfp(41));
    EXPECT_TRUE(*a.Cell(3, 0) == CDfp(1.5));
    EXPECT_TRUE(*a.Cell(4, 0) == CDfp(0)) << "an element past the parts";
    // An array fills parts too.
    CDfpMatrix b(3, 0);
    *b.Cell(1, 0) = CDfp(7);
    *b.Cell(2, 0) = CDfp(8);
    *b.Cell(3, 0) = CDfp(9.5);
    IsamInsert(1, "D", &b, 0, 0);
    IsamFind(1, "d", static_cast<dfp_t>(8));
    IsamRead(1, "lsd", &n, &s, &x);
    EXPECT_EQ(int(n), 7);
    EXPECT_EQ(s, "8");
    EXPECT_TRUE(x == CDfp(9.5));
}

TEST_P(FileIsamEngines, KeysMatchPartByPart) {
    Make("keys:D", "0:0:10, 0:10:10, 2:20:4", "1, 2; 3");
    IsamInsert(1, "zzl", "ABC", "X", 1);
    IsamInsert(1, "zzl", "ABD", "Y", 2);
    IsamInsert(1, "zzl", "AB", "Z", 3);
    CInt32 n;
    // A short first part does not push the second part's bytes into it.
    IsamFind(1, "zz", "AB", "Y");
    CBString s1, s2;
    IsamRead(1, "ssl", &s1, &s2, &n);
    EXPECT_EQ(int(n), 2);
    // An io list fills key parts one after the other.
    CBString sName("AB"), sCity("Z");
    IoList list;
    Iolist(&list, "ss", &sName, &sCity);
    IsamFind(1, "r", &list);
    IsamRead(1, "ssl", &s1, &s2, &n);
    EXPECT_EQ(int(n), 3);
    EXPECT_EQ(b_Raised([&] { IsamFind(1, "rz", &list, "more"); }), 43) << "three values, two key parts";
    EXPECT_EQ(b_Raised([] { IsamFind(1, "zz", "AB", "Q"); }), 64);
    // A find that fails leaves the position where the key would be.
    EXPECT_EQ(b_Raised([] { IsamFind(1, "z", "ABCA"); }), 64);
    IsamReadNext(1, "ssl", &s1, &s2, &n);
    EXPECT_EQ(int(n), 2);

    // An update that changes the key moves the record in the index, and the
    // position follows it; a delete leaves the position for NEXT.
    IsamIndexUse(1, 2);
    IsamFind(1, "l", 2);
    IsamUpdate(1, "zzl", "ABD", "Y", 10);
    IsamReadPrev(1, "ssl", &s1, &s2, &n);
    EXPECT_EQ(int(n), 3);
    IsamFind(1, "l", 1);
    IsamDelete(1);
    IsamReadNext(1, "ssl", &s1, &s2, &n);
    EXPECT_EQ(int(n), 3);
    IsamReadNext(1, "ssl", &s1, &s2, &n);
    EXPECT_EQ(int(n), 10);
    EXPECT_EQ(b_Raised([] { IsamReadNext(1, "", nullptr); }), 65);
    EXPECT_EQ(b_Raised([] { IsamFind(1, "l", 1); }), 64) << "deleted from every index";
    IsamIndexUse(1, 1);
    EXPECT_EQ(Scan(1), std::vector<std::string>({"AB", "ABD"}));
}

TEST_F(FileIsam, RawImagesAndConversionsAtTheEdges) {
    Make("raw", "7:0:4, 2:4:4, 3:8:8", "2");
    // A string part without a NUL is read to its length.
    std::string sImage("ABCD\0\0\0\1", 8);
    double dNan = std::nan("");
    sImage.append(reinterpret_cast<char const*>(&dNan), 8);
    IsamRawInsert(1, CBString(sImage.data(), static_cast<int>(sImage.size())));
    CBString s, sRaw;
    CInt32 n;
    CInt16 i;
    IsamFind(1, "l", 1);
    IsamRead(1, "sli", &s, &n, &i);
    EXPECT_EQ(s, "ABCD");
    EXPECT_EQ(int(n), 1);
    EXPECT_EQ(int(i), -32768) << "NaN into a CInt16 saturates";
    IsamRead(1, "sll", &s, &n, &n);
    EXPECT_EQ(int(n), -2147483648) << "NaN into a CInt32 saturates";
    IsamRawRead(1, sRaw);
    EXPECT_EQ(sRaw.length(), 16);
    EXPECT_EQ(std::string(sRaw.data(), 8), sImage.substr(0, 8));
    // A raw image longer than the record is refused; a shorter one is zero-filled.
    EXPECT_EQ(b_Raised([&] { IsamRawInsert(1, CBString('x', 17)); }), 47);
    IsamRawInsert(1, CBString("ab\0\0\0\0\0\2", 8));
    IsamRawReadEnd(1, sRaw);
    EXPECT_EQ(std::string(sRaw.data(), 16), std::string("ab\0\0\0\0\0\2", 8) + std::string(8, '\0'));
    IsamRawReadTop(1, sRaw);
    EXPECT_EQ(sRaw.left(4), "ABCD");
    IsamRawUpdate(1, "WXYZ");
    IsamRawReadNext(1, sRaw);
    EXPECT_EQ(sRaw.left(2), "ab");
    IsamRawReadPrev(1, sRaw);
    EXPECT_EQ(sRaw.left(4), "WXYZ") << "the update replaced the first record, now at key 0";
    // The wrong organisation or access is refused by the channel check.
    Close(1);
    Open(1, "raw", ORG_ISAM, ACC_INPUT, 0);
    EXPECT_NE(b_Raised([] { IsamRawInsert(1, "x"); }), 0);
    EXPECT_EQ(b_Raised([] { IsamCreate("raw", "0:0:4", "1"); }), 119) << "the name exists";
    EXPECT_EQ(b_Raised([] { IsamCreate("bad", "0:0:4,", "1"); }), 41);
}

TEST_F(FileIsam, DamagedFilesGiveTheirErrors) {
    Make("bad", "2:0:4, 0:4:8", "1");
    IsamInsert(1, "lz", 1, "one");
    Close(1);
    auto fnPut = [](char const* pszDb, std::string const& sKey, std::string const& sValue) {
        std::shared_ptr<CStore> pStore = CStore::Open("bad");
        MDB_dbi dbi = pStore->Dbi(pszDb);
        pStore->Apply([&](MDB_txn* pTxn) {
            MDB_val k{sKey.size(), const_cast<char*>(sKey.data())}, v{sValue.size(), const_cast<char*>(sValue.data())};
            return mdb_put(pTxn, dbi, &k, &v, 0);
        });
    };
    // A record image of the wrong size: error 44 when it is read, and the
    // image in the channel is not overrun.
    fnPut("records", std::string(7, '\0') + '\1', "abc");
    Open(1, "bad", ORG_ISAM, ACC_UPDATE, 0);
    EXPECT_EQ(b_Raised([] { IsamReadTop(1, ""); }), 44);
    Close(1);
    // A definition that does not parse: error 41 at OPEN.
    fnPut("meta", "isam", "0 1\n12;2:0:4,0:4:99999999\nix0 1\n");
    EXPECT_EQ(b_Raised([] { Open(1, "bad", ORG_ISAM, ACC_UPDATE, 0); }), 41);
    fnPut("meta", "isam", "0 1\n12;2:0:4,0:4:8\nix0 7\n");
    EXPECT_EQ(b_Raised([] { Open(1, "bad", ORG_ISAM, ACC_UPDATE, 0); }), 41);
    // A keyed file is no ISAM file.
    Create("keyed", ORG_KEYED, 64, 8);
    EXPECT_EQ(b_Raised([] { Open(2, "keyed", ORG_ISAM, ACC_UPDATE, 0); }), 32);
}

// An index added or deleted through one channel reaches another channel of
// the file: its writes fill the new index, and it reads by the index it
// uses whatever numbers the others get.
TEST_P(FileIsamEngines, IndexChangesReachTheOtherChannels) {
    Make("ix:D", "2:0:4, 0:4:10", "1");
    Open(2, "ix:D", ORG_ISAM, ACC_UPDATE, 0);
    IsamInsert(1, "lz", 1, "b");
    IsamInsert(1, "lz", 2, "a");
    IsamIndexAdd(1, "dup 2");
    // Channel 2 opened before the add: its insert and update still reach
    // the new index.
    IsamInsert(2, "lz", 3, "a");
    IsamFind(2, "l", 1);
    IsamUpdate(2, "lz", 1, "c");
    IsamIndexUse(2, 2);
    EXPECT_EQ(Scan(2), std::vector<std::string>({"2", "3", "1"}));
    IsamIndexUse(1, 2);
    IsamFind(1, "z", "c");
    CInt32 n;
    IsamRead(1, "l", &n);
    EXPECT_EQ(int(n), 1);
    Unlock(1);  // on a local file channel 1's hold would stop channel 2
    // Deleting index 1 makes the name index number 1 for both channels;
    // channel 2 goes on in it from its position.
    IsamFind(2, "z", "a");
    IsamIndexDel(1, 1);
    IsamReadNext(2, "l", &n);
    EXPECT_EQ(int(n), 3);
    EXPECT_EQ(b_Raised([] { IsamIndexUse(2, 2); }), 42);
    IsamIndexUse(2, 1);
    EXPECT_EQ(Scan(2), std::vector<std::string>({"2", "3", "1"}));
    // The index by number is gone from the file: a new channel has one index.
    Open(3, "ix:D", ORG_ISAM, ACC_INPUT, 0);
    EXPECT_EQ(Scan(3), std::vector<std::string>({"2", "3", "1"}));
    EXPECT_EQ(b_Raised([] { IsamIndexUse(3, 2); }), 42);
}

// The name statements act on ISAM files as on keyed ones, and t_Locate
// tells their records.
TEST_P(FileIsamEngines, NameStatementsActOnTheFiles) {
    Make("a.isam:D", "2:0:4, 0:4:10", "1; dup 2");
    for (int i = 1; i <= 3; ++i) IsamInsert(1, "lz", i, "n");
    Close(1);
    EXPECT_EQ(b_Raised([] { IsamCreate("a.isam:D", "2:0:4", "1"); }), 119) << "exists";
    EXPECT_EQ(b_Raised([] { IsamCreate("b.isam:D", "2:0:4", "2"); }), 43) << "no part 2";
    CFileInfo info;
    ASSERT_EQ(t_Locate(info, "a.isam:D"), 0);
    EXPECT_EQ(info.eOrg, ORG_ISAM);
    EXPECT_EQ(info.nRecords, 3u);
    if (GetParam() == CEngine::Server) {
        EXPECT_EQ(info.sText1, "MariaDB");
    }
    EXPECT_EQ(b_Raised([] { Open(1, "a.isam:D", ORG_KEYED, ACC_INPUT, 0); }), 32) << "no keyed file";

    Copy("a.isam:D", "b.isam:D", 0);
    Rename("b.isam:D", "c.isam:D");
    EXPECT_EQ(b_Raised([] { Open(1, "b.isam:D", ORG_ISAM, ACC_INPUT, 0); }), 30);
    Open(1, "c.isam:D", ORG_ISAM, ACC_UPDATE, 0);
    EXPECT_EQ(Scan(1), std::vector<std::string>({"1", "2", "3"})) << "the copy has the records";
    IsamIndexUse(1, 2);
    EXPECT_EQ(Scan(1), std::vector<std::string>({"1", "2", "3"})) << "and the indexes";
    IsamInsert(1, "lz", 4, "m");
    EXPECT_EQ(b_Raised([] { IsamInsert(1, "lz", 1, "x"); }), 63) << "unique in the copy too";
    Close(1);

    Truncate("c.isam:D");
    ASSERT_EQ(t_Locate(info, "c.isam:D"), 0);
    EXPECT_EQ(info.nRecords, 0u);
    Open(1, "c.isam:D", ORG_ISAM, ACC_UPDATE, 0);
    EXPECT_EQ(b_Raised([] { IsamReadTop(1, ""); }), 65);
    IsamIndexUse(1, 2);
    EXPECT_EQ(b_Raised([] { IsamReadTop(1, ""); }), 65) << "every index is empty";
    IsamInsert(1, "lz", 1, "n");
    EXPECT_EQ(Scan(1), std::vector<std::string>({"1"})) << "the definition stays";
    Close(1);
    Erase("c.isam:D");
    EXPECT_NE(t_Locate(info, "c.isam:D"), 0);
    ASSERT_EQ(t_Locate(info, "a.isam:D"), 0);
    EXPECT_EQ(info.nRecords, 3u);
}

namespace {

// Another program (a child process: its own connection or lock slot)
// tries to find record nRecord of "h:D" on an update channel: 0 it got it,
// 1 held, 2 an error.
int s_OtherFinds(int nRecord) {
    pid_t pid = fork();
    if (pid == 0) {
        int iCode = 2;
        try {
            t_Open(9, "h:D", DEV_DISK, ORG_ISAM, ACC_UPDATE, 0);
            QXFILE* pFile = t_GetFile(9);
            unsigned char ab[14] = {};
            CCIsam::Stlong(nRecord, ab);
            CIsamKey key;
            key.pImage = ab;
            key.nParts = 1;
            key.anUse[0] = 4;
            iCode = t_Isam().Find(pFile, key) ? 0 : 1;
        } catch (...) {
        }
        _exit(iCode);
    }
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
}

}  // namespace

// A record found or stepped to on an update channel is held against other
// programs until the channel's next record statement, a change or UNLOCK;
// a program killed while holding one lets it go.
TEST_P(FileIsamEngines, HeldRecordsBetweenProgramsAndAKilledHolder) {
    Make("h:D", "2:0:4, 0:4:10", "1");
    IsamInsert(1, "lz", 1, "one");
    IsamInsert(1, "lz", 2, "two");
    CInt32 n;
    IsamFind(1, "l", 1);
    EXPECT_EQ(s_OtherFinds(1), 1) << "held by the find";
    EXPECT_EQ(s_OtherFinds(2), 0) << "another record is free";
    IsamReadNext(1, "l", &n);
    EXPECT_EQ(s_OtherFinds(1), 0) << "the next read let go";
    EXPECT_EQ(s_OtherFinds(2), 1) << "held by READ NEXT";
    IsamUpdate(1, "lz", 2, "deux");
    EXPECT_EQ(s_OtherFinds(2), 0) << "the update let go";
    IsamReadTop(1, "l", &n);
    Unlock(1);
    EXPECT_EQ(s_OtherFinds(1), 0) << "UNLOCK let go";
    Close(1);

    int aPipe[2];
    ASSERT_EQ(pipe(aPipe), 0);
    pid_t pid = fork();
    if (pid == 0) {
        try {
            Open(1, "h:D", ORG_ISAM, ACC_UPDATE, 0);
            IsamFind(1, "l", 1);
            if (write(aPipe[1], "h", 1) != 1) _exit(2);
            sleep(30);
        } catch (...) {
        }
        _exit(2);
    }
    close(aPipe[1]);
    char c = 0;
    ASSERT_EQ(read(aPipe[0], &c, 1), 1);
    close(aPipe[0]);
    EXPECT_EQ(s_OtherFinds(1), 1) << "held by the other program";
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // The server rolls the killed program's transaction back once it sees
    // the connection drop.
    int iCode = 1;
    for (int i = 0; i < 40 && iCode == 1; ++i) {
        iCode = s_OtherFinds(1);
        if (iCode == 1) usleep(50000);
    }
    EXPECT_EQ(iCode, 0) << "the killed holder let go";
}
