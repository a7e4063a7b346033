// MyQuery: statements and transactions on a connection (qxmysql.h): MY_QUERY,
// MY_AUTOCOMMIT, MY_COMMIT, MY_ROLLBACK, MY_PING, MY_REFRESH, MY_RELOAD,
// MY_MORE_RESULTS, MY_NEXT_RESULT. A statement goes through
// mysql_real_query with its length, so NUL bytes inside it reach the server.
// An invalid handle answers 1 (failure) wherever success is 0.
#include <qxmysql.h>

#include "qxmysql/MyTables.h"

namespace morka {

int MY_QUERY(CInt16 h, CBString sql) {
    return _MyOnConnection(h, MY_FAILED, [&](int i) {
        CBString sText = _MyToServer(m_aConnText[i], sql);
        return mysql_real_query(m_pMySql[i], sText.data(), sText.str().size());
    });
}

int MY_AUTOCOMMIT(CInt16 h, CInt16 mode) {
    return _MyOnConnection(h, MY_FAILED, [&](int i) {
        return mysql_autocommit(m_pMySql[i], static_cast<my_bool>(static_cast<unsigned char>(mode.iValue)));
    });
}

int MY_COMMIT(CInt16 h) {
    return _MyOnConnection(h, MY_FAILED, [](int i) { return mysql_commit(m_pMySql[i]); });
}

int MY_ROLLBACK(CInt16 h) {
    return _MyOnConnection(h, MY_FAILED, [](int i) { return mysql_rollback(m_pMySql[i]); });
}

int MY_PING(CInt16 h) {
    return _MyOnConnection(h, MY_FAILED, [](int i) { return mysql_ping(m_pMySql[i]); });
}

int MY_REFRESH(CInt16 h, CInt16 options) {
    return _MyOnConnection(h, MY_FAILED, [&](int i) {
        return mysql_refresh(m_pMySql[i], static_cast<uint16_t>(options.iValue));
    });
}

int MY_RELOAD(CInt16 h) { return MY_REFRESH(h, 1); }

int MY_MORE_RESULTS(CInt16 h) {
    return _MyOnConnection(h, 0, [](int i) { return mysql_more_results(m_pMySql[i]); });
}

int MY_NEXT_RESULT(CInt16 h) {
    return _MyOnConnection(h, MY_FAILED, [](int i) { return mysql_next_result(m_pMySql[i]); });
}

}  // namespace morka
