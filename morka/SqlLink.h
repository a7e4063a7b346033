// SqlLink: the server engine's names and connections (private to the system
// layer). A file on a database server has a path of the form
//   mariadb://USER@HOST[:PORT]/DATABASE/TABLE
// which a drive or library name produces when its environment value is such
// a URL (b_drive_S=mariadb://app@db1:3306/sales turns "cust.dat:S" into the
// table "cust.dat" of the database "sales"). The password comes from the
// credentials file (b_dbcredentials, default "$HOME/.velbra-credentials"):
// lines "USER@HOST[:PORT] PASSWORD", "#" comments; the file must be a
// regular file of the user's own, readable and writable by nobody else
// (mode 0600 or stricter), else every connection is refused with 13. A user
// without a line connects without a password.
//
// Connections: one per program and database on a server (user, host, port,
// database), opened at the first use and kept until the program ends; every
// file of that database goes through it. The session reads committed data (READ COMMITTED) and never
// waits for a row lock (a lock held by another session answers at once, so
// the run-time's half-second wait loop does the waiting). A child after
// fork() lets go of its copy of the parent's socket without a word to the
// server and connects anew; the socket is closed on exec.
//
// A lost connection is reconnected once per statement; the statement then
// runs again from its start (what the connection held, its transaction and
// row locks, is gone). When that fails too the statement raises 1005 (the
// device is not available). Server errors become error numbers here (table
// missing 2, table exists 17, access denied 13, other failures 5).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

typedef struct st_mysql MYSQL;
typedef struct st_mysql_res MYSQL_RES;

namespace morka {

// A parsed server path.
struct CSqlTarget {
    std::string sUser;
    std::string sHost;
    unsigned nPort = 3306;
    std::string sDb;
    std::string sTable;
};

// True when the path names a table on a database server.
bool t_IsServerPath(char const* pszPath);
// Parses a server path; 0, or 1009 when it is malformed (bad characters in
// a name, names too long, a bad port).
int t_SqlParsePath(char const* pszPath, CSqlTarget& target);
// The path of a parsed target (the port always written).
std::string t_SqlPath(CSqlTarget const& target);
// True when two targets are on one server as one user (one connection can
// reach both databases).
bool t_SqlSameServer(CSqlTarget const& a, CSqlTarget const& b);
// The table name quoted for SQL ("`db`.`table`"), from checked names.
std::string t_SqlTableName(CSqlTarget const& target);
// Appends the bytes as an SQL hexadecimal literal (X'...').
void t_SqlHex(std::string& sSql, std::string_view sBytes);

// One row of a result: its fields and their lengths.
struct CSqlRow {
    std::vector<std::string_view> aFields;
};

// A stored result, freed with the object.
class CSqlResult {
public:
    CSqlResult() = default;
    explicit CSqlResult(MYSQL_RES* p) : m_p(p) {}
    ~CSqlResult();
    CSqlResult(CSqlResult&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    CSqlResult& operator=(CSqlResult&& o) noexcept;
    CSqlResult(CSqlResult const&) = delete;
    CSqlResult& operator=(CSqlResult const&) = delete;
    // The next row into row; false when there is none.
    bool Next(CSqlRow& row);

private:
    MYSQL_RES* m_p = nullptr;
};

// A server error met by a statement (the server's or client library's number).
struct CSqlError {
    unsigned uCode;
};

class CSqlLink {
public:
    // The connection of this program to the target's server, connected at
    // the first use. Raises 13 for a credentials file others may read or a
    // refused login, 1005 when the server cannot be reached.
    static CSqlLink& Get(CSqlTarget const& target);

    // Runs fnWork, which issues statements through Exec/Query and returns
    // its result. A lost connection (in fnWork or at connecting) is
    // reconnected once and fnWork runs again; the held transaction is gone
    // then. Server errors are raised as error numbers.
    template <class TWork>
    auto Run(TWork&& fnWork) -> decltype(fnWork()) {
        for (int iTry = 0;; ++iTry) {
            try {
                Ready();
                return fnWork();
            } catch (CSqlError const& e) {
                Failed(e.uCode, iTry);
            }
        }
    }

