// IsamDesc: the grammar of ISAM record and index descriptions and the
// definition stored in a file (include/morka/Isam.h describes both). The
// text comes from programs and from files, so every number is checked for
// its range before use and nothing is taken on trust.
#include <morka/Isam.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace morka {

namespace {

// Limits the parsers enforce: at most 64 parts in a record, 8 parts in one index, 8 indexes in a
// file and 65536 bytes in a record; a text part holds at most 4096 bytes.
constexpr int MAX_PARTS = 64;
constexpr int MAX_KEY_PARTS = 8;
constexpr int MAX_INDEXES = 8;
constexpr int MAX_RECORD = 65536;
constexpr int MAX_TEXT = 4096;
// An index key, plus the 8-byte record id a dup index appends, must fit in this many bytes;
// s_ParseIndex checks it.
constexpr int MAX_LMDB_KEY = 511;
// ERR_DEF is returned for malformed text or a broken limit; ERR_PART for an index that names a
// part number the record does not have.
constexpr int ERR_DEF = 1058;
constexpr int ERR_PART = 1060;

// Smallest and largest length of each part type.
struct CTypeLen {
    uint32_t uMin, uMax;
};
// Indexed by part type number, so t_IsamParseRecord must reject a type above ISAM_DECIMAL before
// it looks a length up here.
constexpr CTypeLen s_aTypeLen[] = {
    {1, MAX_TEXT}, {2, 2}, {4, 4}, {8, 8}, {4, 4}, {2, 2}, {4, 4}, {1, MAX_TEXT}, {2, 17},
};

// A cursor over description text.
class CScan {
public:
    explicit CScan(std::string_view s) : m_s(s) {}
    // Skips only spaces and tabs; every other reader calls it first, so blanks may stand between
    // any two tokens.
    void Blanks() {
        while (m_i < m_s.size() && (m_s[m_i] == ' ' || m_s[m_i] == '\t')) ++m_i;
    }
    bool End() {
        Blanks();
        return m_i >= m_s.size();
    }
    bool Take(char c) {
        Blanks();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }
    char Peek() {
        Blanks();
        return m_i < m_s.size() ? m_s[m_i] : '\0';
    }
    // A decimal number up to nMax; false when there is none or it is larger.
    bool Number(long long nMax, long long& n) {
        Blanks();
        std::size_t iStart = m_i;
        n = 0;
        while (m_i < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_i]))) {
            n = n * 10 + (m_s[m_i] - '0');
            if (n > nMax) return false;
            ++m_i;
        }
        return m_i > iStart;
    }
    // The word (case ignored) when it comes next.
    bool Word(std::string_view sWord) {
        Blanks();
        // Keeps the comparison inside the text; sWord must be given in lower case, since only the
        // text side is lowered.
        if (m_s.size() - m_i < sWord.size()) return false;
        for (std::size_t k = 0; k < sWord.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(m_s[m_i + k])) != sWord[k]) return false;
        m_i += sWord.size();
        return true;
    }

private:
    std::string_view m_s;
    std::size_t m_i = 0;
};

// One index after an optional "dup": part numbers from 1.
int s_ParseIndex(CScan& scan, CIsamDef const& def, CIsamIndex& ix) {
    // Part numbers may be separated by ',' or '+' and are stored from 0.
    ix.bDups = scan.Word("dup");
    for (;;) {
        long long n;
        // The bound only keeps the value small; the real range check against the part count
        // follows.
        if (!scan.Number(1000000, n)) return ERR_DEF;
        if (n < 1 || n > static_cast<long long>(def.aParts.size())) return ERR_PART;
        if (static_cast<int>(ix.aiParts.size()) >= MAX_KEY_PARTS) return ERR_DEF;
        ix.aiParts.push_back(static_cast<int>(n - 1));
        if (!scan.Take(',') && !scan.Take('+')) break;
    }
    // Part lengths plus 8 for the id of a dup index: parts of 300 and 204 bytes with "dup" give
    // 512, which is rejected.
    int nKey = t_IsamKeyLength(def, ix) + (ix.bDups ? 8 : 0);
    return nKey > MAX_LMDB_KEY ? ERR_DEF : 0;
}

}  // namespace

