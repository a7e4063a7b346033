// MyConnect: the connection lifecycle (qxmysql.h): library start and end,
// MY_INIT, MY_REAL_CONNECT, MY_CLOSE, MY_CHANGE_USER, MY_SELECT_DB. MY_CLOSE
// frees the connection's used results before the connection: they read
// their rows through it and would touch it after it is gone; stored results
// hold all their rows and stay.
#include <qxmysql.h>

#include "qxmysql/MyTables.h"

namespace morka {

namespace {

// The character set that carries a connection's text mode (MyText.cpp).
char const* s_CharsetOf(bool bUtf8) { return bUtf8 ? "utf8mb4" : "latin1"; }

}  // namespace

int MY_LIBRARY_INIT() {
    mysql_server_init(0, nullptr, nullptr);
    return _MyStatus(0);
}

int MY_LIBRARY_END() {
    mysql_server_end();
    return _MyStatus(0);
}

int MY_INIT(CInt16) {
    for (int i = 0; i < MY_HANDLES; ++i) {
        if (m_pMySql[i]) continue;
        MYSQL* pMySql = mysql_init(nullptr);
        if (!pMySql) break;
        m_pMySql[i] = pMySql;
        m_aConnText[i] = _MyDefaultTextMode();
        mysql_options(pMySql, MYSQL_SET_CHARSET_NAME, s_CharsetOf(m_aConnText[i]));
        // dialect quirk: the handle is returned but CALL_RETURN_VALUE keeps
        // the status of the routine before.
        return i + 1;
    }
    return _MyStatus(0);
}

int MY_REAL_CONNECT(CInt16 h, CBString host, CBString user, CBString password, CBString db, CInt16 port,
                    CBString, CDfp& flags) {
    return _MyOnConnection(h, 0, [&](int i) {
        bool bUtf8 = m_aConnText[i];
        MYSQL* pMySql = m_pMySql[i];
        MYSQL* pDone = mysql_real_connect(pMySql, _MyToServer(bUtf8, host), _MyToServer(bUtf8, user),
                                          _MyToServer(bUtf8, password), _MyToServer(bUtf8, db),
                                          static_cast<uint16_t>(port.iValue), nullptr,
                                          static_cast<unsigned long>(_MyDfpToCount(flags)));
        return pDone == pMySql ? i + 1 : 0;
    });
}

int MY_CLOSE(CInt16 h) {
    int i = _MyConnection(h);
    if (i < 0) return _MyStatus(0);
    for (int r = 0; r < MY_HANDLES; ++r)
        if (m_pResult[r] && m_aResultInfo[r].iConnection == i) _MyDropResult(r);
    mysql_close(m_pMySql[i]);
    m_pMySql[i] = nullptr;
    return _MyStatus(-1);
}

int MY_CHANGE_USER(CInt16 h, CBString user, CBString password, CBString db) {
    return _MyOnConnection(h, MY_FAILED, [&](int i) {
        bool bUtf8 = m_aConnText[i];
        return static_cast<int>(mysql_change_user(m_pMySql[i], _MyToServer(bUtf8, user),
                                                  _MyToServer(bUtf8, password), _MyToServer(bUtf8, db)));
    });
}

int MY_SELECT_DB(CInt16 h, CBString db) {
    return _MyOnConnection(h, MY_FAILED,
                           [&](int i) { return mysql_select_db(m_pMySql[i], _MyToServer(m_aConnText[i], db)); });
}

}  // namespace morka
