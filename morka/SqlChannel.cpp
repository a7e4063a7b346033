// SqlChannel: the record operations of one channel on a server table
// (morka/SqlChannel.h). Every operation runs inside CSqlLink::Run, so a lost
// connection is reconnected once and the operation starts again from its
// beginning (a record held before is no longer held then).
#include "SqlChannel.h"

#include <morka/FileMngr.h>
#include <morka/Store.h>
#include <morka/System.h>

#include <cstring>

namespace morka {

namespace {

constexpr std::size_t PAGE_ROWS = 100;

}  // namespace

// The destructor closes the channel, so a record it still holds is let go of when the channel
// object goes away.
CSqlChannel::~CSqlChannel() { Close(); }

CSqlLink& CSqlChannel::Link() const {
    if (!m_pLink) throw static_cast<int>(MORKA_ENOTOPEN);
    return *m_pLink;
}

// Close runs first, so reopening a channel lets go of the old table's hold; the position starts
// before the first key, and no page is kept from the previous table.
void CSqlChannel::Open(char const* pszPath, bool bWrite) {
    Close();
    CStoreHeader header;
    m_pLink = &t_SqlOpenTable(pszPath, header, m_sTable);
    m_header = header;
    m_bWrite = bWrite;
    m_hold.Forget();
    m_ePos = CPos::Start;
    m_sPos.clear();
    m_aPage.clear();
}

// Unlock runs under Run and may raise; the int is swallowed so that Close, and with it the
// destructor, always drops the link.
void CSqlChannel::Close() {
    if (!m_pLink) return;
    try {
        Unlock();
    } catch (int) {
        // The connection is gone: so is the transaction and its locks.
    }
    m_pLink = nullptr;
}

bool CSqlChannel::Holds() const { return m_hold.Holds(*m_pLink); }

void CSqlChannel::TakeHold(std::string_view sKey) {
    m_hold.Take(*m_pLink);
    m_sHeld.assign(sKey);
}

void CSqlChannel::LetGo() { m_hold.LetGo(*m_pLink); }

void CSqlChannel::LetGoAndBegin() { m_hold.LetGoAndBegin(*m_pLink); }

void CSqlChannel::Unlock() {
    Link().Run([&] {
        LetGo();
        return true;
    });
}

// A record-number file has a BIGINT key and gets the decimal record number; any other file gets
// the key bytes as a hexadecimal literal.
void CSqlChannel::AppendKey(std::string& sSql, std::string_view sKey) const {
    if (m_header.eOrg == ORG_DIRECT)
        sSql += std::to_string(t_KeyRecno(sKey));
    else
        t_SqlHex(sSql, sKey);
}

// KeyOf turns a key column back into a logical key, the inverse of AppendKey; "4294967296" parses
// past the 32-bit limit and raises MORKA_ECORRRECORD at the check after the loop.
std::string CSqlChannel::KeyOf(std::string_view sField) const {
    if (m_header.eOrg != ORG_DIRECT) return std::string(sField);
    unsigned long long n = 0;
    for (char c : sField) {
        if (c < '0' || c > '9' || n > 0xFFFFFFFFULL) throw static_cast<int>(MORKA_ECORRRECORD);
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > 0xFFFFFFFFULL) throw static_cast<int>(MORKA_ECORRRECORD);
    return t_RecnoKey(static_cast<uint32_t>(n));
}

bool CSqlChannel::ReadKey(std::string_view sKey, std::string& sRecord) {
    CSqlLink& link = Link();
    return link.Run([&] {
        m_aPage.clear();
        // When the channel already holds this very key, the transaction and its lock are kept as
        // they are, and no new one begins.
        bool bSame = Holds() && m_sHeld == sKey;
        if (m_bWrite && !bSame) LetGoAndBegin();
        else if (!bSame) LetGo();
        m_sSql = "SELECT r FROM " + m_sTable + " WHERE k = ";
        AppendKey(m_sSql, sKey);
        if (m_bWrite) {
            link.Begin();
            m_sSql += " FOR UPDATE NOWAIT";
        } else {
            // A plain read would pass a record another program holds.
            m_sSql += " LOCK IN SHARE MODE NOWAIT";
        }
        CSqlResult result;
        if (!link.TryQuery(m_sSql, result)) {
            // A false result means the row is held by another program (NOWAIT); the transaction
            // just begun is ended unless this channel still holds a record.
            if (m_bWrite && !Holds()) link.EndIfIdle();
            return false;
        }
        // The position moves to sKey even when no row comes back, so a following ReadNext
        // continues after the key asked for.
        m_ePos = CPos::At;
        m_sPos.assign(sKey);
        CSqlRow row;
        // When the key was already held but is now missing, that hold is let go of; otherwise a
        // writer's fresh transaction is ended.
        if (!result.Next(row)) {
            if (bSame) LetGo();
            else if (m_bWrite) link.EndIfIdle();
            throw static_cast<int>(MORKA_ENOTFOUND);
        }
        sRecord.assign(row.aFields[0]);
        if (m_bWrite && !bSame) TakeHold(sKey);
        return true;
    });
}

// The caller has already let go of or begun the transaction; Fetch only builds the key-ordered
// query and fills the page.
bool CSqlChannel::Fetch(bool bForward, bool bLock, bool bFromEdge) {
    CSqlLink& link = Link();
    m_sSql = "SELECT k, r FROM " + m_sTable;
    if (m_ePos == CPos::At && !bFromEdge) {
        m_sSql += bForward ? " WHERE k > " : " WHERE k < ";
        AppendKey(m_sSql, m_sPos);
    }
    m_sSql += bForward ? " ORDER BY k" : " ORDER BY k DESC";
    // A locking read takes a single row, since each record a writer reads needs its own row lock;
    // an input channel reads PAGE_ROWS rows at once.
    m_sSql += bLock ? " LIMIT 1 FOR UPDATE NOWAIT" : " LIMIT " + std::to_string(PAGE_ROWS);
    if (bLock) link.Begin();
    CSqlResult result;
    if (!link.TryQuery(m_sSql, result)) {
        if (bLock) link.EndIfIdle();
        return false;
    }
    m_aPage.clear();
    m_iPage = 0;
    m_bPageForward = bForward;
    // The change count of the link is saved so that Step reuses the page only while no write of
    // this program has happened since.
    m_nPageChanges = link.Changes();
    CSqlRow row;
    while (result.Next(row)) m_aPage.emplace_back(KeyOf(row.aFields[0]), std::string(row.aFields[1]));
    return true;
}

bool CSqlChannel::Step(CStep eStep, std::string& sKey, std::string& sRecord) {
    CSqlLink& link = Link();
    return link.Run([&] {
        bool bForward = eStep == CStep::Next || eStep == CStep::First;
        bool bFromEdge = eStep == CStep::First || eStep == CStep::Last;
        // ReadNext after the end (or ReadPrev before the start) raises MORKA_EEOF at once, without
        // a query.
        bool bAtEnd = !bFromEdge && (bForward ? m_ePos == CPos::End : m_ePos == CPos::Start);
        if (m_bWrite && !bAtEnd) LetGoAndBegin();
        else LetGo();
        if (!bAtEnd) {
            // A page is reused only by an input channel moving in the same direction with entries
            // left and an unchanged table.
            bool bPaged = !m_bWrite && !bFromEdge && m_iPage < m_aPage.size() && m_bPageForward == bForward &&
                          m_nPageChanges == link.Changes();
            if (!bPaged && !Fetch(bForward, m_bWrite, bFromEdge)) return false;
        }
        if (bAtEnd || m_iPage >= m_aPage.size()) {
            m_aPage.clear();
            if (m_bWrite) link.EndIfIdle();
            m_ePos = bForward ? CPos::End : CPos::Start;
            throw static_cast<int>(MORKA_EEOF);
        }
        auto& entry = m_aPage[m_iPage++];
        m_ePos = CPos::At;
        m_sPos = entry.first;
        sKey = entry.first;
        // Swapping the record out is allowed because m_iPage has already moved past this entry.
        sRecord.swap(entry.second);
        if (m_bWrite) {
            TakeHold(sKey);
            // A writer's page is cleared so that the next step fetches again, under a new lock.
            m_aPage.clear();
        }
        return true;
    });
}

bool CSqlChannel::Change(std::string_view sKey, std::string const& sSql, bool bMustExist) {
    CSqlLink& link = Link();
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    return link.Run([&] {
        if (!(Holds() && m_sHeld == sKey)) LetGo();
        unsigned long long nRows = 0;
        if (!link.TryExec(sSql, &nRows)) {
            if (!Holds()) link.EndIfIdle();
            return false;
        }
        link.Changed();
        // The commit below releases every lock of the connection, so this channel's hold is
        // forgotten first.
        m_hold.Forget();
        // The change is durable once committed; so it ends the program's
        // transaction whoever holds what in it.
        link.Commit();
        // The check comes after the commit: a Delete of a missing key raises MORKA_ENOTFOUND, but
        // the transaction has already ended.
        if (bMustExist && nRows == 0) throw static_cast<int>(MORKA_ENOTFOUND);
        return true;
    });
}

bool CSqlChannel::Write(std::string_view sKey, void const* pData, std::size_t nLen) {
    std::string sSql = "INSERT INTO " + m_sTable + " (k, r) VALUES (";
    AppendKey(sSql, sKey);
    sSql += ", ";
    t_SqlHex(sSql, std::string_view(static_cast<char const*>(pData), nLen));
    // Write is an upsert, so it either adds a record or replaces one; a missing key is never an
    // error.
    sSql += ") ON DUPLICATE KEY UPDATE r = VALUES(r)";
    return Change(sKey, sSql, false);
}

bool CSqlChannel::Delete(std::string_view sKey) {
    std::string sSql = "DELETE FROM " + m_sTable + " WHERE k = ";
    AppendKey(sSql, sKey);
    return Change(sKey, sSql, true);
}

// One statement for the whole batch (a multi-row upsert is atomic alone).
void CSqlChannel::Load(CRecordBatch const& aBatch) {
    CSqlLink& link = Link();
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    if (aBatch.empty()) return;
    // The statement is built outside Run, so a reconnect retries the same text.
    m_sSql = "INSERT INTO " + m_sTable + " (k, r) VALUES ";
    char const* pszOpen = "(";
    for (auto const& [sKey, sRecord] : aBatch) {
        m_sSql += pszOpen;
        pszOpen = ", (";
        AppendKey(m_sSql, sKey);
        m_sSql += ", ";
        t_SqlHex(m_sSql, sRecord);
        m_sSql += ')';
    }
    m_sSql += " ON DUPLICATE KEY UPDATE r = VALUES(r)";
    link.Run([&] {
        LetGo();
        // Any failure of the batch statement is reported as MORKA_ERECLOCKED.
        if (!link.TryExec(m_sSql)) throw static_cast<int>(MORKA_ERECLOCKED);
        link.Changed();
        link.Commit();
        return true;
    });
}

unsigned long long CSqlChannel::Count() {
    CSqlLink& link = Link();
    return link.Run([&] { return t_SqlCount(link, m_sTable); });
}

std::string CSqlChannel::Position() const { return t_PositionText(m_ePos, m_sPos); }

void CSqlChannel::SetPosition(std::string const& sPos) {
    m_aPage.clear();
    // The page is cleared so that the next read queries from the new key; "A6162" gives the key
    // "ab" at that position.
    m_ePos = t_PositionOf(sPos, m_sPos);
}

}  // namespace morka
