// RecordChannel: the position text a channel of either engine hands to a
// linked program (morka/RecordChannel.h).
#include <morka/RecordChannel.h>

namespace morka {

namespace {

int s_Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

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
