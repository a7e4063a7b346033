// RecordFetch: the field walker and the field decoders of the tagged record
// format. One step finds the next field (b_NextField, by the tag layouts of
// velbra/Record.h) and guards every byte it reads against the record length, so no field, however damaged, is read past the valid
// bytes of the record buffer. Conversions between kinds follow the table of
// the record format: numbers to text as "%.14G" of the flavour's value with
// the settings' decimal separator (Str's writer), integers as "%d", text to
// numbers by its leading number (the run-time's number reader, with the
// same separator), so a number fetched into a string reads back as itself.
// A fixed-size field cut by the record length (a stream record cut inside a
// field) raises 1088 like an invalid tag.
#include <velbra/Bcd.h>
#include <velbra/Record.h>
#include <velbra/NumClasses.h>
#include <velbra/NumFormat.h>
#include <velbra/RealMath.h>
#include <morka/morka.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace morka {

namespace {

struct CField {
    unsigned char cTag = TAG_END;
    unsigned char const* p = nullptr;  // payload (the string bytes for strings)
    int nLen = 0;                      // payload length
};

[[noreturn]] void s_Raise(QXFILE* pFile, int n) {
    pFile->iErrno = n;
    throw n;
}

// Finds the next field. False at the end of the record (flag set). With
// bRaise false a damaged field ends the record quietly (counting a damaged
// string field, as the fetch does).
bool s_NextField(QXFILE* pFile, CField& f, bool bRaise = true) {
    int nLimit = std::min(pFile->nRecordLen, pFile->nBufferSize);
    if (pFile->bEndOfRecord || pFile->iReadPos < 0 || pFile->iReadPos >= nLimit || !pFile->pRecord) {
        pFile->bEndOfRecord = 1;
        return false;
    }
    CFieldAt at;
    CFieldStep eStep = b_NextField(pFile->pRecord, nLimit, pFile->iReadPos, at);
    f.cTag = at.cTag;
    if (eStep == CFieldStep::Field) {
        ++pFile->nFields;
        f.p = pFile->pRecord + at.iPayload;
        f.nLen = static_cast<int>(at.nLen);
        return true;
    }
    bool bString = b_TagLayout(at.cTag).bString;
    if (eStep == CFieldStep::End || eStep == CFieldStep::BadTag || !bString) {
        pFile->bEndOfRecord = 1;
        if (eStep == CFieldStep::End || !bRaise) return false;
        s_Raise(pFile, MORKA_ECORRRECORD);
    }
    // A damaged string field counts as a field.
    ++pFile->nFields;
    if (!bRaise) {
        pFile->bEndOfRecord = 1;
        return false;
    }
    s_Raise(pFile, MORKA_ECORRSTRING);
}

double s_Double(CField const& f) {
    double x;
    std::memcpy(&x, f.p, 8);  // little-endian host image
    return x;
}

// The string bytes as a NUL-terminated text for the number reader.
std::string s_Text(CField const& f) { return std::string(reinterpret_cast<char const*>(f.p), static_cast<std::size_t>(f.nLen)); }

dfp_t s_ToNumber(CField const& f) {
    switch (f.cTag) {
    case TAG_INT16: return static_cast<int16_t>(b_GetLe(f.p, 2));
    case TAG_INT32: return static_cast<int32_t>(b_GetLe(f.p, 4));
    case TAG_BCD:
        if constexpr (b_bDecimalFlavour) return static_cast<dfp_t>(bcd2dfp(f.p));
        else return static_cast<dfp_t>(bcd2ieee(f.p));
    case TAG_DECIMAL:
        if constexpr (b_bDecimalFlavour) {
            decimal64 d;
            std::memcpy(&d, f.p, 8);
            return static_cast<dfp_t>(d);
        } else {
            return static_cast<dfp_t>(bid2ieee(f.p));
        }
    case TAG_DOUBLE: return static_cast<dfp_t>(s_Double(f));
    default: return b_ReadNumber(s_Text(f).c_str());
    }
}

int s_ToInteger(CField const& f) {
    switch (f.cTag) {
    case TAG_INT16: return static_cast<int16_t>(b_GetLe(f.p, 2));
    case TAG_INT32: return static_cast<int32_t>(b_GetLe(f.p, 4));
    case TAG_BCD: return b_L(bcd2ieee(f.p));
    case TAG_DECIMAL: return b_L(bid2ieee(f.p));
    case TAG_DOUBLE: return b_L(s_Double(f));
    default: return b_L(static_cast<long>(b_ReadInteger(s_Text(f).c_str())));
    }
}

// The field as text into s (its storage reused): string bytes through the
// channel's conversion table pConv, numbers formatted.
void s_ToString(CField const& f, unsigned char const* pConv, CBString& s) {
    char sz[40];
    switch (f.cTag) {
    case TAG_INT16:
    case TAG_INT32: std::snprintf(sz, sizeof sz, "%d", s_ToInteger(f)); break;
    case TAG_BCD:
    case TAG_DECIMAL:
    case TAG_DOUBLE: b_PrintDecimal(sz, sizeof sz, "%.14G", s_ToNumber(f)); break;
    default:
        s.str().assign(reinterpret_cast<char const*>(f.p), static_cast<std::size_t>(f.nLen));
        t_ConvertBytes(pConv, s.data(), s.data(), static_cast<std::size_t>(f.nLen));
        return;
    }
    s.str().assign(sz);
}

void s_FetchString(QXFILE* pFile, unsigned char const* pConv, CBString& s) {
    CField f;
    if (s_NextField(pFile, f)) s_ToString(f, pConv, s);
    else s.str().clear();
}

// Fills every variable it is handed from the next field(s).
class CFieldReader final : public CTypeVisitor {
public:
    explicit CFieldReader(QXFILE* pFile) : m_pFile(pFile), m_pConv(t_ConvInTable(pFile)) {}
    void Item(CItem const& item) override {
        switch (item.cType) {
        case 'd': static_cast<CDfp*>(item.pVar)->xValue = _BFetchDfp(m_pFile); break;
        case 'i': static_cast<CInt16*>(item.pVar)->iValue = static_cast<int16_t>(b_I(_BFetchInteger(m_pFile))); break;
        case 'l': static_cast<CInt32*>(item.pVar)->iValue = _BFetchInteger(m_pFile); break;
        case 's': s_FetchString(m_pFile, m_pConv, *static_cast<CBString*>(item.pVar)); break;
        default: b_WalkArray(item, *this); break;
        }
    }
    void ListBegin() override { m_pFile->nFields = 0; }

private:
    QXFILE* m_pFile;
    unsigned char const* m_pConv;
};

}  // namespace

