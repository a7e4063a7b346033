// FileIsamApi: the ISAM statements (velbra/FileIsamApi.h) over the engine
// (morka/Isam.h), reached through the ISAM slot of the driver table. Choices
// made here:
// - one walk maps operands onto parts: the type string is walked letter by
//   letter with the shared walker, so the walk knows which operands are
//   top-level variables (kept when the parts run out) and which are record
//   members or array elements (cleared);
// - a search key takes its key parts with one running counter over every
//   value (scalars, io list entries, record members alike), so value k fills
//   key part k whatever shape the operands have; more values than key parts
//   is 1060;
// - a string searches a text part by its beginning (its converted length);
//   into a numeric key part it is a whole value, as numbers are;
// - insert, update, delete and find wait for a record held by another
//   program like the reads (1024 past the limit): a "held" answer never
//   passes as done;
// - BASIC index k is the engine's index k - 1 in IsamIndexUse and
//   IsamIndexDel alike;
// - letters a statement does not use are ignored; the letters the walker
//   knows still take their operands, so the ones after them stay in place.
#include <velbra/FileIsamApi.h>
#include <velbra/FileApi.h>
#include <velbra/LockWait.h>
#include <velbra/TypeBase.h>
#include <morka/morka.h>
#include <morka/Isam.h>
#include "runtime/files/IsamValue.h"
#include "runtime/files/RecordOps.h"

#include <cstring>

