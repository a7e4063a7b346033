// SqlLink: server paths, the credentials file and the connections of the
// server engine (morka/SqlLink.h). Names are checked here once, so that the
// SQL built elsewhere only ever quotes names made of safe characters; keys
// and records go into statements as hexadecimal literals.
#include "SqlLink.h"

#include <morka/System.h>

#include <mysql.h>
#include <errmsg.h>
#include <mysqld_error.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morka {

namespace {

// Its length without the terminator, sizeof SCHEME - 1, is the number of bytes skipped before the
// user name.
constexpr char SCHEME[] = "mariadb://";
constexpr std::size_t MAX_NAME = 64;       // the server's limit for database and table names
constexpr std::size_t MAX_HOST = 255;
constexpr std::size_t MAX_LINE = 4096;     // of the credentials file
constexpr unsigned CONNECT_SECONDS = 10;

// Letters, digits, '_' and '$' are allowed in every name; table names also allow '.', '-' and '/',
// so a path like "cust.dat" or "a/b" can be a table.
bool s_NameChar(char c, bool bTable) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$') return true;
    return bTable && (c == '.' || c == '-' || c == '/');
}

// An empty name and a name over MAX_NAME bytes are both refused.
bool s_Name(std::string_view s, bool bTable) {
    if (s.empty() || s.size() > MAX_NAME) return false;
    for (char c : s)
        if (!s_NameChar(c, bTable)) return false;
    return true;
}

// Host names take the base characters plus '.' and '-', so dotted names and IPv4 addresses pass,
// but a ':' (IPv6) does not.
bool s_HostOk(std::string_view s) {
    if (s.empty() || s.size() > MAX_HOST) return false;
    for (char c : s)
        if (!s_NameChar(c, false) && c != '.' && c != '-') return false;
    return true;
}

// Server error numbers that mean the connection is gone.
bool s_Lost(unsigned uCode) {
    switch (uCode) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
    case ER_SERVER_SHUTDOWN:
        return true;
    default:
        return false;
    }
}

bool s_Conflict(unsigned uCode) { return uCode == ER_LOCK_WAIT_TIMEOUT || uCode == ER_LOCK_DEADLOCK; }

struct CErrorMap {
    unsigned uCode;
    int iError;
};
// Codes not listed here become EIO in s_ErrorOf.
constexpr CErrorMap s_aErrors[] = {
    {ER_NO_SUCH_TABLE, ENOENT},          {ER_BAD_DB_ERROR, ENOENT},
    {ER_TABLE_EXISTS_ERROR, EEXIST},     {ER_DBACCESS_DENIED_ERROR, EACCES},
    {ER_ACCESS_DENIED_ERROR, EACCES},    {ER_TABLEACCESS_DENIED_ERROR, EACCES},
    {ER_SPECIFIC_ACCESS_DENIED_ERROR, EACCES},
    {ER_LOCK_WAIT_TIMEOUT, MORKA_ERECLOCKED}, {ER_LOCK_DEADLOCK, MORKA_ERECLOCKED},
    {ER_NET_PACKET_TOO_LARGE, MORKA_EBUFFER}, {ER_RECORD_FILE_FULL, ENOSPC},
};

// Lost-connection codes are checked before the table, so any of them yields MORKA_ENODEVICE.
int s_ErrorOf(unsigned uCode) {
    if (s_Lost(uCode)) return MORKA_ENODEVICE;
    for (CErrorMap const& e : s_aErrors)
        if (e.uCode == uCode) return e.iError;
    return EIO;
}

// The links of this program, never freed (nor their list, so that they stay
// reachable to the very end): the sockets close when it ends.
std::vector<CSqlLink*>& s_Links() {
    // Allocated once and never deleted, so no static destructor runs at exit.
    static auto* s_pLinks = new std::vector<CSqlLink*>;
    return *s_pLinks;
}

// Counts fork() children, so that a link knows its connection is the
// parent's without asking the system for the process id at every statement
// (a system call costs as much as a good part of a statement's own work).
unsigned s_uForkGeneration = 0;

// Registered as the pthread_atfork child handler in Connect, so each fork() bumps the generation
// in the child only.
void s_ForkChild() { ++s_uForkGeneration; }

std::string s_CredentialsPath() {
    // A non-empty b_dbcredentials wins; with HOME unset the path falls back to
    // "/.velbra-credentials".
    if (char const* psz = std::getenv("b_dbcredentials"); psz && *psz) return psz;
    char const* pszHome = std::getenv("HOME");
    return std::string(pszHome ? pszHome : "") + "/.velbra-credentials";
}

}  // namespace

