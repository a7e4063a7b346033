// Data: DATA, READ, MAT READ and RESTORE over the compiler's item table.
// Items are converted when read: the leading number of the text (the
// run-time's number reader, with the settings' decimal separator), the
// leading integer, or the whole text. MAT READ runs in the statement frame like READ, so an
// "Out of data" while it fills an array is reported like any other error.
#include <velbra/Data.h>
#include <velbra/TypeBase.h>
#include <velbra/NumClasses.h>
#include <velbra/RealMath.h>
#include <morka/morka.h>

#include <cstdlib>
#include <cstring>

namespace morka {

Data const* pData = nullptr;
unsigned long ulDataMax = 0;
unsigned long ulDataNext = 0;
uint32_t b_ulDataNext = 0;

namespace {

char const* s_Take() {
    if (ulDataNext >= ulDataMax || !pData) throw 3036;
    char const* psz = pData[ulDataNext++].pszValue;
    return psz ? psz : "";
}

class CDataReader final : public CTypeVisitor {
public:
    void Item(CItem const& item) override {
        switch (item.cType) {
        case 'd': static_cast<CDfp*>(item.pVar)->xValue = b_ReadNumber(s_Take()); break;
        case 'i': static_cast<CInt16*>(item.pVar)->iValue = static_cast<int16_t>(b_I(static_cast<long>(b_ReadInteger(s_Take())))); break;
        case 'l': static_cast<CInt32*>(item.pVar)->iValue = b_L(static_cast<long>(b_ReadInteger(s_Take()))); break;
        case 's': *static_cast<CBString*>(item.pVar) = s_Take(); break;
        default: b_WalkArray(item, *this, CMapWalk::Data); break;
        }
    }
};

}  // namespace

void b_InitData(Data* pTable, unsigned nCount) {
    pData = pTable;
    ulDataMax = pTable ? nCount : 0;
    ulDataNext = 0;
}

void Restore(unsigned line) {
    b_StatementFrame(0, [&] {
        for (unsigned long i = 0; pData && i < ulDataMax; ++i) {
            if (pData[i].uLine >= line) {
                ulDataNext = i;
                return;
            }
        }
        throw 3123;
    });
}

void ReadData(char const* pszTypes, ...) {
    va_list ap;
    va_start(ap, pszTypes);
    b_StatementFrame(0, [&] {
        CVaCopy args(ap);
        CDataReader reader;
        b_WalkTypes(pszTypes, args.Get(), CPass::Input, "dilst", false, reader, nullptr, CMapWalk::Data);
    });
    va_end(ap);
}

void MatReadData(char const* pszTypes, ...) {
    va_list ap;
    va_start(ap, pszTypes);
    b_StatementFrame(0, [&] {
        CVaCopy args(ap);
        CDataReader reader;
        for (char const* p = pszTypes ? pszTypes : ""; *p; ++p) {
            char sz[2] = {*p, 0};
            if (std::strchr("DILST", *p)) b_WalkTypes(sz, args.Get(), CPass::Input, "DILST", false, reader, nullptr, CMapWalk::Data);
            else b_RaiseTypeCode(nullptr);
        }
    });
    va_end(ap);
}

}  // namespace morka