CFieldStep b_NextField(unsigned char const* pRec, int nLimit, int& iPos, CFieldAt& f) {
    if (iPos >= nLimit) {
        f.cTag = TAG_END;
        return CFieldStep::End;
    }
    f.cTag = pRec[iPos++];
    CTagLayout t = b_TagLayout(f.cTag);
    if (f.cTag == TAG_END) return CFieldStep::End;
    if (t.nFixed < 0) return CFieldStep::BadTag;
    if (iPos + t.nFixed > nLimit) return CFieldStep::Cut;
    if (!t.bString) {
        f.iPayload = iPos;
        f.nLen = t.nFixed;
        iPos += t.nFixed;
        return CFieldStep::Field;
    }
    f.iPayload = iPos + t.nFixed;
    f.nLen = b_StringLength(f.cTag, pRec + iPos);
    if (f.nLen < 0) return CFieldStep::BadLength;
    if (f.iPayload + f.nLen > nLimit) return CFieldStep::Overrun;
    iPos = f.iPayload + static_cast<int>(f.nLen);
    return CFieldStep::Field;
}

dfp_t _BFetchDfp(QXFILE* pFile) {
    CField f;
    return s_NextField(pFile, f) ? s_ToNumber(f) : dfp_t(0);
}

int _BFetchInteger(QXFILE* pFile) {
    CField f;
    return s_NextField(pFile, f) ? s_ToInteger(f) : 0;
}

CBString _BFetchString(QXFILE* pFile) {
    CBString s;
    s_FetchString(pFile, t_ConvInTable(pFile), s);
    return s;
}

void _BufferToType(QXFILE* pFile, CTypeMap const* pMap) {
    CFieldReader reader(pFile);
    b_WalkMap(pMap, reader);
}

void _Buffer2Vars(QXFILE* pFile, char const* pszTypes, va_list* pAp) {
    pFile->nFields = 0;
    CFieldReader reader(pFile);
    b_WalkTypesStatic(pszTypes, pAp, CPass::Input, "cdilrst", false, reader, pFile);
    CField f;
    while (s_NextField(pFile, f, false)) {
    }
}

void _Buffer2Arrays(QXFILE* pFile, char const* pszTypes, va_list* pAp) {
    pFile->nFields = 0;
    CFieldReader reader(pFile);
    b_WalkTypesStatic(pszTypes, pAp, CPass::Input, "CDILST", false, reader, pFile);
}

}  // namespace morka