// Grammar: an optional leading "SIZE;" and then "TYPE:OFFSET:LENGTH" parts separated by commas,
// e.g. "100;0:0:10,2:10:4". def is written only when the whole text is accepted.
int t_IsamParseRecord(std::string_view sText, CIsamDef& def) {
    CScan scan(sText);
    CIsamDef out;
    long long nSize = -1, n;
    std::vector<CRecPart> aParts;
    for (;;) {
        CRecPart part;
        if (!scan.Number(MAX_RECORD, n)) return ERR_DEF;
        // A number is a size only when it comes first and is followed by ';'; nSize < 0 allows a
        // single size, and any other number is a part type.
        if (aParts.empty() && nSize < 0 && scan.Take(';')) {
            if (n < 1) return ERR_DEF;
            nSize = n;
            continue;
        }
        if (n > ISAM_DECIMAL) return ERR_DEF;
        part.uType = static_cast<uint32_t>(n);
        if (!scan.Take(':') || !scan.Number(MAX_RECORD, n)) return ERR_DEF;
        part.uOffset = static_cast<uint32_t>(n);
        if (!scan.Take(':') || !scan.Number(MAX_RECORD, n)) return ERR_DEF;
        part.uLength = static_cast<uint32_t>(n);
        CTypeLen const& len = s_aTypeLen[part.uType];
        if (part.uLength < len.uMin || part.uLength > len.uMax) return ERR_DEF;
        if (static_cast<int>(aParts.size()) >= MAX_PARTS) return ERR_DEF;
        aParts.push_back(part);
        if (!scan.Take(',')) break;
    }
    if (!scan.End()) return ERR_DEF;
    long long nEnd = 0;
    // nEnd is the furthest byte any part reaches. Without a given size the record is exactly that
    // long: parts ending at 10 and 14 give a size of 14.
    for (CRecPart const& p : aParts) nEnd = std::max<long long>(nEnd, static_cast<long long>(p.uOffset) + p.uLength);
    if (nSize < 0) nSize = nEnd;
    // A given size smaller than nEnd is rejected, so every part lies inside the record.
    if (nEnd > nSize || nSize > MAX_RECORD || nSize < 1) return ERR_DEF;
    def.nRecordSize = static_cast<int>(nSize);
    def.aParts = std::move(aParts);
    return 0;
}

// Blank text adds no index and returns 0. New indexes are appended only when every one parses and
// the total stays within MAX_INDEXES; their database names are left empty.
int t_IsamParseIndexes(std::string_view sText, CIsamDef const& def, std::vector<CIsamIndex>& aIndexes) {
    CScan scan(sText);
    std::vector<CIsamIndex> aOut;
    if (!scan.End()) {
        for (;;) {
            CIsamIndex ix;
            if (int n = s_ParseIndex(scan, def, ix)) return n;
            aOut.push_back(std::move(ix));
            if (!scan.Take(';')) break;
        }
        if (!scan.End()) return ERR_DEF;
    }
    if (aOut.size() + aIndexes.size() > MAX_INDEXES) return ERR_DEF;
    for (CIsamIndex& ix : aOut) aIndexes.push_back(std::move(ix));
    return 0;
}

// Works on a copy, so def is unchanged on failure. Each new index is named "ix" plus the next
// counter value, and uNextDb moves past the numbers used. iFirst receives the position of the
// first new index.
int t_IsamAddIndexes(std::string_view sText, CIsamDef& def, std::size_t& iFirst) {
    std::vector<CIsamIndex> aAll = def.aIndexes;
    std::size_t nOld = aAll.size();
    if (int n = t_IsamParseIndexes(sText, def, aAll)) return n;
    uint32_t uNext = def.uNextDb;
    for (std::size_t i = nOld; i < aAll.size(); ++i) aAll[i].sDb = "ix" + std::to_string(uNext++);
    def.aIndexes = std::move(aAll);
    def.uNextDb = uNext;
    iFirst = nOld;
    return 0;
}

