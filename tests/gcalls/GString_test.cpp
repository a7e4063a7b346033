// The string routines: G_ASCII, G_STRCONV (every table entry against the
// legacy tables, written here as their hexadecimal rows), G_CRYPT.
#include <gcalls.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace morka;

namespace {

// Every byte 0..255 in order.
CBString AllBytes() {
    // Byte b sits at index b, so after a conversion s[b] is the result for input b.
    std::string s;
    for (int c = 0; c < 256; ++c) s.push_back(static_cast<char>(c));
    return CBString(s);
}

// Reads two hex digits every three characters. The trailing space on each row keeps the groups
// aligned across the joined literals, and i + 2 <= size still accepts a last group with no space
// after it.
std::vector<int> Hex(std::string const& sHex) {
    std::vector<int> a;
    for (std::size_t i = 0; i + 2 <= sHex.size(); i += 3) a.push_back(std::stoi(sHex.substr(i, 2), nullptr, 16));
    return a;
}

}  // namespace

// Converts all 256 bytes with an empty substitute. Bytes below iFirst must come back unchanged,
// and byte b from iFirst up must equal table entry b - iFirst. For example, with iFirst 160, byte
// 160 is checked against the first entry.
TEST(GStrconv, EveryTableEntry) {
    struct CCase {
        char const* pszTable;
        char const* pszFrom;
        char const* pszTo;
        // The first byte the table changes (128 or 160). The hex row must then hold exactly 256 -
        // iFirst entries.
        int iFirst;
        char const* pszHex;
    };
    // The sources m, p, i, w, t carry no DOS-page fix-up (that is d's alone).
    CCase const aCases[] = {
        {"_dos2zzr", "m", "T", 128,
         "D8 D4 C9 C2 C1 C3 DF D9 C7 C6 C8 CA CB CC C0 DE C5 DD DC D0 CF D1 D5 D6 EA CE D3 E3 E4 E5 E6 9F "
         "C4 CD D2 D7 DB DA FE FE E1 FE FE E9 E8 E2 22 22 FE FE FE AA A6 A6 B5 B0 A1 B5 B9 B0 B1 B1 A2 A1 "
         "A3 A8 A7 A5 A9 A4 A5 B4 B2 AF B7 B6 B4 B8 B3 A8 B7 A7 B6 B2 A3 A0 AF B3 A4 A2 A0 FE FE FE FE FE "
         "FE E0 FE FE FE FE FE 1F FE FE FE 15 FE FE EE EF F0 F1 F2 F3 F4 F5 F6 F7 EC F9 FA FB FC ED FE FF "},
        {"_dos2lt9", "p", "w", 128,
         "C7 FC E9 E2 E4 E0 E5 E7 EA EB E8 EF EE EC C4 C5 C9 E6 C6 F4 F6 F2 FB F9 FF D6 DC A2 A3 A5 9E 9F "
         "E1 ED F3 FA F1 D1 AA BA BF A0 AC BD BC A1 AB BB A0 A0 A0 7C 2B 23 23 23 23 23 23 23 23 23 23 2B "
         "2B 2B 2B 2B 2D 2B 23 23 23 23 23 23 23 3D 23 23 23 23 23 23 23 23 23 23 23 2B 2B A0 A0 A0 A0 A0 "
         "A0 DF A0 A0 A0 A0 B5 A0 A0 A0 A0 A0 A0 A0 A0 A0 A0 B1 A0 A0 A0 A0 F7 A0 B0 B7 A0 A0 A0 B2 A0 20 "},
        {"_iso2zzr", "i", "t", 160,
         "20 E2 E3 E4 E7 E5 7C EB 20 20 20 22 20 2D 20 2D EC F1 ED 20 20 E6 20 FA 20 20 20 22 E8 E9 20 E1 "
         "C3 C4 C2 41 C0 DE DC D8 C8 C5 C7 C6 CC CD CB CA 44 DA D1 D2 D0 4F CE 78 4F D6 D7 D5 D3 59 20 E0 "
         "C3 C4 C2 61 C1 DF DD D9 C8 C9 C7 C6 CC CD CB CA 64 DB D1 D2 D0 4F CF F1 6F D6 D7 D5 D4 79 20 EA "},
        {"_iso2dos", "W", "m", 160,
         "B0 AD 9B 9C 1F 9D 7C 15 FE FE A6 AE AA 2D FE 2D F8 F1 FD FE FE E6 FE FA FE FE A7 AF AC AB FE A8 "
         "85 A0 83 41 8E 8F 92 80 8A 90 88 89 8D A1 8C 8B 44 A5 95 A2 93 4F 99 78 4F 97 A3 96 9A 59 FE E1 "
         "85 A0 83 61 84 86 91 87 8A 82 88 89 8D A1 8C 8B 64 A4 95 A2 93 6F 94 F6 6F 97 A3 96 81 79 FE 98 "},
        {"_zzr2dos", "t", "d", 128,
         "FE FE FE FE FE FE 86 87 88 89 8A 8B 8C 8D 8E 8F 90 91 92 93 94 95 96 97 98 99 9A 9B 9C 9D 9E 9F "
         "DA BF D9 C0 C5 C3 B4 C2 C1 C4 B3 DA BF D9 C0 C9 B7 BC C8 CE C7 B6 CB CA CD BA BA BB BC BD BE BF "
         "8E 84 83 85 A0 90 89 88 8A 82 8B 8C 8D A1 99 94 93 95 A2 9A 81 96 97 A3 80 87 A5 A4 92 91 8F 86 "
         "E1 A8 AD 9B 9C 9D 9E 1F AC AB 98 15 F8 FD EE EF F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF "},
        {"_zzr2lt9", "t", "I", 160,
         "2B 2B 2B 2B 2B 2B 2B 2B 2B 2D 7C 2B 2B 2B 2B 23 23 23 23 23 23 23 23 23 3D 23 BA BB BC BD BE BF "
         "C4 E4 E2 E0 E1 C9 EB EA E8 E9 EF EE EC ED D6 F6 F4 F2 F3 DC FC FB F9 FA C7 E7 D1 F1 C6 E6 C5 E5 "
         "DF BF A1 A2 A3 A5 B5 A4 BC BD FF A7 B0 B2 20 20 20 B1 20 20 20 20 20 20 20 20 B7 20 20 20 20 20 "},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszTable);
        std::vector<int> aHex = Hex(c.pszHex);
        // ASSERT, so a row of the wrong length stops this table before the index b - iFirst can
        // run past aHex.
        ASSERT_EQ(aHex.size(), static_cast<std::size_t>(256 - c.iFirst));
        CBString s = AllBytes();
        EXPECT_EQ(G_STRCONV(s, c.pszFrom, c.pszTo, ""), 0);
        // One byte in, one byte out: the length stays 256.
        ASSERT_EQ(s.length(), 256);
        for (int b = 0; b < 256; ++b) {
            int iWant = b < c.iFirst ? b : aHex[static_cast<std::size_t>(b - c.iFirst)];
            // The byte index is streamed so that a failure names the entry.
            EXPECT_EQ(static_cast<unsigned char>(s[b]), iWant) << "byte " << b;
        }
    }
}

