// RecordChannel: what channels of either engine share (morka/RecordChannel.h):
// the engine a path names, the position text a channel hands to a linked
// program, and loading a batch one record at a time where an engine has no
// better way.
#include <morka/RecordChannel.h>

#include "SqlChannel.h"
#include <morka/Store.h>
#include <morka/System.h>

namespace morka {

namespace {

int s_Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::unique_ptr<CRecordChannel> t_NewRecordChannel(char const* pszPath) {
    if (t_IsServerPath(pszPath)) return std::make_unique<CSqlChannel>();
    return std::make_unique<CStoreChannel>();
}

void CRecordChannel::Load(CRecordBatch const& aBatch) {
    for (auto const& [sKey, sRecord] : aBatch)
        if (!Write(sKey, sRecord.data(), sRecord.size())) throw static_cast<int>(MORKA_ERECLOCKED);
}

std::string t_PositionText(CRecordPos ePos, std::string_view sKey) {
    if (ePos != CRecordPos::At) return ePos == CRecordPos::Start ? "S" : "E";
    static char const s_szHex[] = "0123456789abcdef";
    std::string s = "A";
    for (unsigned char c : sKey) {
        s += s_szHex[c >> 4];
        s += s_szHex[c & 15];
    }
    return s;
}

CRecordPos t_PositionOf(std::string const& sText, std::string& sKey) {
    sKey.clear();
    if (sText == "E") return CRecordPos::End;
    if (sText.empty() || sText[0] != 'A' || sText.size() % 2 == 0) return CRecordPos::Start;
    for (std::size_t i = 1; i + 1 < sText.size(); i += 2) {
        int iHigh = s_Hex(sText[i]), iLow = s_Hex(sText[i + 1]);
        if (iHigh < 0 || iLow < 0) {
            sKey.clear();
            return CRecordPos::Start;
        }
        sKey += static_cast<char>(iHigh << 4 | iLow);
    }
    return CRecordPos::At;
}

}  // namespace morka
