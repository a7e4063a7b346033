/* direct: the keyed phases in SQL written directly (dbstore/direct.h). One
 * statement buffer, reused; keys and records go as hexadecimal literals as
 * the engine sends them; every result is read to its end. */
#include "direct.h"

#include <errmsg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { PAGE_ROWS = 100 };

struct run {
    MYSQL* p;
    char const* zTable;
    char* z;            /* statement text */
    size_t n;           /* its length */
    size_t nCap;
    char aLast[1024];   /* first field of the last row read */
    size_t nLast;
    unsigned uError;    /* first failure */
};

static void s_Append(struct run* r, char const* z, size_t n) {
    if (r->n + n > r->nCap) return; /* sized for the longest statement by the caller */
    memcpy(r->z + r->n, z, n);
    r->n += n;
}

static void s_Text(struct run* r, char const* z) { s_Append(r, z, strlen(z)); }

static void s_Hex(struct run* r, char const* p, int n) {
    static char const s_szHex[] = "0123456789ABCDEF";
    int i;
    if (r->n + 3 + 2 * (size_t)n > r->nCap) return;
    r->z[r->n++] = 'X';
    r->z[r->n++] = '\'';
    for (i = 0; i < n; ++i) {
        unsigned char c = (unsigned char)p[i];
        r->z[r->n++] = s_szHex[c >> 4];
        r->z[r->n++] = s_szHex[c & 15];
    }
    r->z[r->n++] = '\'';
}

/* Runs the statement built in the buffer; the first field of its last row
 * goes to aLast (nLast 0 when there was no row). */
static void s_Exec(struct run* r) {
    MYSQL_RES* pRes;
    MYSQL_ROW row;
    r->nLast = 0;
    if (mysql_real_query(r->p, r->z, r->n) != 0) {
        if (!r->uError) r->uError = mysql_errno(r->p);
        return;
    }
    pRes = mysql_store_result(r->p);
    if (!pRes) {
        if (mysql_field_count(r->p) != 0 && !r->uError) r->uError = mysql_errno(r->p);
        return;
    }
    while ((row = mysql_fetch_row(pRes)) != NULL) {
        unsigned long* anLen = mysql_fetch_lengths(pRes);
        r->nLast = anLen[0] <= sizeof r->aLast ? anLen[0] : 0;
        memcpy(r->aLast, row[0], r->nLast);
    }
    mysql_free_result(pRes);
}

static void s_Sql(struct run* r, char const* z) {
    r->n = 0;
    s_Text(r, z);
    s_Exec(r);
}

/* The key of record id: nKeyLen bytes of azKeys. */
struct keys {
    char const* az;
    int nLen;
};

static char const* s_Key(struct keys const* pKeys, int id) { return pKeys->az + (size_t)id * (size_t)pKeys->nLen; }

static void s_Upsert(struct run* r, char const* pKey, int nKey, char const* pRecord, int nRecord) {
    r->n = 0;
    s_Text(r, "INSERT INTO ");
    s_Text(r, r->zTable);
    s_Text(r, " (k, r) VALUES (");
    s_Hex(r, pKey, nKey);
    s_Text(r, ", ");
    s_Hex(r, pRecord, nRecord);
    s_Text(r, ") ON DUPLICATE KEY UPDATE r = VALUES(r)");
    s_Exec(r);
}

static void s_Select(struct run* r, char const* pKey, int nKey, char const* zLock) {
    r->n = 0;
    s_Text(r, "SELECT r FROM ");
    s_Text(r, r->zTable);
    s_Text(r, " WHERE k = ");
    s_Hex(r, pKey, nKey);
    s_Text(r, zLock);
    s_Exec(r);
}

/* The rows after the key held in aLast (from the start when bFirst), in key
 * order; aLast ends as the last key read. */
static void s_Page(struct run* r, int bFirst, char const* zNumber) {
    char aPos[sizeof r->aLast];
    size_t nPos = r->nLast;
    memcpy(aPos, r->aLast, nPos);
    r->n = 0;
    s_Text(r, "SELECT k, r FROM ");
    s_Text(r, r->zTable);
    if (!bFirst) {
        s_Text(r, " WHERE k > ");
        s_Hex(r, aPos, (int)nPos);
    }
    s_Text(r, " ORDER BY k LIMIT ");
    s_Text(r, zNumber);
    s_Exec(r);
}

