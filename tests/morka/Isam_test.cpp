// The ISAM engine alone: the description grammar (accepted and refused
// texts), the codecs and key encodings (order of reals with infinities, -0
// and NaN; decimals), and the consistency check finding a damaged index.
#include "../TestDir.h"

#include <morka/Isam.h>
#include <morka/Store.h>

#include <lmdb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace morka;

// Each case parses a record description and then an index description. A nonzero code stops at the
// first step that refuses the text, and a zero code must also survive a format-and-parse round
// trip.
TEST(IsamGrammar, DescriptionsAcceptedAndRefused) {
    // iError is the code expected from record parsing, or from index parsing when the record is
    // accepted. nSize is checked only when iError is 0.
    struct CCase {
        char const* pszId;
        char const* pszRecord;
        char const* pszIndex;
        int iError;
        int nSize;
    } const aCases[] = {
        {"plain", "2:0:4, 0:4:30, 3:34:8", "1; dup 2, 1", 0, 42},
        {"size-given", "64;2:0:4", "1", 0, 64},
        {"plus-and-blanks", " 0 : 0 : 10 ,1:10:2 ", " DUP 1 + 2 ", 0, 12},
        {"no-index", "0:0:1", "", 0, 1},
        {"overlap-allowed", "0:0:10, 0:2:4", "2", 0, 10},
        {"empty-record", "", "", 1058, 0},
        {"trailing-comma", "0:0:4,", "1", 1058, 0},
        {"size-too-small", "4;0:0:10", "1", 1058, 0},
        {"type-9", "9:0:4", "", 1058, 0},
        {"int-length", "1:0:4", "", 1058, 0},
        {"decimal-length", "8:0:1", "", 1058, 0},
        {"huge-offset", "0:4294967296:4", "", 1058, 0},
        {"past-max-record", "0:65535:10", "", 1058, 0},
        {"part-zero", "0:0:4", "0", 1060, 0},
        {"part-missing", "0:0:4", "2", 1060, 0},
        {"junk-after-index", "0:0:4", "1 x", 1058, 0},
        {"empty-index", "0:0:4", "1;", 1058, 0},
        {"key-too-long", "0:0:300, 0:300:300", "1, 2", 1058, 0},
        {"key-at-limit", "0:0:511", "1", 0, 511},
        {"dup-key-over-limit", "0:0:511", "dup 1", 1058, 0},
        {"nine-key-parts", "1:0:2", "1,1,1,1,1,1,1,1,1", 1058, 0},
        {"nine-indexes", "1:0:2", "1;1;1;1;1;1;1;1;1", 1058, 0},
    };
    for (CCase const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        CIsamDef def;
        int n = t_IsamParseRecord(c.pszRecord, def);
        std::vector<CIsamIndex> aIndexes;
        // Indexes are parsed only after the record is accepted, so a bad record text reports its
        // own code even when the index text is also bad.
        if (n == 0) n = t_IsamParseIndexes(c.pszIndex, def, aIndexes);
        EXPECT_EQ(n, c.iError);
        if (n == 0) {
            EXPECT_EQ(def.nRecordSize, c.nSize);
            // The stored form reads back as the same definition.
            def.aIndexes = aIndexes;
            // The names ix0, ix1 and so on are the same names the check test below opens through
            // Dbi for the first and second index.
            for (std::size_t i = 0; i < def.aIndexes.size(); ++i) def.aIndexes[i].sDb = "ix" + std::to_string(i);
            CIsamDef back;
            ASSERT_EQ(t_IsamParseDef(t_IsamFormatDef(def), back), 0);
            // The comparison is made on the formatted texts rather than on the structures, so any
            // field the format leaves out is not compared.
            EXPECT_EQ(t_IsamFormatDef(back), t_IsamFormatDef(def));
        }
    }
}

namespace {

// The value is copied to the start of a zeroed 32-byte buffer. Callers therefore pass parts at
// offset 0 with lengths of at most 32; the ones used here are 4 or 8.
std::string s_Key(CRecPart const& part, void const* pValue) {
    unsigned char ab[32] = {};
    std::memcpy(ab, pValue, part.uLength);
    std::string s;
    t_IsamEncodePart(part, ab, s);
    return s;
}

}  // namespace

