// velbra-file: looking after the data files of Velbra programs.
//
//   velbra-file info FILE                 organisation, sizes, records, indexes
//   velbra-file dump FILE [--keys-only]   every record as one line of text
//   velbra-file load FILE < TEXT          creates or fills FILE from that text
//   velbra-file verify FILE               exit 0 when sound, 1 with a list
//   velbra-file compact FILE              compacted copy swapped in
//   velbra-file locks [FILE]              file and record locks held now
//
// Exit status: 0 done (verify: sound), 1 failure (verify: problems listed),
// 2 wrong arguments. Messages go to standard error, one line each.
//
// Kinds of file. A keyed, record-number or ISAM file is a store file
// (morka/Store.h) whose header names its organisation; any other regular file
// that is empty or begins with a byte that can begin a record (a field tag or
// the 0 of an empty record) is taken as a tagged sequential file; anything
// else is refused as no data file.
//
// One binary for both flavours. The tool decodes every number by its tag: 2
// legacy BCD, 3 decimal64, 6 IEEE double, 1 and 9 integers. The IEEE flavour
// writes BCD (and doubles beyond the BCD range), the decimal flavour BCD (and
// decimal64 for values BCD cannot hold exactly), so a file of either flavour
// dumps and loads the same way, field by field, whatever flavour of the
// run-time the tool is linked with (the IEEE one; it only uses the field
// walker and the BCD codec, which are the same in both).
//
// The text form (version 1). UTF-8 free, pure ASCII, one record per line,
// values separated by one blank. The first line is the header:
//   velbra-file 1 keyed size=SIZE keylen=LEN
//   velbra-file 1 number size=SIZE
//   velbra-file 1 isam record="SIZE;T:O:L,..." index="[dup ]P,P" ...
//   velbra-file 1 sequential
// (the ISAM record and index descriptions in the grammar IsamCreate reads,
// one index= per index, in order). Then one line per record:
//   keyed       "KEY" FIELD ...     in key order
//   number      N FIELD ...         in record-number order
//   isam        PART ...            one value per record part, in the order
//                                   of the first index
//   sequential  FIELD ...           in file order (an empty line: a record
//                                   without fields)
// FIELD is one tagged field:
//   i:N      16-bit integer (tag 1)      l:N      32-bit integer (tag 9)
//   d:DEC    legacy BCD number (tag 2)   x:DEC    decimal64 (tag 3; the
//   f:REAL   IEEE double (tag 6)                  digits kept as stored:
//                                                 x:1.50 is not x:1.5)
//   "TEXT"   string (tag 4 up to 255 bytes, tag 5 from 256)
//   L"TEXT"  string stored with tag 5 although short; M"TEXT" tag 12
//   raw:HEX  the rest of the record's bytes, as they are: what follows a
//            0 byte or a field that does not decode (records written by the
//            raw statements); always the last value of a line
// DEC is [-]DIGITS[.DIGITS][E[-]DIGITS], REAL the shortest text that reads
// back as the same double; a number whose text would not give the same bytes
// back (a damaged BCD number, a NaN) is #HEX of its 8 bytes (d:#8000...).
// TEXT is the stored bytes: printable ASCII as it is, \" \\ \n \r \t \0,
// every other byte \xHH (bytes above 127 included). A record holds no array
// marks: the elements of an array are consecutive fields. ISAM part values:
// texts quoted (a type 0 text without its trailing blanks, a type 7 text up
// to its NUL), numbers as in C (shortest round-trip form for reals); an image
// the parts do not give back exactly is one raw:HEX value.
// dump --keys-only writes the header and the keys alone (an ISAM file: the
// values of its first index's parts); it is not meant for load.
//
// Load. A new file is built under a temporary name beside FILE and appears
// whole when the text has been read without error (nothing is left
// otherwise). An existing file must be of the header's organisation and sizes;
// its records are added (keyed and record-number records replace those with
// the same key) in transactions of 1000 records, taking the same file and
// record locks as a program's channel: a failure keeps the batches before it.
// A sequential file is appended to while the tool holds it exclusively.
//
// The tool never changes a file a program has open other than through those
// locks: dump, info and verify only read (in one snapshot), compact refuses a
// file in use and names the programs that have it open.
#include "TextForm.h"

#include <morka/FileLock.h>
#include <morka/FileMngr.h>
#include <morka/Store.h>
#include <morka/StoreBulk.h>
#include <morka/System.h>
#include <velbra/Record.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace morka;

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAIL = 1;
constexpr int EXIT_USAGE = 2;
constexpr std::size_t BATCH_SHARED = 1000;
constexpr std::size_t BATCH_PRIVATE = 10000;
constexpr char HEADER_WORD[] = "velbra-file";
constexpr char FORM_VERSION[] = "1";

