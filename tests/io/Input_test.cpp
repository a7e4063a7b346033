// INPUT, MAT INPUT, LINPUT and GET on text files: field splitting with both
// separators, numbers cut at the first unusable character, arrays and file
// record ends.
#include "IoFixture.h"

#include <cstring>
#include <fstream>

using namespace morka;

namespace {

// OpenWith rewrites in.txt on each call, so each case reads only its own text.
class InputTest : public CIoTest {
protected:
    // Writes sText to in.txt and opens it on channel 1 for input.
    void OpenWith(std::string const& sText) {
        // The temporary stream is destroyed at the end of the statement, which writes and closes
        // the file before Open reads it.
        std::ofstream("in.txt") << sText;
        Open(1, "in.txt", ORG_TEXT, ACC_INPUT, 0);
    }
};

}  // namespace

// Each row reads one line into a string, a CDfp and a CInt32. Fields missing from the line leave
// 0, as "only" shows. Setting cDecimal to ',' makes ';' the field separator.
TEST_F(InputTest, FieldsAndNumbers) {
    struct Row {
        char const* pszId;
        char cDecimal;
        char const* pszLine;
        char const* pszS;
        double dD;
        int iL;
    };
    Row const aRows[] = {
        {"plain", '.', "ab,2.5,7", "ab", 2.5, 7},
        {"quoted separator kept", '.', "\"x,y\"z,1,2", "x,yz", 1, 2},
        {"blanks kept, junk cut", '.', " a , 3x,12abc", " a ", 3, 12},
        {"fewer fields", '.', "only", "only", 0, 0},
        {"empty first field", '.', ",4,5", "", 4, 5},
        {"unclosed quote runs to the end", '.', "\"ab,1", "ab,1", 0, 0},
        {"text after the closing quote kept", '.', "\"a\"b\",1", "ab\"", 1, 0},
        {"comma decimal, ';' separates", ',', "a,b;2,5;9", "a,b", 2.5, 9},
    };
    for (Row const& r : aRows) {
        SCOPED_TRACE(r.pszId);
        Morka.cDecimal = r.cDecimal;
        // The newline ends the record, so the line forms one complete input record.
        OpenWith(std::string(r.pszLine) + "\n");
        CBString s;
        CDfp d;
        CInt32 l;
        Input(1, "sdl", &s, &d, &l);
        EXPECT_EQ(std::string(s.c_str()), r.pszS);
        EXPECT_DOUBLE_EQ(d.ToDouble(), r.dD);
        EXPECT_EQ(static_cast<int>(l), r.iL);
        // Closed, so the next row's Open starts on the rewritten file.
        Close(1);
    }
}

// A 2 x 3 integer matrix fills row by row from six fields, so cell (i, j) gets (i - 1) * 3 + j.
// The next line fills a vector of 3 through column 0, and its third cell stays empty after only
// two fields.
TEST_F(InputTest, MatInputOneAndTwoDimensions) {
    OpenWith("1,2,3,4,5,6\nx,y\n");
    CInt32Matrix m(2, 3);
    MatInput(1, "L", &m, 0, 0);
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(static_cast<int>(*m.Cell(i, j)), (i - 1) * 3 + j);
    CBStringMatrix v(3, 0);
    MatInput(1, "S", &v, 0, 0);
    EXPECT_STREQ(v.Cell(1, 0)->c_str(), "x");
    EXPECT_STREQ(v.Cell(2, 0)->c_str(), "y");
    EXPECT_STREQ(v.Cell(3, 0)->c_str(), "");
}

TEST_F(InputTest, GetAndEndOfFile) {
    // The explicit length keeps the two zero bytes, which a C string would cut off.
    OpenWith(std::string("A\0\0B", 4));
    CInt32 c1, c2, c3;
    CBString sZero("x");
    // Byte 0 is a character: a GET loop over binary data goes on past it.
    Get(1, "ls", &c1, &sZero);
    EXPECT_EQ(static_cast<int>(c1), 'A');
    EXPECT_STREQ(sZero.c_str(), "");
    EXPECT_EQ(Eof(1), 0) << "a zero byte is no end of file";
    Get(1, "ll", &c2, &c3);
    EXPECT_EQ(static_cast<int>(c2), 0);
    EXPECT_EQ(static_cast<int>(c3), 'B');
    // A GET past the last byte yields 0 and sets Eof to -1.
    Get(1, "l", &c3);
    EXPECT_EQ(static_cast<int>(c3), 0);
    EXPECT_EQ(Eof(1), -1);
    CBString line;
    // LINPUT at the end of file gives an empty string.
    Linput(1, &line);
    EXPECT_STREQ(line.c_str(), "");
}

namespace {

// Serves fixed records by key; the record buffer holds the text and zeros.
class CFixedKeyed : public CDriver {
public:
    // Every record is 32 bytes with a 6-byte key.
    bool Open(QXFILE* pFile) override {
        t_SetRecordSize(pFile, 32);
        t_SetKeyLen(pFile, 6);
        return true;
    }
    void Close(QXFILE*) override {}
    bool ReadKey(QXFILE* pFile) override {
        // With the number-key bit set the key is "#" plus the record number, so record 3 gives
        // "#3". Otherwise the key text is used as it stands.
        std::string sKey = (pFile->eOrg & MASK_NUMBER_KEY) ? "#" + std::to_string(pFile->iRecord)
                                                           : std::string(pFile->pKey);
        std::string sText = sKey == "abc" ? "\"q,r\",7" : sKey == "#3" ? "1,2,3,4" : "";
        // The buffer is zeroed before the copy, so no earlier record's bytes remain after the
        // text.
        std::memset(pFile->pRecord, 0, static_cast<std::size_t>(pFile->nBufferSize));
        std::memcpy(pFile->pRecord, sText.data(), sText.size());
        pFile->nRecordLen = pFile->nBufferSize;  // the zeros after the text are not fields
        return true;
    }
};

using InputKeyed = CKeyedTest<CFixedKeyed>;

}  // namespace

// The quoted first field keeps its comma, and extra stays 0 because only the text is split into
// fields. Record 3 on channel 2 fills a 2 x 2 matrix row by row, so (1,1) is 1 and (2,2) is 4.
TEST_F(InputKeyed, RecordsByKeyIntoFieldsLinesAndArrays) {
    CBString s;
    CInt32 n, extra;
    InputKey(1, "abc", "sll", &s, &n, &extra);
    EXPECT_STREQ(s.c_str(), "q,r");
    EXPECT_EQ(static_cast<int>(n), 7);
    EXPECT_EQ(static_cast<int>(extra), 0);
    CBString line;
    CBString key("abc");
    LinputKey(1, &key, &line);
    EXPECT_STREQ(line.c_str(), "\"q,r\",7");
    CInt16Matrix m(2, 2);
    MatInputKey(2, CInt32(3), "I", &m, 0, 0);
    EXPECT_EQ(static_cast<int>(*m.Cell(1, 1)), 1);
    EXPECT_EQ(static_cast<int>(*m.Cell(2, 2)), 4);
}