// Source "D" on single bytes. Besides the moved bytes 21 and 31, the target's own signs (0xEB and
// 0xE7 for t) stay as they are, and 0x41, below 128, passes through.
TEST(GStrconv, DosSourceMovesParagraphAndSectionSigns) {
    // d (not m or p): a result 21 becomes the section sign, 31 the degree
    // sign of the target, also for the bytes 21 and 31 themselves.
    struct CCase {
        char const* pszId;
        char const* pszTo;
        int iIn, iWant;
    } const aCases[] = {
        {"21 to t", "t", 21, 0xEB}, {"31 to t", "t", 31, 0xE7}, {"0xEB to t", "t", 0xEB, 0xEB},
        {"0xE7 to t", "t", 0xE7, 0xE7}, {"21 to i", "i", 21, 0xA7}, {"31 to w", "w", 31, 0xA4},
        {"0x41 to t", "t", 0x41, 0x41},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        // Built through std::string with a count, so that control bytes such as 21 form a one-byte
        // string.
        CBString s(std::string(1, static_cast<char>(c.iIn)));
        G_STRCONV(s, "D", c.pszTo, "");
        EXPECT_EQ(static_cast<unsigned char>(s[0]), c.iWant);
    }
    // The same byte 21 from source "m" stays 21, since the move applies to the d source only.
    CBString s(std::string(1, static_cast<char>(21)));
    G_STRCONV(s, "m", "t", "");
    EXPECT_EQ(static_cast<unsigned char>(s[0]), 21);
}