char const USAGE[] =
    "usage: velbra-file info FILE\n"
    "       velbra-file dump FILE [--keys-only]\n"
    "       velbra-file load FILE < TEXT\n"
    "       velbra-file verify FILE\n"
    "       velbra-file compact FILE\n"
    "       velbra-file locks [FILE]\n";

enum class CKind { Keyed, Number, Isam, Sequential };

struct CKindName {
    CKind eKind;
    char const* pszWord;    // in the text form's header
    char const* pszLabel;   // in messages and info
    int eOrg;
};
constexpr CKindName s_aKinds[] = {
    {CKind::Keyed, "keyed", "keyed file", ORG_KEYED},
    {CKind::Number, "number", "record-number file", ORG_DIRECT},
    {CKind::Isam, "isam", "ISAM file", ORG_ISAM},
    {CKind::Sequential, "sequential", "tagged sequential file", ORG_SEQUENTIAL},
};

CKindName const& s_Name(CKind eKind) {
    for (CKindName const& k : s_aKinds)
        if (k.eKind == eKind) return k;
    return s_aKinds[0];
}

// A failure that ends the command with its message.
struct CFailure {
    std::string sMessage;
};

[[noreturn]] void s_Fail(std::string const& sPath, std::string const& sWhy) {
    throw CFailure{sPath.empty() ? sWhy : sPath + ": " + sWhy};
}

std::string s_ErrorText(int n) { return t_strerror(n); }

// The kind of a file and, for a store file, its figures.
CKind s_KindOf(std::string const& sPath, CStoreStats& stats) {
    struct stat st;
    if (::stat(sPath.c_str(), &st) != 0) s_Fail(sPath, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) s_Fail(sPath, "not a data file (not a regular file)");
    if (t_IsStoreFile(sPath.c_str())) {
        if (int n = t_StoreStats(sPath.c_str(), stats)) s_Fail(sPath, "the file does not open: " + s_ErrorText(n));
        for (CKindName const& k : s_aKinds)
            if (k.eOrg == stats.header.eOrg && k.eKind != CKind::Sequential) return k.eKind;
        s_Fail(sPath, "a store file of an unknown organisation");
    }
    int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) s_Fail(sPath, std::strerror(errno));
    unsigned char c = 0;
    ssize_t n = ::read(fd, &c, 1);
    ::close(fd);
    if (n < 0) s_Fail(sPath, std::strerror(errno));
    if (n == 0 || c == TAG_END || b_StartsField(c)) return CKind::Sequential;
    s_Fail(sPath, "not a data file (keyed, record-number, ISAM or tagged sequential)");
}