bool t_IsServerPath(char const* pszPath) {
    return pszPath && std::strncmp(pszPath, SCHEME, sizeof SCHEME - 1) == 0;
}

int t_SqlParsePath(char const* pszPath, CSqlTarget& target) {
    if (!t_IsServerPath(pszPath)) return MORKA_EBADNAME;
    std::string_view s(pszPath + sizeof SCHEME - 1);
    std::size_t iAt = s.find('@');
    std::size_t iSlash = s.find('/');
    // The '@' must come before the first '/', so the user part holds no slash.
    if (iAt == std::string_view::npos || iSlash == std::string_view::npos || iAt > iSlash) return MORKA_EBADNAME;
    CSqlTarget t;
    t.sUser = s.substr(0, iAt);
    std::string_view sServer = s.substr(iAt + 1, iSlash - iAt - 1);
    std::size_t iColon = sServer.find(':');
    if (iColon != std::string_view::npos) {
        std::string_view sPort = sServer.substr(iColon + 1);
        // At most five digits, so n cannot overflow; 0 and values above 65535 are then refused.
        if (sPort.empty() || sPort.size() > 5) return MORKA_EBADNAME;
        unsigned n = 0;
        for (char c : sPort) {
            if (c < '0' || c > '9') return MORKA_EBADNAME;
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        if (n == 0 || n > 65535) return MORKA_EBADNAME;
        t.nPort = n;
        sServer = sServer.substr(0, iColon);
    }
    t.sHost = sServer;
    std::string_view sRest = s.substr(iSlash + 1);
    std::size_t iTable = sRest.find('/');
    if (iTable == std::string_view::npos) return MORKA_EBADNAME;
    t.sDb = sRest.substr(0, iTable);
    // The table is everything after the database's slash, so further slashes stay in the table
    // name, which s_Name accepts.
    t.sTable = sRest.substr(iTable + 1);
    bool bUserOk = !t.sUser.empty() && t.sUser.size() <= 80;
    for (char c : t.sUser) bUserOk = bUserOk && (s_NameChar(c, false) || c == '.' || c == '-');
    if (!bUserOk || !s_HostOk(t.sHost) || !s_Name(t.sDb, false) || !s_Name(t.sTable, true)) return MORKA_EBADNAME;
    // target is written only when every part passed its check.
    target = std::move(t);
    return 0;
}

std::string t_SqlPath(CSqlTarget const& target) {
    return SCHEME + target.sUser + "@" + target.sHost + ":" + std::to_string(target.nPort) + "/" + target.sDb + "/" +
           target.sTable;
}

bool t_SqlSameServer(CSqlTarget const& a, CSqlTarget const& b) {
    return a.sUser == b.sUser && a.sHost == b.sHost && a.nPort == b.nPort;
}

std::string t_SqlTableName(CSqlTarget const& target) { return "`" + target.sDb + "`.`" + target.sTable + "`"; }

void t_SqlHex(std::string& sSql, std::string_view sBytes) {
    static char const s_szHex[] = "0123456789ABCDEF";
    std::size_t n = sSql.size();
    // Room for X, two quotes and two hex digits per byte: the byte 0x1F appends "X'1F'", 3 + 2 = 5
    // characters.
    sSql.resize(n + 3 + 2 * sBytes.size());
    char* p = sSql.data() + n;
    *p++ = 'X';
    *p++ = '\'';
    for (unsigned char c : sBytes) {
        *p++ = s_szHex[c >> 4];
        *p++ = s_szHex[c & 15];
    }
    *p = '\'';
}

std::string t_SqlPassword(CSqlTarget const& target) {
    std::string sPath = s_CredentialsPath();
    // O_NOFOLLOW makes a symbolic link fail with ELOOP, which is reported as EACCES.
    int fd = ::open(sPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return std::string();
        throw errno == ELOOP ? EACCES : errno;
    }
    struct stat st;
    // The file must be regular, owned by the effective user and have no group or other permission
    // bits, else EACCES.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        ::close(fd);
        throw static_cast<int>(EACCES);
    }
    FILE* fp = ::fdopen(fd, "r");
    if (!fp) {
        ::close(fd);
        throw errno;
    }
    // From here fclose closes the descriptor on every return and throw.
    std::unique_ptr<FILE, int (*)(FILE*)> file(fp, std::fclose);
    std::string sWho = target.sUser + "@" + target.sHost;
    std::string sWhoPort = sWho + ":" + std::to_string(target.nPort);
    char szLine[MAX_LINE + 2];
    while (std::fgets(szLine, sizeof szLine, fp)) {
        std::size_t n = std::strlen(szLine);
        // n counts the line ending, so a line whose bytes with its newline exceed MAX_LINE raises
        // MORKA_EBADNAME.
        if (n > MAX_LINE) throw static_cast<int>(MORKA_EBADNAME);
        while (n > 0 && (szLine[n - 1] == '\n' || szLine[n - 1] == '\r')) szLine[--n] = 0;
        std::string_view sLine(szLine, n);
        if (sLine.empty() || sLine[0] == '#') continue;
        std::size_t iBlank = sLine.find_first_of(" \t");
        if (iBlank == std::string_view::npos) continue;
        std::string_view sName = sLine.substr(0, iBlank);
        // "user@host:port" matches always; a bare "user@host" only when the port is 3306. The
        // first matching line wins.
        if (sName != sWhoPort && !(sName == sWho && target.nPort == 3306)) continue;
        std::string_view sPassword = sLine.substr(iBlank + 1);
        while (!sPassword.empty() && (sPassword[0] == ' ' || sPassword[0] == '\t')) sPassword.remove_prefix(1);
        // Leading blanks are stripped but trailing blanks stay part of the password.
        return std::string(sPassword);
    }
    return std::string();
}