// Only the part lengths; callers add 8 for the id of a dup index.
int t_IsamKeyLength(CIsamDef const& def, CIsamIndex const& ix) {
    int n = 0;
    for (int i : ix.aiParts) n += static_cast<int>(def.aParts[static_cast<std::size_t>(i)].uLength);
    return n;
}

// Stored form: "generation next-db\nSIZE;T:O:L,...\nDB [dup ]P,P\n..." with
// part numbers from 1, as the grammar reads them.
std::string t_IsamFormatDef(CIsamDef const& def) {
    // For example "3 5\n100;0:0:10,2:10:4\nix0 dup 1,2\n": generation 3, next name number 5, one
    // dup index on parts 1 and 2.
    std::string s = std::to_string(def.uGeneration) + " " + std::to_string(def.uNextDb) + "\n";
    s += std::to_string(def.nRecordSize) + ";";
    for (std::size_t i = 0; i < def.aParts.size(); ++i) {
        CRecPart const& p = def.aParts[i];
        if (i) s += ",";
        s += std::to_string(p.uType) + ":" + std::to_string(p.uOffset) + ":" + std::to_string(p.uLength);
    }
    s += "\n";
    for (CIsamIndex const& ix : def.aIndexes) {
        s += ix.sDb + (ix.bDups ? " dup " : " ");
        for (std::size_t i = 0; i < ix.aiParts.size(); ++i) {
            if (i) s += ",";
            s += std::to_string(ix.aiParts[i] + 1);
        }
        s += "\n";
    }
    return s;
}

// Reads the header, the record line and then one index per remaining line. Each line must end with
// '\n', so text after the last newline is rejected. def is replaced only when everything parses.
int t_IsamParseDef(std::string_view sText, CIsamDef& def) {
    auto fnLine = [&](std::string_view& sLine) {
        std::size_t i = sText.find('\n');
        if (i == std::string_view::npos) return false;
        sLine = sText.substr(0, i);
        sText.remove_prefix(i + 1);
        return true;
    };
    std::string_view sLine;
    CIsamDef out;
    if (!fnLine(sLine)) return ERR_DEF;
    unsigned long long uGen = 0, uNext = 0;
    std::string sHead(sLine);
    if (std::sscanf(sHead.c_str(), "%llu %llu", &uGen, &uNext) != 2 || uNext > 1000000) return ERR_DEF;
    out.uGeneration = uGen;
    out.uNextDb = static_cast<uint32_t>(uNext);
    if (!fnLine(sLine) || t_IsamParseRecord(sLine, out) != 0) return ERR_DEF;
    while (fnLine(sLine)) {
        std::size_t iBlank = sLine.find(' ');
        // The database name is the text before the first blank: 1 to 16 bytes.
        if (iBlank == std::string_view::npos || iBlank == 0 || iBlank > 16) return ERR_DEF;
        std::vector<CIsamIndex> aOne;
        // The rest of the line must hold exactly one index, parsed against the record just read so
        // its part numbers are checked.
        if (t_IsamParseIndexes(sLine.substr(iBlank + 1), out, aOne) != 0 || aOne.size() != 1) return ERR_DEF;
        aOne[0].sDb = std::string(sLine.substr(0, iBlank));
        if (out.aIndexes.size() >= MAX_INDEXES) return ERR_DEF;
        out.aIndexes.push_back(std::move(aOne[0]));
    }
    if (!sText.empty()) return ERR_DEF;
    def = std::move(out);
    return 0;
}

}  // namespace morka
