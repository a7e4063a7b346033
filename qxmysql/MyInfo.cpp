// MyInfo: what a connection reports (qxmysql.h): MY_ERRNO, MY_ERROR,
// MY_SQLSTATE, MY_STAT, MY_FIELD_COUNT, MY_WARNING_COUNT, MY_AFFECTED_ROWS,
// MY_INSERT_ID, and MY_REAL_ESCAPE_STRING. Texts come back in the system set
// (MyText.cpp). Escaping in UTF-8 mode works on the text as the server will
// see it (converted, escaped, converted back), so that an accented letter is
// never taken for part of a multi-byte character.
#include <qxmysql.h>

#include "qxmysql/MyTables.h"

#include <algorithm>
#include <string>

namespace morka {

namespace {

// text = fn(connection) in the system set for a valid handle, else ""; -1
// or 0.
template <class TFn>
int s_Text(CBString& text, CInt16 h, TFn&& fn) {
    text = CBString();
    return _MyOnConnection(h, 0, [&](int i) {
        text = _MyFromServer(m_aConnText[i], fn(m_pMySql[i]));
        return -1;
    });
}

// n = fn(connection) as a count for a valid handle, else 0; -1 or 0.
template <class TFn>
int s_Count(CDfp& n, CInt16 h, TFn&& fn) {
    n = CDfp(0);
    return _MyOnConnection(h, 0, [&](int i) {
        n = _MyCountToDfp(fn(m_pMySql[i]));
        return -1;
    });
}

}  // namespace

int MY_ERRNO(CInt16 h) {
    return _MyOnConnection(h, 0, [](int i) { return mysql_errno(m_pMySql[i]); });
}

int MY_ERROR(CBString& text, CInt16 h) { return s_Text(text, h, mysql_error); }
int MY_SQLSTATE(CBString& text, CInt16 h) { return s_Text(text, h, mysql_sqlstate); }
int MY_STAT(CBString& text, CInt16 h) { return s_Text(text, h, mysql_stat); }

int MY_FIELD_COUNT(CInt16 h) {
    return _MyOnConnection(h, 0, [](int i) { return mysql_field_count(m_pMySql[i]); });
}

int MY_WARNING_COUNT(CInt16 h) {
    return _MyOnConnection(h, 0, [](int i) { return mysql_warning_count(m_pMySql[i]); });
}

int MY_AFFECTED_ROWS(CDfp& n, CInt16 h) { return s_Count(n, h, mysql_affected_rows); }
int MY_INSERT_ID(CDfp& id, CInt16 h) { return s_Count(id, h, mysql_insert_id); }

int MY_REAL_ESCAPE_STRING(CInt16 h, CBString& out, CBString in, CInt16 length) {
    out = CBString();
    return _MyOnConnection(h, 0, [&](int i) {
        int nLen = std::clamp(static_cast<int>(length.iValue), 0, in.length());
        bool bUtf8 = m_aConnText[i];
        CBString sText = _MyToServer(bUtf8, in.left(nLen));
        std::string sBuffer(2 * sText.str().size() + 1, '\0');
        unsigned long nOut = mysql_real_escape_string(m_pMySql[i], sBuffer.data(), sText.data(), sText.str().size());
        if (nOut == static_cast<unsigned long>(-1)) return -1;
        out = _MyFromServer(bUtf8, sBuffer.data(), nOut);
        return out.length();
    });
}

}  // namespace morka