unsigned dbstore_direct_phases(MYSQL* p, char const* zTable, struct dbstore_orders const* pOrders, char const* azKeys,
                               int nKeyLen, int nRecordSize, double (*pfnClock)(void), double adTimes[6]) {
    struct run r;
    struct keys keys;
    char* zRecord = malloc((size_t)nRecordSize);
    char* zRewritten = malloc((size_t)nRecordSize);
    char zNumber[32];
    double t0;
    int i;
    memset(&r, 0, sizeof r);
    r.p = p;
    r.zTable = zTable;
    r.nCap = 512 + strlen(zTable) + 2 * (size_t)(nKeyLen + nRecordSize);
    r.z = malloc(r.nCap);
    if (!zRecord || !zRewritten || !r.z) {
        free(zRecord);
        free(zRewritten);
        free(r.z);
        return CR_OUT_OF_MEMORY;
    }
    memset(zRecord, 'v', (size_t)nRecordSize);
    memset(zRewritten, 'w', (size_t)nRecordSize);
    keys.az = azKeys;
    keys.nLen = nKeyLen;

    r.n = 0;
    s_Text(&r, "CREATE TABLE ");
    s_Text(&r, zTable);
    snprintf(zNumber, sizeof zNumber, "%d", nKeyLen);
    s_Text(&r, " (k VARBINARY(");
    s_Text(&r, zNumber);
    s_Text(&r, ") NOT NULL, r LONGBLOB NOT NULL, PRIMARY KEY (k)) ENGINE=InnoDB");
    s_Exec(&r);

    /* WRITE KEY: one committed upsert each. */
    t0 = pfnClock();
    for (i = 0; i < pOrders->nRecords; ++i) s_Upsert(&r, s_Key(&keys, pOrders->aWrite[i]), nKeyLen, zRecord, nRecordSize);
    adTimes[0] = pfnClock() - t0;

    /* READ KEY on an update channel: each record held by a row lock until
     * the next read lets go of it (ending its transaction and starting the
     * next in one statement). */
    t0 = pfnClock();
    for (i = 0; i < pOrders->nRecords; ++i) {
        s_Sql(&r, i > 0 ? "COMMIT AND CHAIN" : "START TRANSACTION");
        s_Select(&r, s_Key(&keys, pOrders->aRead[i]), nKeyLen, " FOR UPDATE NOWAIT");
    }
    s_Sql(&r, "COMMIT");
    adTimes[1] = pfnClock() - t0;

    /* READ KEY on an input channel: a record held elsewhere is refused. */
    t0 = pfnClock();
    for (i = 0; i < pOrders->nRecords; ++i) s_Select(&r, s_Key(&keys, pOrders->aRead[i]), nKeyLen, " LOCK IN SHARE MODE NOWAIT");
    adTimes[2] = pfnClock() - t0;

    /* READ NEXT on an update channel: one held record at a time. */
    t0 = pfnClock();
    for (i = 0; i < pOrders->nRecords; ++i) {
        s_Sql(&r, i > 0 ? "COMMIT AND CHAIN" : "START TRANSACTION");
        s_Page(&r, i == 0, "1 FOR UPDATE NOWAIT");
    }
    s_Sql(&r, "COMMIT");
    adTimes[3] = pfnClock() - t0;

    /* READ NEXT on an input channel: pages read ahead. */
    snprintf(zNumber, sizeof zNumber, "%d", PAGE_ROWS);
    t0 = pfnClock();
    for (i = 0; i < pOrders->nRecords; i += PAGE_ROWS) s_Page(&r, i == 0, zNumber);
    adTimes[4] = pfnClock() - t0;

    /* Rewrites: READ KEY holds the record, WRITE KEY replaces it and commits. */
    t0 = pfnClock();
    for (i = 0; i < pOrders->nRewrites; ++i) {
        s_Sql(&r, "START TRANSACTION");
        s_Select(&r, s_Key(&keys, pOrders->aRewrite[i]), nKeyLen, " FOR UPDATE NOWAIT");
        s_Upsert(&r, s_Key(&keys, pOrders->aRewrite[i]), nKeyLen, zRewritten, nRecordSize);
        s_Sql(&r, "COMMIT");
    }
    adTimes[5] = pfnClock() - t0;

    r.n = 0;
    s_Text(&r, "DROP TABLE ");
    s_Text(&r, zTable);
    s_Exec(&r);
    free(zRecord);
    free(zRewritten);
    free(r.z);
    return r.uError;
}