CSqlResult::~CSqlResult() {
    if (m_p) mysql_free_result(m_p);
}

CSqlResult& CSqlResult::operator=(CSqlResult&& o) noexcept {
    if (this != &o) {
        if (m_p) mysql_free_result(m_p);
        m_p = o.m_p;
        o.m_p = nullptr;
    }
    return *this;
}

bool CSqlResult::Next(CSqlRow& row) {
    if (!m_p) return false;
    MYSQL_ROW aRow = mysql_fetch_row(m_p);
    if (!aRow) return false;
    unsigned long* anLen = mysql_fetch_lengths(m_p);
    unsigned nFields = mysql_num_fields(m_p);
    row.aFields.resize(nFields);
    // The views point into the stored result, so they are valid only while this CSqlResult lives;
    // an SQL NULL becomes an empty field.
    for (unsigned i = 0; i < nFields; ++i) row.aFields[i] = std::string_view(aRow[i] ? aRow[i] : "", aRow[i] ? anLen[i] : 0);
    return true;
}

// The table is cleared because one link serves every table of the database.
CSqlLink::CSqlLink(CSqlTarget const& target) : m_target(target) { m_target.sTable.clear(); }

// Targets differing only in table share one link; a new server or database gets a new link added
// to the list.
CSqlLink& CSqlLink::Get(CSqlTarget const& target) {
    for (CSqlLink* p : s_Links())
        if (p->m_target.sUser == target.sUser && p->m_target.sHost == target.sHost && p->m_target.nPort == target.nPort &&
            p->m_target.sDb == target.sDb)
            return *p;
    auto* p = new CSqlLink(target);
    s_Links().push_back(p);
    return *p;
}

void CSqlLink::Ready() {
    // A handle from another fork generation was made by a parent process.
    if (m_pMysql && m_uGeneration != s_uForkGeneration) {
        // The parent's connection: close this process's copy of its socket
        // and leave the handle alone (a word on it would end the parent's
        // session); it stays listed, never used again.
        static auto* s_pParents = new std::vector<MYSQL*>;
        ::close(static_cast<int>(mysql_get_socket(m_pMysql)));
        s_pParents->push_back(m_pMysql);
        m_pMysql = nullptr;
        m_bTxn = false;
    }
    // Only connects here, so a link of the current generation with a handle is reused as it is.
    if (!m_pMysql) Connect();
}

