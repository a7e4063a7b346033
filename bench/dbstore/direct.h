/* direct: the keyed phases of bench_dbstore (the phases of BenchRecords.h)
 * in SQL written directly on the MariaDB client library, in C: the
 * statements and transactions the server engine sends for each record
 * statement, nothing else. */
#ifndef VELBRA_BENCH_DBSTORE_DIRECT_H
#define VELBRA_BENCH_DBSTORE_DIRECT_H

#include <mysql.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The orders of one run as record ids 0..nRecords-1 (see CRecordOrders). */
struct dbstore_orders {
    int nRecords;
    int nRewrites;
    int const* aWrite;
    int const* aRead;
    int const* aRewrite;
};

/* Runs the six phases on a new table zTable of the connection's database
 * (dropped at the end): azKeys holds nRecords keys of nKeyLen bytes each,
 * records are nRecordSize bytes. The seconds of each phase by the clock
 * pfnClock go to adTimes[0..5]. Returns 0, or the client library's error
 * number of the first statement that failed. */
unsigned dbstore_direct_phases(MYSQL* p, char const* zTable, struct dbstore_orders const* pOrders, char const* azKeys,
                               int nKeyLen, int nRecordSize, double (*pfnClock)(void), double adTimes[6]);

#ifdef __cplusplus
}
#endif

#endif