TEST(IsamKeys, RealsSortWithInfinitiesZeroAndNan) {
    double const inf = std::numeric_limits<double>::infinity();
    // The list is in ascending order, so each neighbour pair must give strictly increasing keys.
    std::vector<double> a = {-inf, -1e300, -2.5, -1e-300, 0.0, 1e-300, 1, 2.5, 1e300, inf};
    CRecPart dbl{ISAM_DOUBLE, 0, 8}, flt{ISAM_FLOAT, 0, 4};
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        SCOPED_TRACE(a[i]);
        EXPECT_LT(s_Key(dbl, &a[i]), s_Key(dbl, &a[i + 1]));
        // Narrowing to float merges some neighbours, and those pairs are skipped. For example,
        // -1e300 becomes -inf, equal to the -inf before it. Likewise -1e-300 becomes -0 and 0.0
        // stays 0, which compare equal.
        float f1 = static_cast<float>(a[i]), f2 = static_cast<float>(a[i + 1]);
        if (f1 != f2) {
            EXPECT_LT(s_Key(flt, &f1), s_Key(flt, &f2));
        }
    }
    // Negating a NaN flips only its sign bit, so the second assertion checks that the sign of a
    // NaN is ignored in the key.
    double dNegZero = -0.0, dZero = 0.0, dNan = std::nan(""), dNegNan = -std::nan("");
    EXPECT_EQ(s_Key(dbl, &dNegZero), s_Key(dbl, &dZero)) << "-0 is +0";
    EXPECT_EQ(s_Key(dbl, &dNegNan), s_Key(dbl, &dNan)) << "one NaN";
    EXPECT_GT(s_Key(dbl, &dNan), s_Key(dbl, &inf)) << "NaN after +infinity";
    float fNan = std::nanf(""), fInf = std::numeric_limits<float>::infinity();
    EXPECT_GT(s_Key(flt, &fNan), s_Key(flt, &fInf));
}

// Each value is stored in 9 bytes and read back. Because the list ascends, each encoding must also
// compare greater than the previous one as raw bytes.
TEST(IsamCodec, DecimalsRoundTripAndSortAsBytes) {
    std::vector<double> a = {-1e100, -123456.75, -1, -0.001, 0, 1e-120, 0.001, 0.5, 1, 99.99, 100, 123456.75, 1e100};
    std::string sPrev;
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]);
        unsigned char ab[9];
        CCIsam::StdecimalIEEE(a[i], ab, sizeof ab);
        double d = CCIsam::LddecimalIEEE(ab, sizeof ab);
        // 1e-120 is only required to come back within 1e-130 instead of exactly.
        if (a[i] == 1e-120) {
            EXPECT_NEAR(d, 1e-120, 1e-130);
        } else {
            EXPECT_DOUBLE_EQ(d, a[i]);
        }
        std::string s(reinterpret_cast<char*>(ab), sizeof ab);
        if (i) {
            EXPECT_LT(sPrev, s);
        }
        sPrev = s;
    }
    unsigned char ab[4];
    CCIsam::StdecimalIEEE(2.0 / 3, ab, sizeof ab);
    EXPECT_DOUBLE_EQ(CCIsam::LddecimalIEEE(ab, sizeof ab), 0.666667) << "six digits, rounded";
    CCIsam::StdecimalIEEE(12345.6, ab, sizeof ab);
    EXPECT_DOUBLE_EQ(CCIsam::LddecimalIEEE(ab, sizeof ab), 12346) << "an odd exponent keeps five digits";
    // A value out of range, an infinity or a NaN must throw the int 1062. If nothing is thrown, n
    // stays 0 and the expectation fails.
    for (double bad : {1e130, std::numeric_limits<double>::infinity(), std::nan("")}) {
        SCOPED_TRACE(bad);
        int n = 0;
        try {
            CCIsam::StdecimalIEEE(bad, ab, sizeof ab);
        } catch (int e) {
            n = e;
        }
        EXPECT_EQ(n, 1062);
    }
    unsigned char abInt[4];
    CCIsam::Stlong(-70000, abInt);
    EXPECT_EQ(CCIsam::Ldlong(abInt), -70000);
    // In two's complement the high byte of -2 is all ones. Finding 0xFF at index 0 therefore shows
    // the high byte comes first.
    CCIsam::Stint(-2, abInt);
    EXPECT_EQ(CCIsam::Ldint(abInt), -2);
    EXPECT_EQ(abInt[0], 0xFF) << "big-endian";
}