std::string s_ReadAll(std::string const& sPath) {
    std::ifstream in(sPath, std::ios::binary);
    if (!in) s_Fail(sPath, std::strerror(errno));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One damage found in a tagged record: its offset and what is wrong.
struct CDamage {
    int iOffset = -1;
    std::string sWhat;
};

// Walks the fields of a record as READ fetches them: a 0 byte ends it, a
// field that does not decode is damage.
CDamage s_CheckFields(std::string_view sRecord) {
    auto const* p = reinterpret_cast<unsigned char const*>(sRecord.data());
    int nLimit = static_cast<int>(sRecord.size());
    int iPos = 0;
    for (;;) {
        int iStart = iPos;
        CFieldAt f;
        switch (b_NextField(p, nLimit, iPos, f)) {
        case CFieldStep::Field: continue;
        case CFieldStep::End: return {};
        case CFieldStep::BadTag: return {iStart, "a byte that is no field tag (" + std::to_string(f.cTag) + ")"};
        case CFieldStep::Cut: return {iStart, "a field cut short (tag " + std::to_string(f.cTag) + ")"};
        case CFieldStep::BadLength: return {iStart, "a string of negative length"};
        case CFieldStep::Overrun: return {iStart, "a string longer than the record"};
        }
    }
}

// True when the bytes are whole fields and nothing else.
bool s_WholeFields(std::string_view sRecord) {
    auto const* p = reinterpret_cast<unsigned char const*>(sRecord.data());
    int nLimit = static_cast<int>(sRecord.size());
    int iPos = 0;
    CFieldAt f;
    while (iPos < nLimit)
        if (b_NextField(p, nLimit, iPos, f) != CFieldStep::Field) return false;
    return true;
}

// The records of a tagged sequential file: each the bytes before its 0 byte.
// Damage ends the walk (bTorn: the last record has no 0 byte).
struct CSequential {
    std::vector<std::string_view> aRecords;
    CDamage damage;
};

CSequential s_SplitSequential(std::string const& sData) {
    CSequential seq;
    auto const* p = reinterpret_cast<unsigned char const*>(sData.data());
    int nLimit = static_cast<int>(std::min<std::size_t>(sData.size(), 0x7FFFFFFF));
    int iPos = 0;
    while (iPos < nLimit) {
        int iRecord = iPos;
        for (;;) {
            int iStart = iPos;
            CFieldAt f;
            CFieldStep eStep = b_NextField(p, nLimit, iPos, f);
            if (eStep == CFieldStep::Field) continue;
            if (eStep == CFieldStep::End && iStart < nLimit) {
                seq.aRecords.push_back(std::string_view(sData).substr(static_cast<std::size_t>(iRecord),
                                                                      static_cast<std::size_t>(iStart - iRecord)));
                break;
            }
            if (eStep == CFieldStep::End) {
                seq.damage = {iRecord, "the last record has no end byte (cut off)"};
                return seq;
            }
            CDamage d = s_CheckFields(std::string_view(sData).substr(static_cast<std::size_t>(iStart)));
            seq.damage = {iStart, "record " + std::to_string(seq.aRecords.size() + 1) + ": " + d.sWhat};
            return seq;
        }
    }
    return seq;
}

std::string s_Header(CKind eKind, CStoreStats const& stats) {
    std::string s = std::string(HEADER_WORD) + " " + FORM_VERSION + " " + s_Name(eKind).pszWord;
    switch (eKind) {
    case CKind::Keyed:
        s += " size=" + std::to_string(stats.header.nRecordSize) + " keylen=" + std::to_string(stats.header.nKeyLen);
        break;
    case CKind::Number: s += " size=" + std::to_string(stats.header.nRecordSize); break;
    case CKind::Isam:
        s += " record=";
        ft_AppendQuoted(s, t_IsamRecordText(stats.isam));
        for (CIsamIndex const& ix : stats.isam.aIndexes) {
            s += " index=";
            ft_AppendQuoted(s, t_IsamIndexText(ix));
        }
        break;
    case CKind::Sequential: break;
    }
    return s;
}

// The key tokens of an ISAM image: the values of the first index's parts.
void s_AppendIsamKey(std::string& sOut, CIsamDef const& def, std::string_view sImage) {
    std::vector<CRecPart> aKeyParts;
    for (int i : def.aIndexes[0].aiParts) aKeyParts.push_back(def.aParts[static_cast<std::size_t>(i)]);
    ft_AppendPartValues(sOut, aKeyParts, sImage);
}

int s_Dump(std::string const& sPath, bool bKeysOnly) {
    CStoreStats stats;
    CKind eKind = s_KindOf(sPath, stats);
    if (bKeysOnly && eKind == CKind::Sequential) s_Fail(sPath, "--keys-only: a sequential file has no keys");
    if (bKeysOnly && eKind == CKind::Isam && stats.isam.aIndexes.empty()) s_Fail(sPath, "--keys-only: the file has no index");
    std::string sLine = s_Header(eKind, stats);
    sLine += '\n';
    std::fwrite(sLine.data(), 1, sLine.size(), stdout);
    if (eKind == CKind::Sequential) {
        std::string sData = s_ReadAll(sPath);
        CSequential seq = s_SplitSequential(sData);
        if (seq.damage.iOffset >= 0)
            s_Fail(sPath, "damaged at byte " + std::to_string(seq.damage.iOffset) + ": " + seq.damage.sWhat + " (see verify)");
        for (std::string_view sRecord : seq.aRecords) {
            sLine.clear();
            ft_AppendFields(sLine, sRecord);
            sLine += '\n';
            std::fwrite(sLine.data(), 1, sLine.size(), stdout);
        }
    } else {
        t_StoreScan(sPath.c_str(), [&](std::string_view sKey, std::string_view sData) {
            sLine.clear();
            if (eKind == CKind::Keyed) ft_AppendQuoted(sLine, sKey);
            else if (eKind == CKind::Number) sLine += std::to_string(t_KeyRecno(sKey));
            if (eKind == CKind::Isam) {
                if (bKeysOnly) s_AppendIsamKey(sLine, stats.isam, sData);
                else ft_AppendImage(sLine, stats.isam, sData);
            } else if (!bKeysOnly && !sData.empty()) {
                sLine += ' ';
                ft_AppendFields(sLine, sData);
            }
            sLine += '\n';
            std::fwrite(sLine.data(), 1, sLine.size(), stdout);
        });
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) s_Fail("", std::string("writing the text: ") + std::strerror(errno));
    return EXIT_OK;
}

// The header of a text: kind and settings.
struct CTextHeader {
    CKind eKind = CKind::Sequential;
    int nSize = 0;
    int nKeyLen = 0;
    std::string sRecord;
    std::vector<std::string> asIndexes;
};

CTextHeader s_ReadHeader(std::string const& sLine) {
    CTextHeader h;
    CTokenReader reader(sLine);
    std::string_view sWord;
    if (!reader.Word(sWord) || sWord != HEADER_WORD || !reader.Word(sWord) || sWord != FORM_VERSION)
        s_Fail("", "line 1: not a velbra-file text (it must begin with \"velbra-file 1\")");
    if (!reader.Word(sWord)) s_Fail("", "line 1: the organisation is missing");
    bool bKnown = false;
    for (CKindName const& k : s_aKinds)
        if (sWord == k.pszWord) {
            h.eKind = k.eKind;
            bKnown = true;
        }
    if (!bKnown) s_Fail("", "line 1: unknown organisation " + std::string(sWord));
    while (!reader.AtEnd()) {
        std::string sName, sValue;
        if (!reader.Setting(sName, sValue)) s_Fail("", "line 1: " + reader.Error());
        if (sName == "index") {
            h.asIndexes.push_back(sValue);
            continue;
        }
        if (sName == "record") {
            h.sRecord = sValue;
            continue;
        }
        int n = 0;
        auto [p, ec] = std::from_chars(sValue.data(), sValue.data() + sValue.size(), n);
        if (ec != std::errc() || p != sValue.data() + sValue.size() || n <= 0) s_Fail("", "line 1: " + sName + " needs a positive number");
        if (sName == "size") h.nSize = n;
        else if (sName == "keylen") h.nKeyLen = n;
        else s_Fail("", "line 1: unknown setting " + sName);
    }
    return h;
}

std::string s_Joined(std::vector<std::string> const& as) {
    std::string s;
    for (std::string const& sIndex : as) s += (s.empty() ? "" : "; ") + sIndex;
    return s;
}

// Creates an empty file of the header's kind at sPath (a new name).
void s_CreateFile(std::string const& sPath, CTextHeader const& h) {
    int n = 0;
    switch (h.eKind) {
    case CKind::Keyed: n = t_StoreCreate(sPath.c_str(), ORG_KEYED, h.nSize, h.nKeyLen); break;
    case CKind::Number: n = t_StoreCreate(sPath.c_str(), ORG_DIRECT, h.nSize, 0); break;
    case CKind::Isam: n = t_IsamCreate(sPath.c_str(), h.sRecord.c_str(), s_Joined(h.asIndexes).c_str()); break;
    case CKind::Sequential: {
        int fd = ::open(sPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) n = errno;
        else ::close(fd);
        break;
    }
    }
    if (n) s_Fail("", "the file cannot be made: " + s_ErrorText(n));
}

// The existing file must be what the header describes.
void s_CheckMatch(std::string const& sPath, CKind eKind, CStoreStats const& stats, CTextHeader const& h) {
    std::string sWant = s_Header(h.eKind, stats);
    if (eKind != h.eKind) s_Fail(sPath, std::string("is a ") + s_Name(eKind).pszLabel + ", the text is for a " + s_Name(h.eKind).pszLabel);
    bool bSame = true;
    switch (eKind) {
    case CKind::Keyed: bSame = h.nSize == stats.header.nRecordSize && h.nKeyLen == stats.header.nKeyLen; break;
    case CKind::Number: bSame = h.nSize == stats.header.nRecordSize; break;
    case CKind::Isam: {
        CIsamDef def;
        std::vector<CIsamIndex> aIndexes;
        bSame = t_IsamParseRecord(h.sRecord, def) == 0 && t_IsamRecordText(def) == t_IsamRecordText(stats.isam) &&
                t_IsamParseIndexes(s_Joined(h.asIndexes), def, aIndexes) == 0 && aIndexes.size() == stats.isam.aIndexes.size();
        for (std::size_t i = 0; bSame && i < aIndexes.size(); ++i)
            bSame = t_IsamIndexText(aIndexes[i]) == t_IsamIndexText(stats.isam.aIndexes[i]);
        break;
    }
    case CKind::Sequential: break;
    }
    if (!bSame) s_Fail(sPath, "the file's sizes or indexes differ from the text's header (the file has: " + sWant + ")");
}

// Reads the record lines from standard input into the loader (or the
// sequential file descriptor), one batch per transaction.
void s_LoadLines(CKind eKind, CIsamDef const& def, CStoreLoader* pLoader, int fdSeq, std::size_t nBatch) {
    std::string sLine, sRecord, sKey;
    std::string sOut;
    for (long long iLine = 2; std::getline(std::cin, sLine); ++iLine) {
        if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
        CTokenReader reader(sLine);
        sRecord.clear();
        bool bOk = true;
        auto fnFail = [&](std::string const& sWhy) { s_Fail("", "line " + std::to_string(iLine) + ": " + sWhy); };
        switch (eKind) {
        case CKind::Keyed: {
            char cPrefix;
            bOk = reader.Quoted(sKey, cPrefix) && reader.Fields(sRecord);
            if (bOk && cPrefix) fnFail("a key is a plain string");
            break;
        }
        case CKind::Number: {
            std::string_view sWord;
            long long n = -1;
            bOk = reader.Word(sWord);
            if (bOk) {
                auto [p, ec] = std::from_chars(sWord.data(), sWord.data() + sWord.size(), n);
                if (ec != std::errc() || p != sWord.data() + sWord.size() || n < 0 || n > 0x7FFFFFFF)
                    fnFail("a record number from 0 to 2147483647 must begin the line");
            }
            sKey = t_RecnoKey(static_cast<uint32_t>(n));
            bOk = bOk && reader.Fields(sRecord);
            break;
        }
        case CKind::Isam: bOk = reader.Image(def, sRecord); break;
        case CKind::Sequential:
            bOk = reader.Fields(sRecord);
            if (bOk && !s_WholeFields(sRecord)) fnFail("a sequential record is whole fields (raw: would end it)");
            break;
        }
        if (!bOk) fnFail(reader.Error());
        if (eKind == CKind::Sequential) {
            sOut += sRecord;
            sOut += '\0';
            if (sOut.size() < (1u << 20)) continue;
        } else {
            try {
                pLoader->Put(sKey, sRecord);
                if (pLoader->Pending() >= nBatch) pLoader->Commit();
            } catch (int n) {
                fnFail(s_ErrorText(n));
            }
            continue;
        }
        if (::write(fdSeq, sOut.data(), sOut.size()) != static_cast<ssize_t>(sOut.size())) s_Fail("", std::strerror(errno));
        sOut.clear();
    }
    if (eKind == CKind::Sequential && !sOut.empty() &&
        ::write(fdSeq, sOut.data(), sOut.size()) != static_cast<ssize_t>(sOut.size()))
        s_Fail("", std::strerror(errno));
}

// Loads into pszTarget (a new private file, or the existing file shared).
void s_LoadInto(std::string const& sTarget, CKind eKind, bool bShared) {
    if (eKind == CKind::Sequential) {
        int fd = ::open(sTarget.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) s_Fail(sTarget, std::strerror(errno));
        int iLock = -1;
        try {
            iLock = bShared ? t_LockFile(fd, true) : -1;
            if (bShared && iLock < 0) s_Fail(sTarget, "a program has the file open; nothing loaded");
            s_LoadLines(eKind, CIsamDef(), nullptr, fd, 0);
        } catch (...) {
            if (iLock >= 0) t_UnlockFile(iLock);
            ::close(fd);
            throw;
        }
        if (iLock >= 0) t_UnlockFile(iLock);
        if (::close(fd) != 0) s_Fail(sTarget, std::strerror(errno));
        return;
    }
    CStoreLoader loader;
    try {
        if (!loader.Open(sTarget.c_str(), bShared)) s_Fail(sTarget, "a program holds the file exclusively; nothing loaded");
    } catch (int n) {
        s_Fail(sTarget, s_ErrorText(n));
    }
    CIsamDef def;
    if (eKind == CKind::Isam) {
        CStoreStats stats;
        if (int n = t_StoreStats(sTarget.c_str(), stats)) s_Fail(sTarget, s_ErrorText(n));
        def = stats.isam;
    }
    s_LoadLines(eKind, def, &loader, -1, bShared ? BATCH_SHARED : BATCH_PRIVATE);
    try {
        loader.Close();
    } catch (int n) {
        s_Fail(sTarget, s_ErrorText(n));
    }
}

int s_Load(std::string const& sPath) {
    std::string sLine;
    if (!std::getline(std::cin, sLine)) s_Fail("", "the text is empty (it must begin with the header line)");
    if (!sLine.empty() && sLine.back() == '\r') sLine.pop_back();
    CTextHeader h = s_ReadHeader(sLine);
    bool bStore = h.eKind != CKind::Sequential;
    if ((h.eKind == CKind::Keyed || h.eKind == CKind::Number) && h.nSize == 0) s_Fail("", "line 1: size= is missing");
    if (h.eKind == CKind::Keyed && h.nKeyLen == 0) s_Fail("", "line 1: keylen= is missing");
    if (h.eKind == CKind::Isam && h.sRecord.empty()) s_Fail("", "line 1: record= is missing");
    if (::access(sPath.c_str(), F_OK) == 0) {
        CStoreStats stats;
        CKind eKind = s_KindOf(sPath, stats);
        s_CheckMatch(sPath, eKind, stats, h);
        s_LoadInto(sPath, eKind, true);
        return EXIT_OK;
    }
    // A new file: built under a private name, then given its name whole.
    std::string sTemp = sPath + ".ldXXXXXX";
    int fd = ::mkostemp(sTemp.data(), O_CLOEXEC);
    if (fd < 0) s_Fail(sPath, std::strerror(errno));
    ::close(fd);
    ::unlink(sTemp.c_str());
    struct CCleanup {
        std::string sTemp;
        ~CCleanup() {
            ::unlink(sTemp.c_str());
            ::unlink(t_StoreLockName(sTemp.c_str()).c_str());
        }
    } cleanup{sTemp};
    s_CreateFile(sTemp, h);
    s_LoadInto(sTemp, h.eKind, false);
    (void)bStore;
    if (::link(sTemp.c_str(), sPath.c_str()) != 0) s_Fail(sPath, std::strerror(errno));
    return EXIT_OK;
}

std::string s_Bytes(unsigned long long n) { return std::to_string(n) + " bytes"; }

int s_Info(std::string const& sPath) {
    CStoreStats stats;
    CKind eKind = s_KindOf(sPath, stats);
    std::vector<std::pair<std::string, std::string>> aRows;
    aRows.emplace_back("file", sPath);
    aRows.emplace_back("organisation", s_Name(eKind).pszLabel);
    if (eKind == CKind::Sequential) {
        std::string sData = s_ReadAll(sPath);
        CSequential seq = s_SplitSequential(sData);
        aRows.emplace_back("records", std::to_string(seq.aRecords.size()) + (seq.damage.iOffset >= 0 ? " (then damage: see verify)" : ""));
        aRows.emplace_back("size on disk", s_Bytes(sData.size()));
    } else {
        aRows.emplace_back("record size", std::to_string(stats.header.nRecordSize));
        if (eKind == CKind::Keyed) aRows.emplace_back("key length", std::to_string(stats.header.nKeyLen));
        aRows.emplace_back("records", std::to_string(stats.nRecords));
        if (eKind == CKind::Isam) {
            aRows.emplace_back("record parts", t_IsamRecordText(stats.isam));
            for (std::size_t i = 0; i < stats.isam.aIndexes.size(); ++i)
                aRows.emplace_back("index " + std::to_string(i + 1), t_IsamIndexText(stats.isam.aIndexes[i]));
        }
        aRows.emplace_back("size on disk", s_Bytes(stats.nFileBytes));
        aRows.emplace_back("in use", s_Bytes(stats.nUsedBytes) + " (pages of " + std::to_string(stats.nPageBytes) + ")");
        aRows.emplace_back("map size", s_Bytes(stats.nMapBytes));
        // Durability is each program's own setting; the tool shows its environment's.
        aRows.emplace_back("durability", stats.bSyncEach ? "b_syncwrite=1 here: every commit forced to disk"
                                                         : "b_syncwrite=0 here: commits forced to disk at CLOSE and every 5 seconds");
    }
    for (auto const& row : aRows) std::printf("%-13s %s\n", (row.first + ":").c_str(), row.second.c_str());
    return EXIT_OK;
}

int s_Verify(std::string const& sPath) {
    CStoreStats stats;
    CKind eKind = s_KindOf(sPath, stats);
    std::vector<std::string> asProblems;
    unsigned long long nRecords = 0;
    if (eKind == CKind::Sequential) {
        std::string sData = s_ReadAll(sPath);
        CSequential seq = s_SplitSequential(sData);
        nRecords = seq.aRecords.size();
        if (seq.damage.iOffset >= 0) asProblems.push_back("byte " + std::to_string(seq.damage.iOffset) + ": " + seq.damage.sWhat);
    } else {
        try {
            t_StoreScan(sPath.c_str(), [&](std::string_view sKey, std::string_view sData) {
                ++nRecords;
                std::string sWho;
                if (eKind == CKind::Keyed) {
                    sWho = "record ";
                    ft_AppendQuoted(sWho, sKey);
                } else if (eKind == CKind::Number) {
                    sWho = "record " + std::to_string(t_KeyRecno(sKey));
                } else {
                    uint64_t uId = 0;
                    for (char c : sKey) uId = uId << 8 | static_cast<unsigned char>(c);
                    sWho = "record id " + std::to_string(uId);
                }
                if (sData.size() > static_cast<std::size_t>(stats.header.nRecordSize) ||
                    (eKind == CKind::Isam && sData.size() != static_cast<std::size_t>(stats.header.nRecordSize))) {
                    asProblems.push_back(sWho + ": " + std::to_string(sData.size()) + " bytes, the record size is " +
                                         std::to_string(stats.header.nRecordSize));
                    return;
                }
                if (eKind == CKind::Keyed && sKey.size() > static_cast<std::size_t>(stats.header.nKeyLen))
                    asProblems.push_back(sWho + ": key longer than the key length");
                if (eKind == CKind::Isam) return;
                CDamage d = s_CheckFields(sData);
                if (d.iOffset >= 0) asProblems.push_back(sWho + ": byte " + std::to_string(d.iOffset) + ": " + d.sWhat);
            }, false);
            if (eKind == CKind::Isam) {
                for (CIsamProblem const& p : t_IsamCheck(sPath.c_str())) {
                    std::string sIndex = "index " + std::to_string(p.iIndex + 1);
                    std::string sId = "record id " + std::to_string(p.uRecord);
                    asProblems.push_back(p.bMissingRecord ? sIndex + ": an entry names " + sId + ", which is missing or does not carry its key"
                                                          : sId + " is missing from " + sIndex);
                }
            }
        } catch (int n) {
            asProblems.push_back("the file cannot be read through: " + s_ErrorText(n));
        }
    }
    for (std::string const& s : asProblems) std::printf("%s: %s\n", sPath.c_str(), s.c_str());
    if (!asProblems.empty()) {
        std::printf("%s: %zu problem%s found\n", sPath.c_str(), asProblems.size(), asProblems.size() == 1 ? "" : "s");
        return EXIT_FAIL;
    }
    std::printf("%s: sound (%llu records)\n", sPath.c_str(), nRecords);
    return EXIT_OK;
}

// "task N (pid P, NAME)" of a process.
std::string s_Holder(int iPid, std::vector<CTaskEntry> const& aTasks) {
    std::string sTask = "no task", sName;
    for (CTaskEntry const& t : aTasks)
        if (t.iPid == iPid) {
            sTask = "task " + std::to_string(t.iTask);
            sName = t.sName;
        }
    if (sName.empty()) {
        std::ifstream in("/proc/" + std::to_string(iPid) + "/comm");
        std::getline(in, sName);
    }
    return sTask + " (pid " + std::to_string(iPid) + (sName.empty() ? "" : ", " + sName) + ")";
}

std::string s_HolderList(std::vector<int> const& aPids, std::vector<CTaskEntry> const& aTasks) {
    std::string s;
    for (int iPid : aPids) s += (s.empty() ? "" : ", ") + s_Holder(iPid, aTasks);
    return s;
}

int s_Compact(std::string const& sPath) {
    CStoreStats stats;
    CKind eKind = s_KindOf(sPath, stats);
    if (eKind == CKind::Sequential) s_Fail(sPath, "compact works on keyed, record-number and ISAM files");
    try {
        t_StoreCompact(sPath.c_str());
    } catch (int n) {
        if (n == MORKA_ELOCKED)
            s_Fail(sPath, "in use by " + s_HolderList(t_FileHolders(sPath.c_str()), t_TaskList()) + "; not compacted");
        s_Fail(sPath, s_ErrorText(n) + "; not compacted");
    }
    CStoreStats after;
    if (t_StoreStats(sPath.c_str(), after) == 0)
        std::printf("%s: compacted from %llu to %llu bytes\n", sPath.c_str(), stats.nFileBytes, after.nFileBytes);
    return EXIT_OK;
}

// The locks of one file: who has it open, then the record locks.
void s_ListLocks(std::string const& sPath, std::vector<CTaskEntry> const& aTasks) {
    std::printf("%s\n", sPath.c_str());
    std::vector<int> aPids = t_FileHolders(sPath.c_str());
    std::sort(aPids.begin(), aPids.end());
    for (int iPid : aPids) std::printf("  open by %s\n", s_Holder(iPid, aTasks).c_str());
    if (aPids.empty()) std::printf("  open by no program\n");
    if (!t_IsStoreFile(sPath.c_str())) return;
    std::vector<CHeldLock> aHeld = t_RecordLocksHeld(sPath.c_str());
    if (aHeld.empty()) return;
    CStoreStats stats;
    if (int n = t_StoreStats(sPath.c_str(), stats)) s_Fail(sPath, s_ErrorText(n));
    // A keyed file locks a hash of the key: its keys are looked for.
    std::map<long long, std::string> mapKeys;
    if (stats.header.eOrg == ORG_KEYED) {
        std::map<long long, bool> mapWanted;
        for (CHeldLock const& l : aHeld) mapWanted[l.iId] = true;
        t_StoreScan(sPath.c_str(), [&](std::string_view sKey, std::string_view) {
            long long iId = CRecordLock::Id(ORG_KEYED, sKey);
            if (mapWanted.count(iId)) {
                std::string s;
                ft_AppendQuoted(s, sKey);
                mapKeys[iId] = s;
            }
        });
    }
    for (CHeldLock const& l : aHeld) {
        std::string sRecord;
        if (stats.header.eOrg == ORG_KEYED) sRecord = mapKeys.count(l.iId) ? mapKeys[l.iId] : "with no stored key (hash " + std::to_string(l.iId) + ")";
        else if (stats.header.eOrg == ORG_ISAM) sRecord = "id " + std::to_string(l.iId);
        else sRecord = std::to_string(l.iId);
        std::string sTask = l.iTask > 0 ? "task " + std::to_string(l.iTask) : "no task";
        std::string sName;
        for (CTaskEntry const& t : aTasks)
            if (t.iPid == l.iPid) sName = ", " + t.sName;
        std::printf("  record %s held by %s (pid %d%s)%s\n", sRecord.c_str(), sTask.c_str(), l.iPid, sName.c_str(),
                    l.bStale ? ": stale, the program is gone" : "");
    }
}

int s_Locks(std::string const& sPath) {
    std::vector<CTaskEntry> aTasks = t_TaskList();
    if (!sPath.empty()) {
        struct stat st;
        if (::stat(sPath.c_str(), &st) != 0) s_Fail(sPath, std::strerror(errno));
        try {
            s_ListLocks(sPath, aTasks);
        } catch (int n) {
            s_Fail(sPath, s_ErrorText(n));
        }
        return EXIT_OK;
    }
    // Every file that a program of the process table holds a lock on.
    char const* pszTasks = std::getenv("b_tasktable");
    struct stat stTasks {};
    ::stat(pszTasks && *pszTasks ? pszTasks : "/dev/shm/morka-tasks", &stTasks);
    std::map<std::pair<dev_t, ino_t>, std::string> mapFiles;
    for (CTaskEntry const& t : aTasks) {
        std::string sFds = "/proc/" + std::to_string(t.iPid) + "/fd";
        DIR* pDir = ::opendir((sFds + "info").c_str());
        if (!pDir) continue;
        while (struct dirent* pEntry = ::readdir(pDir)) {
            if (pEntry->d_name[0] == '.') continue;
            std::ifstream in(sFds + "info/" + pEntry->d_name);
            std::string sLine;
            bool bLock = false;
            while (!bLock && std::getline(in, sLine)) bLock = sLine.compare(0, 5, "lock:") == 0;
            if (!bLock) continue;
            char szTarget[4096];
            ssize_t n = ::readlink((sFds + "/" + pEntry->d_name).c_str(), szTarget, sizeof szTarget - 1);
            if (n <= 0) continue;
            szTarget[n] = '\0';
            struct stat st;
            if (szTarget[0] != '/' || ::stat(szTarget, &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // Not data files: the lock tables, the process table, LMDB's reader tables.
            std::string sTarget = szTarget;
            bool bReaderTable = sTarget.size() > 5 && sTarget.compare(sTarget.size() - 5, 5, "-lock") == 0 &&
                                t_IsStoreFile(sTarget.substr(0, sTarget.size() - 5).c_str());
            if (bReaderTable || sTarget.find("/morka-") != std::string::npos || (st.st_dev == stTasks.st_dev && st.st_ino == stTasks.st_ino))
                continue;
            mapFiles.emplace(std::make_pair(st.st_dev, st.st_ino), szTarget);
        }
        ::closedir(pDir);
    }
    if (mapFiles.empty()) std::printf("no program of the process table holds a file lock\n");
    for (auto const& file : mapFiles) {
        try {
            s_ListLocks(file.second, aTasks);
        } catch (int n) {
            std::printf("  %s\n", s_ErrorText(n).c_str());
        }
    }
    return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> asArgs(argv + 1, argv + argc);
    auto fnUsage = [] {
        std::fputs(USAGE, stderr);
        return EXIT_USAGE;
    };
    if (asArgs.empty()) return fnUsage();
    std::string const& sCommand = asArgs[0];
    try {
        if (sCommand == "locks" && asArgs.size() <= 2) return s_Locks(asArgs.size() == 2 ? asArgs[1] : "");
        if (sCommand == "dump" && asArgs.size() == 3 && asArgs[2] == "--keys-only") return s_Dump(asArgs[1], true);
        if (asArgs.size() != 2 || asArgs[1].empty() || asArgs[1][0] == '-') return fnUsage();
        using CCommand = int (*)(std::string const&);
        struct CEntry {
            char const* pszName;
            CCommand fn;
        };
        static CEntry const s_aCommands[] = {
            {"info", s_Info},
            {"dump", [](std::string const& s) { return s_Dump(s, false); }},
            {"load", s_Load},
            {"verify", s_Verify},
            {"compact", s_Compact},
        };
        for (CEntry const& e : s_aCommands)
            if (sCommand == e.pszName) return e.fn(asArgs[1]);
        return fnUsage();
    } catch (CFailure const& f) {
        std::fprintf(stderr, "velbra-file: %s\n", f.sMessage.c_str());
    } catch (int n) {
        std::fprintf(stderr, "velbra-file: %s\n", s_ErrorText(n).c_str());
    } catch (std::bad_alloc const&) {
        std::fprintf(stderr, "velbra-file: out of memory\n");
    }
    return EXIT_FAIL;
}
