// MyResult: results of a connection (qxmysql.h): MY_STORE_RESULT,
// MY_USE_RESULT, the MY_LIST_* listings, MY_FREE_RESULT, MY_NUM_ROWS and
// MY_NUM_FIELDS. No result (a statement without rows, or an error) takes no
// entry and answers 0. The wild pattern of MY_LIST_DBS and MY_LIST_TABLES is
// escaped first, as the library writes it between quotes into a statement;
// an empty pattern lists everything.
#include <qxmysql.h>

#include "qxmysql/MyTables.h"

#include <string>

namespace morka {

namespace {

// The pattern as the text of a quoted SQL string; null (everything) for "".
struct CWild {
    std::string sText;
    char const* Get() const { return sText.empty() ? nullptr : sText.c_str(); }
};

CWild s_Wild(int iConn, CBString const& wild) {
    CBString sText = _MyToServer(m_aConnText[iConn], wild);
    CWild w;
    w.sText.resize(2 * sText.str().size() + 1);
    unsigned long n = mysql_real_escape_string(m_pMySql[iConn], w.sText.data(), sText.data(), sText.str().size());
    w.sText.resize(n == static_cast<unsigned long>(-1) ? 0 : n);
    return w;
}

}  // namespace

int MY_STORE_RESULT(CInt16 h) {
    return _MyOnConnection(h, 0, [](int i) { return _MyKeepResult(i, mysql_store_result(m_pMySql[i]), false); });
}

int MY_USE_RESULT(CInt16 h) {
    int iBefore = CALL_RETURN_VALUE;
    int iHandle =
        _MyOnConnection(h, 0, [](int i) { return _MyKeepResult(i, mysql_use_result(m_pMySql[i]), true); });
    // dialect quirk: a new handle is returned but CALL_RETURN_VALUE keeps the
    // status of the routine before.
    if (iHandle > 0) CALL_RETURN_VALUE = iBefore;
    return iHandle;
}

int MY_LIST_DBS(CInt16 h, CBString wild) {
    return _MyOnConnection(h, 0, [&](int i) {
        return _MyKeepResult(i, mysql_list_dbs(m_pMySql[i], s_Wild(i, wild).Get()), false);
    });
}

int MY_LIST_TABLES(CInt16 h, CBString wild) {
    return _MyOnConnection(h, 0, [&](int i) {
        return _MyKeepResult(i, mysql_list_tables(m_pMySql[i], s_Wild(i, wild).Get()), false);
    });
}

int MY_LIST_FIELDS(CInt16 h, CBString table, CBString wild) {
    return _MyOnConnection(h, 0, [&](int i) {
        bool bUtf8 = m_aConnText[i];
        CBString sWild = _MyToServer(bUtf8, wild);
        return _MyKeepResult(i, mysql_list_fields(m_pMySql[i], _MyToServer(bUtf8, table),
                                                  sWild.empty() ? nullptr : sWild.c_str()), false);
    });
}

int MY_FREE_RESULT(CInt16 r) {
    return _MyOnResult(r, 0, [](int i) {
        _MyDropResult(i);
        return -1;
    });
}

int MY_NUM_ROWS(CDfp& n, CInt16 r) {
    n = CDfp(0);
    return _MyOnResult(r, 0, [&](int i) {
        n = _MyCountToDfp(mysql_num_rows(m_pResult[i]));
        return -1;
    });
}

int MY_NUM_FIELDS(CInt16 r) {
    return _MyOnResult(r, 0, [](int i) { return mysql_num_fields(m_pResult[i]); });
}

}  // namespace morka
