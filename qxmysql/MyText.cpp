// MyText: the text that crosses a connection. Programs hold text in the
// system set (Morka.iCharset); the server and the other programs that read
// the same database expect UTF-8. So a connection starts in UTF-8 mode: its
// character set is utf8mb4, text sent (statements, names, patterns) is
// converted from the system set to UTF-8 and text received (values of
// non-binary columns, field descriptions, error texts) back. The conversion
// is lossless for the system sets (codes without a character travel as
// private-use characters). The "b_mytext" setting "raw" (case ignored), and
// a system set other than Zezir (256) and MORKA (512), make a connection pass
// every byte unchanged over a latin1 connection, in which every byte is a
// character, for legacy databases that hold system-set bytes.
#include "qxmysql/MyTables.h"

#include <morka/CharsetConv.h>
#include <morka/Settings.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace morka {

namespace {

bool s_IsAscii(char const* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

}  // namespace

bool _MyDefaultTextMode() {
    char const* pszMode = std::getenv("b_mytext");
    if (pszMode && strcasecmp(pszMode, "raw") == 0) return false;
    return Morka.iCharset == CHARSET_ZEZIR || Morka.iCharset == CHARSET_MORKA;
}

CBString _MyToServer(bool bUtf8, CBString const& s) {
    if (!bUtf8 || s_IsAscii(s.data(), s.str().size())) return s;
    return t_strsys2utf8(s);
}

void _MySetFromServer(CBString& sOut, bool bUtf8, char const* p, std::size_t n) {
    if (!p) n = 0;
    sOut.str().assign(p ? p : "", n);
    if (bUtf8 && !s_IsAscii(p, n)) sOut = t_strutf82sys(sOut);
}

CBString _MyFromServer(bool bUtf8, char const* p, std::size_t n) {
    CBString s;
    _MySetFromServer(s, bUtf8, p, n);
    return s;
}

CBString _MyFromServer(bool bUtf8, char const* psz) { return _MyFromServer(bUtf8, psz, psz ? std::strlen(psz) : 0); }

}  // namespace morka
