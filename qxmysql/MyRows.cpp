// MyRows: rows of a result (qxmysql.h): MY_FETCH_ROW, MY_GET_VALUE,
// MY_DATA_SEEK, MY_ROW_TELL, MY_ROW_SEEK. MY_GET_VALUE reads only the row
// last fetched into this entry and only columns 0..fields - 1, with the
// lengths the library reported at that fetch (NUL bytes kept); a NULL
// column answers 0 and "" so that it differs from an empty text (-1 and
// ""). Values of binary columns (character set 63) are never converted.
// Row offsets are the library's row pointers; MY_ROW_SEEK takes only those
// it handed to the program for that result, as any other value would be
// followed as a pointer.
#include <qxmysql.h>

#include "qxmysql/MyTables.h"

namespace morka {

namespace {

constexpr unsigned BINARY_CHARSET = 63;

uint64_t s_OffsetToken(MYSQL_ROW_OFFSET p) { return reinterpret_cast<uintptr_t>(p); }

// Records an offset given to the program and returns it as a CDfp.
CDfp s_HandOut(int iEntry, MYSQL_ROW_OFFSET p) {
    m_aResultInfo[iEntry].setOffsets.insert(s_OffsetToken(p));
    return _MyCountToDfp(s_OffsetToken(p));
}

}  // namespace

int MY_FETCH_ROW(CInt16 r) {
    return _MyOnResult(r, 0, [](int i) {
        m_Row[i] = mysql_fetch_row(m_pResult[i]);
        m_aResultInfo[i].pLengths = m_Row[i] ? mysql_fetch_lengths(m_pResult[i]) : nullptr;
        if (!m_aResultInfo[i].pLengths) m_Row[i] = nullptr;
        return m_Row[i] ? -1 : 0;
    });
}

int MY_GET_VALUE(CBString& value, CInt16 r, CInt16 column) {
    value.str().clear();
    return _MyOnResult(r, 0, [&](int i) {
        int iCol = column.iValue;
        MYSQL_ROW row = m_Row[i];
        if (!row || iCol < 0 || iCol >= m_nFields[i] || !row[iCol]) return 0;
        bool bConvert = m_aResultInfo[i].bUtf8 &&
                        mysql_fetch_field_direct(m_pResult[i], iCol)->charsetnr != BINARY_CHARSET;
        _MySetFromServer(value, bConvert, row[iCol], m_aResultInfo[i].pLengths[iCol]);
        return -1;
    });
}

int MY_DATA_SEEK(CInt16 r, CDfp& row) {
    return _MyOnResult(r, 0, [&](int i) {
        mysql_data_seek(m_pResult[i], _MyDfpToCount(row));
        m_Row[i] = nullptr;
        return -1;
    });
}

int MY_ROW_TELL(CDfp& offset, CInt16 r) {
    offset = CDfp(0);
    return _MyOnResult(r, 0, [&](int i) {
        offset = s_HandOut(i, mysql_row_tell(m_pResult[i]));
        return -1;
    });
}

int MY_ROW_SEEK(CDfp& previous, CInt16 r, CDfp offset) {
    previous = CDfp(0);
    return _MyOnResult(r, 0, [&](int i) {
        uint64_t nToken = _MyDfpToCount(offset);
        if (!m_aResultInfo[i].setOffsets.count(nToken)) return 0;
        MYSQL_ROW_OFFSET p = reinterpret_cast<MYSQL_ROW_OFFSET>(static_cast<uintptr_t>(nToken));
        previous = s_HandOut(i, mysql_row_seek(m_pResult[i], p));
        m_Row[i] = nullptr;
        return -1;
    });
}

}  // namespace morka