// bZero cases must turn every byte into 0, and bSame cases must leave all 256 bytes alone. In
// every case both the return value and CALL_RETURN_VALUE are 0, even when the string was zeroed.
TEST(GStrconv, OtherTargetsAndSources) {
    struct CCase {
        char const* pszId;
        char const* pszFrom;
        char const* pszTo;
        char const* pszSubst;
        bool bZero;       // every byte becomes 0
        bool bSame;       // the string stays as it is
    } const aCases[] = {
        {"known source, target a", "t", "a", "", true, false},
        {"known source, unknown target", "d", "x", "?", true, false},
        {"same family d to p", "d", "p", "", false, true},
        {"same family w to i", "w", "i", "", false, true},
        {"same family t to T", "t", "T", "", false, true},
        {"unknown source, target x", "q", "x", "?", false, true},
        {"unknown source, target a without substitute", "q", "a", "", false, true},
        {"empty codes", "", "", "", false, true},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        CBString s = AllBytes();
        EXPECT_EQ(G_STRCONV(s, c.pszFrom, c.pszTo, c.pszSubst), 0);
        EXPECT_EQ(CALL_RETURN_VALUE, 0);
        if (c.bZero) {
            EXPECT_EQ(s, CBString(std::string(256, '\0')));
        }
        if (c.bSame) {
            EXPECT_EQ(s, AllBytes());
        }
    }
    // An unknown source to 'a' with a substitute: bytes above 127 become it.
    CBString s = AllBytes();
    // An unknown source to "A" with the substitute "?x": only its first character appears in the
    // result. The expected results show the upper-case A behaving as the lower-case a in the
    // comment above.
    G_STRCONV(s, "x", "A", "?x");
    // Bytes 0..127 are kept.
    EXPECT_EQ(s.left(128), AllBytes().left(128));
    EXPECT_EQ(s.right(128), CBString(std::string(128, '?')));
}

// Only 31 byte values change. Bytes 192..219 map through sWant at index b - 192 (192 becomes 'A',
// 193 'a', 197 'E'), and 222, 223 and 234 have their own letters.
TEST(GAscii, FoldsTheAccentedLetters) {
    CBString s = AllBytes();
    EXPECT_EQ(G_ASCII(s), 0);
    // 28 letters, one for each byte from 192 to 219.
    std::string const sWant = "AaaaaEeeeeiiiiOooooUuuuuCcNn";
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        int iWant = b;
        if (b >= 192 && b <= 219) iWant = static_cast<unsigned char>(sWant[static_cast<std::size_t>(b - 192)]);
        if (b == 222) iWant = 'A';
        if (b == 223) iWant = 'a';
        if (b == 234) iWant = 'y';
        EXPECT_EQ(static_cast<unsigned char>(s[b]), iWant);
    }
}

// Byte i is XORed with its 1-based position masked to 5 bits. For "abc", 0x61^1, 0x62^2 and 0x63^3
// all give 0x60.
TEST(GCrypt, XorsWithThePositionAndIsItsOwnInverse) {
    CBString s("abc");
    EXPECT_EQ(G_CRYPT(s), 0);
    EXPECT_EQ(s, CBString("\x60\x60\x60"));
    // Positions that are multiples of 32 keep their byte.
    CBString all = AllBytes() + AllBytes();
    CBString t = all;
    G_CRYPT(t);
    for (int i = 0; i < t.length(); ++i) {
        // Positions count from 1, so index 31 is position 32 and keeps its byte.
        int iPos = i + 1;
        EXPECT_EQ(static_cast<unsigned char>(t[i]), static_cast<unsigned char>(all[i]) ^ (iPos & 31)) << i;
    }
    // A second pass applies the same key to each position again, which cancels the first.
    G_CRYPT(t);
    EXPECT_EQ(t, all);
    // An empty string gives 0 and stays empty.
    CBString empty;
    EXPECT_EQ(G_CRYPT(empty), 0);
    EXPECT_TRUE(empty.empty());
}
