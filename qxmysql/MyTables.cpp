// MyTables: the handle tables and the lookup, status and result-entry
// helpers of the MY_ routines (MyTables.h). A result entry is only ever
// filled or emptied here, so its row, field count and offsets are reset in
// one place and MY_GET_VALUE never reads a row of an earlier result.
#include "qxmysql/MyTables.h"

#include <velbra/ErrorTrap.h>
#include <velbra/Startup.h>

namespace morka {

MYSQL* m_pMySql[MY_HANDLES];
MYSQL_RES* m_pResult[MY_HANDLES];
int m_nFields[MY_HANDLES];
MYSQL_ROW m_Row[MY_HANDLES];
bool m_aConnText[MY_HANDLES];
CMyResultInfo m_aResultInfo[MY_HANDLES];

int _MyStatus(int n) {
    CALL_RETURN_VALUE = n;
    return n;
}

int _MyOutOfMemory() {
    b_ErrorHandler(12, 0);
    return _MyStatus(12);
}

namespace {

// A handle arrives as a 16-bit value (65537 is handle 1).
int s_Entry(CInt16 h, void* const* apTable) {
    int i = h.iValue - 1;
    if (i < 0 || i >= MY_HANDLES || !apTable[i]) return -1;
    return i;
}

}  // namespace

int _MyConnection(CInt16 h) { return s_Entry(h, reinterpret_cast<void* const*>(m_pMySql)); }
int _MyResult(CInt16 r) { return s_Entry(r, reinterpret_cast<void* const*>(m_pResult)); }

void _MyDropResult(int iEntry) {
    if (m_pResult[iEntry]) mysql_free_result(m_pResult[iEntry]);
    m_pResult[iEntry] = nullptr;
    m_nFields[iEntry] = 0;
    m_Row[iEntry] = nullptr;
    m_aResultInfo[iEntry] = CMyResultInfo();
}

int _MyKeepResult(int iConn, MYSQL_RES* pRes, bool bUsed) {
    if (!pRes) return 0;
    for (int i = 0; i < MY_HANDLES; ++i) {
        if (m_pResult[i]) continue;
        _MyDropResult(i);
        m_pResult[i] = pRes;
        m_nFields[i] = static_cast<int>(mysql_num_fields(pRes));
        m_aResultInfo[i].iConnection = bUsed ? iConn : -1;
        m_aResultInfo[i].bUtf8 = m_aConnText[iConn];
        return i + 1;
    }
    // Freeing a used result also reads its rows, which keeps the connection
    // in step for the next statement.
    mysql_free_result(pRes);
    return 0;
}

}  // namespace morka