void CSqlLink::Connect() {
    // The fork handler is registered once, at the first connect of the program.
    static bool const s_bAtFork = pthread_atfork(nullptr, nullptr, s_ForkChild) == 0;
    if (!s_bAtFork) throw static_cast<int>(ENOMEM);
    std::string sPassword = t_SqlPassword(m_target);
    MYSQL* p = mysql_init(nullptr);
    if (!p) throw static_cast<int>(ENOMEM);
    unsigned nTimeout = CONNECT_SECONDS;
    mysql_options(p, MYSQL_OPT_CONNECT_TIMEOUT, &nTimeout);
    // On failure the code is read before mysql_close frees the handle, and thrown as CSqlError so
    // Run decides whether to retry.
    if (!mysql_real_connect(p, m_target.sHost.c_str(), m_target.sUser.c_str(), sPassword.c_str(), m_target.sDb.c_str(),
                            m_target.nPort, nullptr, 0)) {
        unsigned uCode = mysql_errno(p);
        mysql_close(p);
        throw CSqlError{uCode};
    }
    ::fcntl(static_cast<int>(mysql_get_socket(p)), F_SETFD, FD_CLOEXEC);
    m_pMysql = p;
    m_uGeneration = s_uForkGeneration;
    m_bTxn = false;
    // A lock held by another session answers at once (the run-time waits).
    Exec("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
    Exec("SET SESSION innodb_lock_wait_timeout = 0");
}

void CSqlLink::Drop() {
    // Only a handle of this process's generation is closed; a parent's handle is just forgotten.
    if (m_pMysql && m_uGeneration == s_uForkGeneration) mysql_close(m_pMysql);
    m_pMysql = nullptr;
    m_bTxn = false;
    m_nHolders = 0;
}

// A lost connection on the first try drops the link and returns, so Run loops and Ready
// reconnects; on a later try, or for any other code, the mapped error number is thrown.
void CSqlLink::Failed(unsigned uCode, int iTry) {
    if (s_Lost(uCode)) {
        Drop();
        if (iTry == 0) return;
    }
    throw s_ErrorOf(uCode);
}

void CSqlLink::Fail() { throw CSqlError{mysql_errno(m_pMysql)}; }

unsigned long long CSqlLink::Exec(std::string const& sSql) {
    if (mysql_real_query(m_pMysql, sSql.data(), sSql.size()) != 0) Fail();
    // The result set, if any, is read and freed; no result with a non-zero field count means
    // reading it failed.
    if (MYSQL_RES* pRes = mysql_store_result(m_pMysql)) mysql_free_result(pRes);
    else if (mysql_field_count(m_pMysql) != 0) Fail();
    return mysql_affected_rows(m_pMysql);
}

// pRes is null for statements without a result, and Next then answers false at once.
CSqlResult CSqlLink::Query(std::string const& sSql) {
    if (mysql_real_query(m_pMysql, sSql.data(), sSql.size()) != 0) Fail();
    MYSQL_RES* pRes = mysql_store_result(m_pMysql);
    if (!pRes && mysql_field_count(m_pMysql) != 0) Fail();
    return CSqlResult(pRes);
}

bool CSqlLink::TryExec(std::string const& sSql, unsigned long long* pnRows) {
    try {
        unsigned long long n = Exec(sSql);
        if (pnRows) *pnRows = n;
        return true;
    } catch (CSqlError const& e) {
        if (!s_Conflict(e.uCode)) throw;
        // A deadlock has rolled the transaction back; a lock conflict only
        // the statement.
        if (e.uCode == ER_LOCK_DEADLOCK) m_bTxn = false;
        return false;
    }
}

bool CSqlLink::TryQuery(std::string const& sSql, CSqlResult& result) {
    try {
        result = Query(sSql);
        return true;
    } catch (CSqlError const& e) {
        if (!s_Conflict(e.uCode)) throw;
        if (e.uCode == ER_LOCK_DEADLOCK) m_bTxn = false;
        return false;
    }
}

unsigned long long CSqlLink::InsertId() const { return m_pMysql ? mysql_insert_id(m_pMysql) : 0; }

// Each new transaction gets a new number, so a CSqlHold from an earlier transaction no longer
// matches Txn().
void CSqlLink::Begin() {
    if (m_bTxn) return;
    Exec("START TRANSACTION");
    m_bTxn = true;
    m_nHolders = 0;
    ++m_nTxn;
}

void CSqlLink::Commit() {
    if (!m_bTxn) return;
    // The state is cleared before COMMIT runs, so a failing COMMIT still leaves the link with no
    // transaction open.
    m_bTxn = false;
    m_nHolders = 0;
    Exec("COMMIT");
}

void CSqlLink::LetGo() {
    // The count never goes below zero; at zero the open transaction is committed.
    if (m_nHolders > 0) --m_nHolders;
    EndIfIdle();
}

void CSqlLink::Pass() {
    if (!m_bTxn) return Begin();
    if (m_nHolders > 0) --m_nHolders;
    if (m_nHolders > 0) return;
    // Reached only when this was the last holder: one statement commits and opens the next
    // transaction, whose new number releases all earlier holds.
    Exec("COMMIT AND CHAIN");
    ++m_nTxn;
}

void CSqlLink::EndIfIdle() {
    if (m_nHolders == 0) Commit();
}

}  // namespace morka
