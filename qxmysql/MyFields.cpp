// MyFields: field descriptions of a result (qxmysql.h): MY_FIELD_SEEK,
// MY_FIELD_TELL, MY_FETCH_FIELD, MY_FETCH_FIELD_DIRECT, MY_FIELDNR. Field
// numbers are checked against the result's field count before the library
// sees them (mysql_fetch_field_direct does not check). Names come back in
// the system set; MY_FIELDNR compares them there.
#include <qxmysql.h>

#include "qxmysql/MyTables.h"

namespace morka {

namespace {

// The ten outputs of MY_FETCH_FIELD and MY_FETCH_FIELD_DIRECT.
struct CFieldOut {
    // References to the caller's outputs, so Set writes straight into them.
    CBString& name;
    CBString& org_name;
    CBString& table;
    CBString& org_table;
    CBString& db;
    CBString& catalog;
    CBString& def;
    CDfp& length;
    CDfp& max_length;
    CInt16& type;

    // Fills the outputs from pField (null: clears them); -1 or 0.
    int Set(MYSQL_FIELD const* pField, bool bUtf8) {
        // Both fetch functions clear the outputs first, so an unknown handle or a missing field
        // leaves them empty and returns 0.
        if (!pField) {
            name = org_name = table = org_table = db = catalog = def = CBString();
            length = max_length = CDfp(0);
            type = CInt16(0);
            return 0;
        }
        // Each string is taken with the library's length rather than up to a terminating zero.
        name = _MyFromServer(bUtf8, pField->name, pField->name_length);
        org_name = _MyFromServer(bUtf8, pField->org_name, pField->org_name_length);
        table = _MyFromServer(bUtf8, pField->table, pField->table_length);
        org_table = _MyFromServer(bUtf8, pField->org_table, pField->org_table_length);
        db = _MyFromServer(bUtf8, pField->db, pField->db_length);
        catalog = _MyFromServer(bUtf8, pField->catalog, pField->catalog_length);
        // The default may be missing; its length then counts as 0.
        def = _MyFromServer(bUtf8, pField->def, pField->def ? pField->def_length : 0);
        length = _MyCountToDfp(pField->length);
        max_length = _MyCountToDfp(pField->max_length);
        type = CInt16(b_I(static_cast<int>(pField->type)));
        // -1 is the success value here.
        return -1;
    }
};

// The field number counts from 0 and is checked against the count held for the result entry.
bool s_FieldInRange(int iEntry, int iField) { return iField >= 0 && iField < m_nFields[iEntry]; }

}  // namespace

int MY_FIELD_SEEK(CInt16 r, CInt16 field) {
    return _MyOnResult(r, 0, [&](int i) {
        // An out-of-range number moves nothing and returns -1; otherwise the library gives back
        // the previous field cursor.
        if (!s_FieldInRange(i, field.iValue)) return -1;
        return static_cast<int>(mysql_field_seek(m_pResult[i], static_cast<MYSQL_FIELD_OFFSET>(field.iValue)));
    });
}

int MY_FIELD_TELL(CInt16 r) {
    // The current field cursor, the next field MY_FETCH_FIELD returns.
    return _MyOnResult(r, 0, [](int i) { return mysql_field_tell(m_pResult[i]); });
}

int MY_FETCH_FIELD(CBString& name, CBString& org_name, CBString& table, CBString& org_table, CBString& db,
                   CBString& catalog, CBString& def, CDfp& length, CDfp& max_length, CInt16& type, CInt16 r) {
    CFieldOut out{name, org_name, table, org_table, db, catalog, def, length, max_length, type};
    out.Set(nullptr, false);
    // Past the last field the library returns no field, which clears the outputs and returns 0.
    return _MyOnResult(r, 0,
                       [&](int i) { return out.Set(mysql_fetch_field(m_pResult[i]), m_aResultInfo[i].bUtf8); });
}

int MY_FETCH_FIELD_DIRECT(CBString& name, CBString& org_name, CBString& table, CBString& org_table, CBString& db,
                          CBString& catalog, CBString& def, CDfp& length, CDfp& max_length, CInt16& type,
                          CInt16 r, CInt16 field) {
    CFieldOut out{name, org_name, table, org_table, db, catalog, def, length, max_length, type};
    out.Set(nullptr, false);
    return _MyOnResult(r, 0, [&](int i) {
        // A field out of range returns 0 with the outputs already cleared.
        if (!s_FieldInRange(i, field.iValue)) return 0;
        return out.Set(mysql_fetch_field_direct(m_pResult[i], static_cast<unsigned>(field.iValue)),
                       m_aResultInfo[i].bUtf8);
    });
}

int MY_FIELDNR(CInt16 r, CBString table, CBString field) {
    // Returns the number from 0 of the first field whose table and name both match without regard
    // to case, each by alias or original; -1 when none does or the handle is unknown. Example: for
    // SELECT a AS x FROM t AS u, ("u", "x"), ("t", "a") and ("u", "a") all find field 0.
    return _MyOnResult(r, -1, [&](int i) {
        bool bUtf8 = m_aResultInfo[i].bUtf8;
        for (int k = 0; k < m_nFields[i]; ++k) {
            // k stays below the field count, so the direct lookup is always in range.
            MYSQL_FIELD const* p = mysql_fetch_field_direct(m_pResult[i], static_cast<unsigned>(k));
            bool bTable = table.caselessEqual(_MyFromServer(bUtf8, p->table, p->table_length)) ||
                          table.caselessEqual(_MyFromServer(bUtf8, p->org_table, p->org_table_length));
            bool bName = field.caselessEqual(_MyFromServer(bUtf8, p->name, p->name_length)) ||
                         field.caselessEqual(_MyFromServer(bUtf8, p->org_name, p->org_name_length));
            if (bTable && bName) return k;
        }
        return -1;
    });
}

}  // namespace morka