namespace morka {

namespace {

constexpr char const* WALK_LETTERS = "dilszcrtpDILSCT\t";
constexpr char const* TOP_LETTERS = "dilszr";

[[noreturn]] void s_Raise(QXFILE* pFile, int n) {
    pFile->iErrno = n;
    throw n;
}

// Walks the operands letter by letter; the visitor learns through bTop
// whether the items of the letter are top-level variables.
template <class TVisitor>
void s_Walk(QXFILE* pFile, char const* pszTypes, va_list* pAp, CPass ePass, TVisitor& visitor) {
    if (!pszTypes) return;
    for (char const* p = pszTypes; *p; ++p) {
        if (!std::strchr(WALK_LETTERS, *p)) continue;
        char szOne[2] = {*p, '\0'};
        visitor.bTop = std::strchr(TOP_LETTERS, *p) != nullptr;
        b_WalkTypesStatic(szOne, pAp, ePass, WALK_LETTERS, false, visitor, pFile);
    }
}

// Values into the parts of the image, in order.
class CPartWriter final : public CTypeVisitor {
public:
    CPartWriter(QXFILE* pFile, std::vector<CRecPart> const& aParts) : m_pFile(pFile), m_aParts(aParts) {}
    bool bTop = true;
    void Item(CItem const& item) override {
        unsigned char* pImage = m_pFile->pRecord;
        switch (item.cType) {
        case 'd': _DfpToIsamBuffer(m_pFile, static_cast<CDfp const*>(item.pVar)->xValue, Next(), pImage); break;
        case 'i': _IntToIsamBuffer(m_pFile, static_cast<CInt16 const*>(item.pVar)->iValue, Next(), pImage); break;
        case 'l': _IntToIsamBuffer(m_pFile, static_cast<CInt32 const*>(item.pVar)->iValue, Next(), pImage); break;
        case 's': {
            auto const* p = static_cast<CBString const*>(item.pVar);
            _BStringToIsamBuffer(m_pFile, p ? p->data() : nullptr, p ? static_cast<std::size_t>(p->length()) : 0, Next(), pImage);
            break;
        }
        case 'z': {
            auto const* psz = static_cast<char const*>(item.pVar);
            _BStringToIsamBuffer(m_pFile, psz, psz ? std::strlen(psz) : 0, Next(), pImage);
            break;
        }
        case 'D':
        case 'I':
        case 'L':
        case 'S':
        case 'C':
        case 'T': b_WalkArray(item, *this); break;
        default: break;
        }
    }

private:
    CRecPart const& Next() {
        if (m_iPart >= m_aParts.size()) s_Raise(m_pFile, MORKA_EBUFFER);
        return m_aParts[m_iPart++];
    }
    QXFILE* m_pFile;
    std::vector<CRecPart> const& m_aParts;
    std::size_t m_iPart = 0;
};

// Parts of the image into the variables, in order.
class CPartReader final : public CTypeVisitor {
public:
    CPartReader(QXFILE* pFile, std::vector<CRecPart> const& aParts) : m_pFile(pFile), m_aParts(aParts) {}
    bool bTop = true;
    void Item(CItem const& item) override {
        if (!item.pVar) return;
        CRecPart const* pPart = Next();
        // Past the last part a top-level variable keeps its value.
        if (!pPart && bTop && item.cType != 'p' && item.cType != '\t') return;
        unsigned char const* pImage = m_pFile->pRecord;
        switch (item.cType) {
        case 'd': static_cast<CDfp*>(item.pVar)->xValue = pPart ? _IsamBufferToDfp(m_pFile, *pPart, pImage) : dfp_t(); break;
        case 'i':
            static_cast<CInt16*>(item.pVar)->iValue = static_cast<int16_t>(pPart ? _IsamBufferToInt16(m_pFile, *pPart, pImage) : 0);
            break;
        case 'l': static_cast<CInt32*>(item.pVar)->iValue = pPart ? _IsamBufferToLong(m_pFile, *pPart, pImage) : 0; break;
        case 's': *static_cast<CBString*>(item.pVar) = pPart ? _IsamBufferToBString(m_pFile, *pPart, pImage) : CBString(); break;
        case 'D':
        case 'I':
        case 'L':
        case 'S':
        case 'C':
        case 'T': {
            if (pPart) --m_iPart;  // the array's elements take the parts
            bool bOld = bTop;
            bTop = false;
            b_WalkArray(item, *this);
            bTop = bOld;
            break;
        }
        default:
            if (pPart) --m_iPart;  // takes no part
            break;
        }
    }

private:
    CRecPart const* Next() {
        if (m_iPart >= m_aParts.size()) return nullptr;
        return &m_aParts[m_iPart++];
    }
    QXFILE* m_pFile;
    std::vector<CRecPart> const& m_aParts;
    std::size_t m_iPart = 0;
};

// Values into the key parts of the current index, with the bytes of each
// that a search compares.
class CKeyWriter final : public CTypeVisitor {
public:
    CKeyWriter(QXFILE* pFile, CIsamKey& key) : m_pFile(pFile), m_key(key) {
        int iIndex = t_Isam().CurrentIndex(pFile);
        if (iIndex < 0) s_Raise(pFile, 1059);
        m_iIndex = iIndex;
        m_nParts = t_Isam().KeyParts(pFile, iIndex);
        m_key.pImage = pFile->pRecord;
    }
    bool bTop = true;
    void Item(CItem const& item) override {
        if (!std::strchr("dilsz", item.cType)) return;  // arrays (and print ends) are no key values
        if (m_key.nParts >= m_nParts || m_key.nParts >= 8) s_Raise(m_pFile, 1060);
        int16_t iOffset = 0, iLength = 0, iType = 0;
        t_Isam().GetKeyPart(m_pFile, m_iIndex, m_key.nParts, iOffset, iLength, iType);
        CRecPart part;
        part.uType = static_cast<uint32_t>(iType);
        part.uOffset = static_cast<uint32_t>(static_cast<uint16_t>(iOffset));
        part.uLength = static_cast<uint32_t>(static_cast<uint16_t>(iLength));
        unsigned char* pImage = m_pFile->pRecord;
        std::size_t nUse = part.uLength;
        switch (item.cType) {
        case 'd': _DfpToIsamBuffer(m_pFile, static_cast<CDfp const*>(item.pVar)->xValue, part, pImage); break;
        case 'i': _IntToIsamBuffer(m_pFile, static_cast<CInt16 const*>(item.pVar)->iValue, part, pImage); break;
        case 'l': _IntToIsamBuffer(m_pFile, static_cast<CInt32 const*>(item.pVar)->iValue, part, pImage); break;
        case 's': {
            auto const* p = static_cast<CBString const*>(item.pVar);
            nUse = _BStringToIsamBuffer(m_pFile, p ? p->data() : nullptr, p ? static_cast<std::size_t>(p->length()) : 0, part, pImage);
            break;
        }
        default: {
            auto const* psz = static_cast<char const*>(item.pVar);
            nUse = _BStringToIsamBuffer(m_pFile, psz, psz ? std::strlen(psz) : 0, part, pImage);
            break;
        }
        }
        m_key.anUse[m_key.nParts++] = static_cast<int>(std::min<std::size_t>(nUse, part.uLength));
    }

private:
    QXFILE* m_pFile;
    CIsamKey& m_key;
    int m_iIndex = 0;
    int m_nParts = 0;
};

void s_ClearImage(QXFILE* pFile) {
    if (pFile->pRecord && pFile->nBufferSize > 0) std::memset(pFile->pRecord, 0, static_cast<std::size_t>(pFile->nBufferSize));
}

// The image from the operands (_VarsToIsamRecord).
void s_VarsToImage(QXFILE* pFile, char const* pszTypes, va_list* pAp) {
    s_ClearImage(pFile);
    CPartWriter writer(pFile, t_Isam().RecordDesc(pFile));
    s_Walk(pFile, pszTypes, pAp, CPass::Output, writer);
}

// The operands from the image (_IsamBufferToVars).
void s_ImageToVars(QXFILE* pFile, char const* pszTypes, va_list* pAp) {
    CPartReader reader(pFile, t_Isam().RecordDesc(pFile));
    s_Walk(pFile, pszTypes, pAp, CPass::Input, reader);
}

void s_Read(int channel, int eOp, char const* types, va_list ap) {
    b_StatementFrame(channel, [&] {
        CVaCopy args(ap);
        QXFILE* pFile = b_CheckOpen(channel, ORG_ISAM, ACC_INPUT);
        if (eOp >= 0) _ReadPositional(pFile, eOp);
        s_ImageToVars(pFile, types, args.Get());
    });
}

void s_Write(int channel, bool bInsert, char const* types, va_list ap) {
    b_StatementFrame(channel, [&] {
        CVaCopy args(ap);
        QXFILE* pFile = b_CheckOpen(channel, ORG_ISAM, ACC_OUTPUT);
        s_VarsToImage(pFile, types, args.Get());
        b_LockWait(pFile, MORKA_ERECLOCKED, [&] { return bInsert ? t_Isam().Insert(pFile) : t_Isam().Update(pFile); });
    });
}

void s_RawWrite(int channel, bool bInsert, char const* pBytes, int nLen) {
    b_StatementFrame(channel, [&] {
        QXFILE* pFile = b_CheckOpen(channel, ORG_ISAM, ACC_OUTPUT);
        _SetRecordBytes(pFile, pBytes, nLen, true);
        b_LockWait(pFile, MORKA_ERECLOCKED, [&] { return bInsert ? t_Isam().Insert(pFile) : t_Isam().Update(pFile); });
    });
}

void s_RawRead(int channel, int eOp, CBString& record) {
    b_StatementFrame(channel, [&] {
        QXFILE* pFile = b_CheckOpen(channel, ORG_ISAM, ACC_INPUT);
        if (eOp >= 0) _ReadPositional(pFile, eOp);
        record = CBString(reinterpret_cast<char const*>(pFile->pRecord), pFile->nBufferSize);
    });
}

// BASIC index numbers count from 1, the engine's from 0.
int s_EngineIndex(int iBasic) { return iBasic - 1; }

}  // namespace

void IsamCreate(char const* name, char const* recordDescription, char const* indexDescription) {
    b_CheckAll();
    if (int n = t_Create(name, recordDescription, indexDescription)) b_ErrorHandler(n, 0);
}

void IsamIndexAdd(int channel, char const* indexDescription) {
    b_StatementFrame(channel, [&] {
        QXFILE* pFile = b_CheckOpen(channel, ORG_ISAM, ACC_UPDATE);
        b_LockWait(pFile, MORKA_ELOCKED, [&] { return t_Isam().IndexAdd(pFile, indexDescription); });
    });
}

void IsamIndexDel(int channel, int index) {
    b_StatementFrame(channel, [&] {
        QXFILE* pFile = b_CheckOpen(channel, ORG_ISAM, ACC_UPDATE);
        b_LockWait(pFile, MORKA_ELOCKED, [&] { return t_Isam().IndexDel(pFile, s_EngineIndex(index)); });
    });
}

void IsamIndexUse(int channel, int index) {
    try {
        b_CheckAll();
        QXFILE* pFile = b_CheckOpen(channel, ORG_ISAM, ACC_INPUT);
        t_Isam().IndexUse(pFile, s_EngineIndex(index));
    } catch (...) {
        b_ErrorHandler(b_CurrentErrorNumber(), channel);
    }
}

void IsamFind(int channel, char const* types, ...) {
    va_list ap;
    va_start(ap, types);
    b_StatementFrame(channel, [&] {
        CVaCopy args(ap);
        QXFILE* pFile = b_CheckOpen(channel, ORG_ISAM, ACC_INPUT);
        s_ClearImage(pFile);
        CIsamKey key;
        CKeyWriter writer(pFile, key);
        s_Walk(pFile, types, args.Get(), CPass::Output, writer);
        b_LockWait(pFile, MORKA_ERECLOCKED, [&] { return t_Isam().Find(pFile, key); });
    });
    va_end(ap);
}

void IsamRead(int channel, char const* types, ...) {
    va_list ap;
    va_start(ap, types);
    s_Read(channel, -1, types, ap);
    va_end(ap);
}

void IsamReadTop(int channel, char const* types, ...) {
    va_list ap;
    va_start(ap, types);
    s_Read(channel, POS_TOP, types, ap);
    va_end(ap);
}

void IsamReadPrev(int channel, char const* types, ...) {
    va_list ap;
    va_start(ap, types);
    s_Read(channel, POS_PREV, types, ap);
    va_end(ap);
}

void IsamReadNext(int channel, char const* types, ...) {
    va_list ap;
    va_start(ap, types);
    s_Read(channel, POS_NEXT, types, ap);
    va_end(ap);
}

void IsamReadEnd(int channel, char const* types, ...) {
    va_list ap;
    va_start(ap, types);
    s_Read(channel, POS_END, types, ap);
    va_end(ap);
}

void IsamInsert(int channel, char const* types, ...) {
    va_list ap;
    va_start(ap, types);
    s_Write(channel, true, types, ap);
    va_end(ap);
}

void IsamUpdate(int channel, char const* types, ...) {
    va_list ap;
    va_start(ap, types);
    s_Write(channel, false, types, ap);
    va_end(ap);
}

void IsamDelete(int channel) {
    b_StatementFrame(channel, [&] {
        QXFILE* pFile = b_CheckOpen(channel, ORG_ISAM, ACC_OUTPUT);
        b_LockWait(pFile, MORKA_ERECLOCKED, [&] { return t_Isam().Delete(pFile); });
    });
}

void IsamRawInsert(int channel, CBString const& record) { s_RawWrite(channel, true, record.data(), record.length()); }
void IsamRawInsert(int channel, char const* record) { IsamRawInsert(channel, CBString(record)); }
void IsamRawUpdate(int channel, CBString const& record) { s_RawWrite(channel, false, record.data(), record.length()); }
void IsamRawUpdate(int channel, char const* record) { IsamRawUpdate(channel, CBString(record)); }
void IsamRawRead(int channel, CBString& record) { s_RawRead(channel, -1, record); }
void IsamRawReadTop(int channel, CBString& record) { s_RawRead(channel, POS_TOP, record); }
void IsamRawReadPrev(int channel, CBString& record) { s_RawRead(channel, POS_PREV, record); }
void IsamRawReadNext(int channel, CBString& record) { s_RawRead(channel, POS_NEXT, record); }
void IsamRawReadEnd(int channel, CBString& record) { s_RawRead(channel, POS_END, record); }

}  // namespace morka
