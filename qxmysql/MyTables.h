// MyTables: the handle tables of the MY_ routines and the helpers every
// routine family shares (one handle lookup, one status store, one count
// conversion, one text conversion, one catch site).
//
// Four process-wide tables of MY_HANDLES entries: connections (m_pMySql),
// results (m_pResult), each result's field count (m_nFields) and its last
// fetched row (m_Row). A handle h names entry h - 1 and is valid when it lies
// in 1..20 (as a 16-bit value) and its entry is set. Beside them
// m_aConnText and m_aResultInfo keep what the routines need to stay safe:
// whether a connection converts its text, which connection a used result
// reads from (MY_CLOSE frees those first), and the row offsets handed out
// for each result (MY_ROW_SEEK accepts nothing else).
#pragma once

#include <mysql.h>

#include <morka/CBString.h>
#include <velbra/NumClasses.h>

#include <cstdint>
#include <new>
#include <unordered_set>

namespace morka {

constexpr int MY_HANDLES = 20;

// The status of a routine that received an invalid connection handle and
// whose success is 0 (MY_QUERY, MY_COMMIT, MY_PING, ...): the failure value
// the client library itself returns from those calls.
constexpr int MY_FAILED = 1;

extern MYSQL* m_pMySql[MY_HANDLES];
extern MYSQL_RES* m_pResult[MY_HANDLES];
extern int m_nFields[MY_HANDLES];
extern MYSQL_ROW m_Row[MY_HANDLES];

// Text mode of each connection: true while it exchanges UTF-8 with the
// server (converted from and to the system set), false when bytes pass as
// they are.
extern bool m_aConnText[MY_HANDLES];

struct CMyResultInfo {
    int iConnection = -1;                 // entry of the connection of a used result, else -1
    bool bUtf8 = true;                    // the connection's text mode when the result was made
    unsigned long const* pLengths = nullptr;  // the column lengths of m_Row (valid with it)
    std::unordered_set<uint64_t> setOffsets;  // row offsets given to the program
};
extern CMyResultInfo m_aResultInfo[MY_HANDLES];

// Stores n in CALL_RETURN_VALUE and returns it.
int _MyStatus(int n);

// The entry index of a valid connection / result handle, or -1.
int _MyConnection(CInt16 h);
int _MyResult(CInt16 r);

// Empties a result entry: the result is freed, its row and field count reset.
void _MyDropResult(int iEntry);
// Keeps a new result of connection iConn (bUsed: it reads rows from the
// connection) in the lowest empty entry: its handle, or 0 when there is no
// result or no empty entry (the result is then freed).
int _MyKeepResult(int iConn, MYSQL_RES* pRes, bool bUsed);

// Unsigned 64-bit counts and offsets to and from the BASIC real. To a count:
// truncated toward zero; negative values and NaN give 0, values of 2^64 and
// above give 2^64 - 1.
CDfp _MyCountToDfp(uint64_t n);
uint64_t _MyDfpToCount(CDfp const& x);

// Text for the server: the system set converted to UTF-8 when bUtf8, else as
// it is. Text from the server: UTF-8 converted to the system set when bUtf8.
CBString _MyToServer(bool bUtf8, CBString const& s);
CBString _MyFromServer(bool bUtf8, char const* p, std::size_t n);
// The same into sOut, reusing its storage (for values fetched row by row).
void _MySetFromServer(CBString& sOut, bool bUtf8, char const* p, std::size_t n);
CBString _MyFromServer(bool bUtf8, char const* psz);
// The text mode a new connection starts in (the "b_mytext" setting and the
// system character set).
bool _MyDefaultTextMode();

// Out of memory inside a routine: error 12 to the error handler (an ON ERROR
// target may take it), then status 12.
int _MyOutOfMemory();

// Runs a routine body: its result is the status. Out of memory goes to
// _MyOutOfMemory, so that no exception ever leaves a CALL routine.
template <class TFn>
int _MyRun(TFn&& fn) {
    try {
        return _MyStatus(fn());
    } catch (std::bad_alloc const&) {
        return _MyOutOfMemory();
    }
}

}  // namespace morka

namespace morka {

// Runs fn(entry) for a valid connection / result handle, else answers
// iInvalid; either way through _MyRun.
template <class TFn>
int _MyOnConnection(CInt16 h, int iInvalid, TFn&& fn) {
    return _MyRun([&] {
        int i = _MyConnection(h);
        return i < 0 ? iInvalid : static_cast<int>(fn(i));
    });
}
template <class TFn>
int _MyOnResult(CInt16 r, int iInvalid, TFn&& fn) {
    return _MyRun([&] {
        int i = _MyResult(r);
        return i < 0 ? iInvalid : static_cast<int>(fn(i));
    });
}

}  // namespace morka