    // Runs one statement without a result; the affected row count. Throws
    // CSqlError (for Run).
    unsigned long long Exec(std::string const& sSql);
    // Runs one statement with a result. Throws CSqlError.
    CSqlResult Query(std::string const& sSql);
    // Like Exec, but answers the server's error number instead of throwing
    // for the row-lock conflicts (a lock held elsewhere, a deadlock): true
    // when done. The transaction is rolled back on a conflict.
    bool TryExec(std::string const& sSql, unsigned long long* pnRows = nullptr);
    bool TryQuery(std::string const& sSql, CSqlResult& result);

    // The transaction that holds row locks. Begin starts it unless it is
    // open; Commit ends it (a no-op when none is open).
    void Begin();
    void Commit();
    // The number of the open transaction, 0 when none is open: a channel
    // holds its record while the transaction it took it in is open.
    unsigned long long Txn() const { return m_bTxn ? m_nTxn : 0; }
    // Counts the channels holding a record in the open transaction; the
    // last to let go commits it.
    void Hold() { ++m_nHolders; }
    void LetGo();
    // LetGo for a holder about to hold another record: the transaction stays
    // open, a new one when the last holder let go (one statement).
    void Pass();
    // Commits the open transaction when no channel holds a record in it.
    void EndIfIdle();
    // Counts changes made through this connection, so that pages read ahead
    // are known to be stale.
    unsigned long long Changes() const { return m_nChanges; }
    void Changed() { ++m_nChanges; }
    // The id the last INSERT gave its row (AUTO_INCREMENT).
    unsigned long long InsertId() const;

private:
    explicit CSqlLink(CSqlTarget const& target);
    // Connects when there is no connection (or it belongs to the parent of
    // a fork()).
    void Ready();
    void Connect();
    void Drop();
    // Handles a failure of try iTry: reconnects once for a lost connection,
    // otherwise raises the error number.
    void Failed(unsigned uCode, int iTry);
    [[noreturn]] void Fail();

    CSqlTarget m_target;     // server and database (no table)
    MYSQL* m_pMysql = nullptr;
    unsigned m_uGeneration = 0;  // fork generation of the process that made the connection
    bool m_bTxn = false;
    unsigned long long m_nTxn = 0;
    unsigned m_nHolders = 0;
    unsigned long long m_nChanges = 0;
};

// What one channel holds in its program's transaction: the record it read
// under a row lock, held until the channel lets go (the transaction ends
// when no channel of the program holds anything) or a commit ends it all.
class CSqlHold {
public:
    bool Holds(CSqlLink const& link) const { return m_bHeld && m_nTxn != 0 && link.Txn() == m_nTxn; }
    // The record just locked in the open transaction is held.
    void Take(CSqlLink& link) {
        m_bHeld = true;
        m_nTxn = link.Txn();
        link.Hold();
    }
    void LetGo(CSqlLink& link) {
        bool bHolds = Holds(link);
        m_bHeld = false;
        if (bHolds) link.LetGo();
    }
    // LetGo for a channel about to lock its next record: the transaction is
    // open afterwards (COMMIT AND CHAIN when this was the last holder, one
    // round trip where COMMIT and START TRANSACTION took two).
    void LetGoAndBegin(CSqlLink& link) {
        bool bHolds = Holds(link);
        m_bHeld = false;
        if (bHolds)
            link.Pass();
        else
            link.Begin();
    }
    // The transaction ended otherwise (a commit): nothing is held.
    void Forget() { m_bHeld = false; }

private:
    bool m_bHeld = false;
    unsigned long long m_nTxn = 0;
};

// The password of user@host:port from the credentials file ("" when the
// file or the line is missing); raises 13 when the file is open to others,
// 1009 for a line too long.
std::string t_SqlPassword(CSqlTarget const& target);

}  // namespace morka