TEST(IsamCheck, FindsEntriesWithoutRecordsAndRecordsMissingFromAnIndex) {
    CTestDir dir;
    std::string sPath = dir.Path() + "/c.isam";
    // The record has a 4-byte part at offset 0 and an 8-byte part at offset 4. Index 1 is unique
    // on the first part; index 2 allows duplicates on the second.
    ASSERT_EQ(t_IsamCreate(sPath.c_str(), "2:0:4, 0:4:8", "1; dup 2"), 0);
    EXPECT_EQ(t_IsamCreate(sPath.c_str(), "2:0:4", "1"), 17) << "never over an existing file";
    // Index "3" names a part the record does not have, the same code as the part-missing grammar
    // case.
    EXPECT_EQ(t_IsamCreate((dir.Path() + "/d").c_str(), "2:0:4", "3"), 1060);
    // Records put straight into the store: id 1 with both entries, id 2
    // without its index-2 entry, and an index-1 entry for a missing id 3.
    {
        std::shared_ptr<CStore> pStore = CStore::Open(sPath.c_str());
        MDB_dbi dbi1 = pStore->Dbi("ix0"), dbi2 = pStore->Dbi("ix1");
        pStore->Apply([&](MDB_txn* pTxn) {
            auto fnPut = [&](MDB_dbi dbi, std::string const& k, std::string const& v) {
                MDB_val mk{k.size(), const_cast<char*>(k.data())}, mv{v.size(), const_cast<char*>(v.data())};
                return mdb_put(pTxn, dbi, &mk, &mv, 0);
            };
            for (uint32_t u : {1u, 2u}) {
                // Bytes 0 to 3 hold the id with the high byte first, matching the first part.
                // Bytes 4 to 11 hold "name" followed by zeros, matching the second part.
                unsigned char ab[12] = {0, 0, 0, static_cast<unsigned char>(u), 'n', 'a', 'm', 'e'};
                std::string sImage(reinterpret_cast<char*>(ab), 12);
                // Record ids are 8-byte keys, seven zero bytes and then the id, so id 2 is 00 00
                // 00 00 00 00 00 02.
                std::string sId(7, '\0');
                sId += static_cast<char>(u);
                int rc = fnPut(pStore->Records(), sId, sImage);
                CRecPart num{ISAM_LONG, 0, 4}, name{ISAM_CHAR, 4, 8};
                std::string k1, k2;
                t_IsamEncodePart(num, ab, k1);
                t_IsamEncodePart(name, ab, k2);
                if (!rc) rc = fnPut(dbi1, k1, sId);
                // The duplicate index key is the encoded part followed by the record id, so equal
                // names still give distinct keys. Only id 1 is entered, which leaves id 2 out of
                // index 2.
                if (!rc && u == 1) rc = fnPut(dbi2, k2 + sId, sId);
                if (rc) return rc;
            }
            unsigned char ab[12] = {0, 0, 0, 3};
            std::string k3;
            t_IsamEncodePart(CRecPart{ISAM_LONG, 0, 4}, ab, k3);
            // The index 1 entry points at id 3, which has no record.
            return fnPut(dbi1, k3, std::string(7, '\0') + '\3');
        });
    }
    std::vector<CIsamProblem> a = t_IsamCheck(sPath.c_str());
    ASSERT_EQ(a.size(), 2u);
    // iIndex counts from 0, so index 1 of the description is iIndex 0. The expected order is the
    // dangling entry of index 1 first, then the unindexed record of index 2.
    EXPECT_EQ(a[0].iIndex, 0);
    EXPECT_EQ(a[0].uRecord, 3u);
    EXPECT_TRUE(a[0].bMissingRecord);
    EXPECT_EQ(a[1].iIndex, 1);
    EXPECT_EQ(a[1].uRecord, 2u);
    EXPECT_FALSE(a[1].bMissingRecord);
}
