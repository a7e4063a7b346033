// IsamSqlChannel: the record operations of one channel on an ISAM table
// (morka/IsamSqlChannel.h). Every operation runs inside CSqlLink::Run, so a
// lost connection is reconnected once and the operation starts again from
// its beginning (a record held before is no longer held then). Keys and
// images go into statements as hexadecimal literals; column names come
// from a definition whose names were checked (t_SqlIsamName).
#include "IsamSqlChannel.h"
#include "SqlChannel.h"

#include <morka/FileMngr.h>
#include <morka/RecordChannel.h>
#include <morka/System.h>

#include <mysqld_error.h>

#include <cstring>

namespace morka {

namespace {

// Error numbers thrown here: a duplicate key, a bad definition row and a bad record row.
constexpr int ERR_DUP = 1057;
constexpr int ERR_DEF = 1058;
constexpr int ERR_RECORD = 1061;

// The smallest byte string after every string that begins with s; "" when
// there is none (s empty or all 0xFF bytes).
std::string s_After(std::string s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) == 0xFF) s.pop_back();
    // Trailing 0xFF bytes cannot be raised, so they are dropped first: 41 FF FF becomes 42, and
    // every string beginning 41 FF FF sorts below 42.
    if (!s.empty()) s.back() = static_cast<char>(static_cast<unsigned char>(s.back()) + 1);
    return s;
}

// A record id from the server (a decimal number of a record, never the
// definition row).
uint64_t s_Id(std::string_view s) {
    // At most 18 digits, so the value cannot overflow uint64_t; a sign, such as in the definition
    // row's -1, is rejected as a non-digit.
    if (s.empty() || s.size() > 18) throw ERR_RECORD;
    uint64_t u = 0;
    for (char c : s) {
        if (c < '0' || c > '9') throw ERR_RECORD;
        u = u * 10 + static_cast<unsigned>(c - '0');
    }
    // Id 0 is refused because m_uCurrent == 0 means no current record to Update and Delete.
    if (u == 0) throw ERR_RECORD;
    return u;
}

}  // namespace

CIsamSqlChannel::~CIsamSqlChannel() { Close(); }

CSqlLink& CIsamSqlChannel::Link() const {
    if (!m_pLink) throw static_cast<int>(MORKA_ENOTOPEN);
    return *m_pLink;
}

// All per-table state is reset before the definition is read. On any failure m_pLink is cleared,
// so the channel counts as closed.
void CIsamSqlChannel::Open(char const* pszPath, bool bWrite) {
    Close();
    CStoreHeader header;
    CSqlLink& link = t_SqlOpenTable(pszPath, header, m_sTable);
    // m_pLink is not yet set here, so the channel stays closed.
    if (header.eOrg != ORG_ISAM) {
        m_sTable.clear();
        throw static_cast<int>(MORKA_EBADORG);
    }
    m_pLink = &link;
    m_nRecordSize = header.nRecordSize;
    m_bWrite = bWrite;
    m_hold.Forget();
    m_sDefText.clear();
    m_def = CIsamDef();
    m_iIndex = -1;
    m_aPos.clear();
    m_uCurrent = 0;
    try {
        std::string sText;
        // Read without a lock; Run may reconnect and run the lambda again.
        link.Run([&] { return ReadDef(sText, false); });
        Load(sText);
    } catch (...) {
        m_pLink = nullptr;
        throw;
    }
}

// Only an int error from Unlock is swallowed; any other exception leaves m_pLink set.
void CIsamSqlChannel::Close() {
    if (!m_pLink) return;
    try {
        Unlock();
    } catch (int) {
        // The connection is gone: so is the transaction and its locks.
    }
    m_pLink = nullptr;
}

bool CIsamSqlChannel::ReadDef(std::string& sText, bool bLock, bool bExclusive) {
    // The definition is kept in column r of the row with id -1.
    m_sSql = "SELECT r FROM " + m_sTable + " WHERE id = -1";
    // NOWAIT makes a row locked elsewhere a failure instead of a wait. When TryQuery fails,
    // ReadDef returns false and the caller gives the operation up.
    if (bLock) m_sSql += bExclusive ? " FOR UPDATE NOWAIT" : " LOCK IN SHARE MODE NOWAIT";
    CSqlResult result;
    if (!Link().TryQuery(m_sSql, result)) return false;
    CSqlRow row;
    // A missing row or column counts as a bad definition.
    if (!result.Next(row) || row.aFields.empty()) throw ERR_DEF;
    sText.assign(row.aFields[0]);
    return true;
}

// The text is parsed against the table's record size, and every index column name must pass
// t_SqlIsamName before the definition is taken.
void CIsamSqlChannel::Load(std::string const& sText) {
    CIsamDef def = Parse(sText, m_nRecordSize);
    for (CIsamIndex const& ix : def.aIndexes)
        if (!t_SqlIsamName(ix.sDb)) throw ERR_DEF;
    Take(sText, std::move(def));
}

// Reloads only when the server's text differs from m_sDefText, so an unchanged definition is not
// parsed again.
CIsamDef const& CIsamSqlChannel::Def() {
    Link().Run([&] {
        std::string sText;
        ReadDef(sText, false);
        if (sText != m_sDefText) Load(sText);
        return true;
    });
    return m_def;
}

// Returns the loaded definition without asking the server; Link() still throws when the channel is
// closed.
CIsamDef const& CIsamSqlChannel::Held() {
    Link();
    return m_def;
}

// Reads the definition under a shared lock inside the caller's transaction, so it cannot change
// before that transaction ends. When bChanged is set the new definition is already loaded and the
// caller starts again.
bool CIsamSqlChannel::SameDef(bool& bChanged) {
    std::string sText;
    if (!ReadDef(sText, true)) return false;
    bChanged = sText != m_sDefText;
    if (bChanged) Load(sText);
    return true;
}

// Releases the record lock the channel holds, if any.
void CIsamSqlChannel::Unlock() {
    Link().Run([&] {
        m_hold.LetGo(*m_pLink);
        return true;
    });
}

// A query naming an index column that no longer exists fails with ER_BAD_FIELD_ERROR. The first
// such failure reloads the definition and tries again; iTry > 0 lets a second one through, so
// there is at most one reload.
template <class TRead>
bool CIsamSqlChannel::Reading(TRead&& fnRead) {
    for (int iTry = 0;; ++iTry) {
        bool bStale = false;
        bool bDone = Link().Run([&] {
            try {
                return fnRead();
            } catch (CSqlError const& e) {
                if (e.uCode != ER_BAD_FIELD_ERROR || iTry > 0) throw;
                bStale = true;
                return false;
            }
        });
        if (!bStale) return bDone;
        // Another program deleted an index: its column is gone.
        Def();
    }
}

// Runs the search in m_sSql. A reader takes the first row as is. A writer locks that row by id
// with NOWAIT and checks that its key still matches: a busy row gives Held, and a changed or
// missing row searches again. On success the current index's position and m_uCurrent move to the
// row.
CIsamSqlChannel::CGot CIsamSqlChannel::Fetch(std::string const& sCol, unsigned char* pImage) {
    CSqlLink& link = *m_pLink;
    std::string const sSearch = m_sSql;
    for (;;) {
        CSqlResult result = link.Query(sSearch);
        CSqlRow row;
        if (!result.Next(row)) return CGot::None;
        // Each search selects id, r and the key column, in that order.
        if (row.aFields.size() != 3) throw ERR_RECORD;
        uint64_t uId = s_Id(row.aFields[0]);
        CSqlResult locked;
        if (m_bWrite) {
            // The row lock is taken by the primary key alone: a locking
            // search would lock (and wait for) every row it passes.
            std::string sKey(row.aFields[2]);
            link.Begin();
            if (!link.TryQuery("SELECT id, r, " + sCol + " FROM " + m_sTable + " WHERE id = " + std::to_string(uId) +
                                   " FOR UPDATE NOWAIT",
                               locked)) {
                link.EndIfIdle();
                return CGot::Held;
            }
            if (!locked.Next(row) || row.aFields.size() != 3 || row.aFields[2] != sKey) {
                // Changed or deleted since the search: search again.
                link.EndIfIdle();
                continue;
            }
            // Records that the link now holds this row lock, so that later LetGo calls release it.
            m_hold.Take(link);
        }
        CPos& pos = m_aPos[IndexAt()];
        pos.ePos = CPosKind::At;
        pos.sKey.assign(row.aFields[2]);
        pos.uId = uId;
        // The image must match the record size before it is copied into pImage.
        if (row.aFields[1].size() != static_cast<std::size_t>(m_def.nRecordSize)) throw ERR_RECORD;
        std::memcpy(pImage, row.aFields[1].data(), row.aFields[1].size());
        m_uCurrent = uId;
        return CGot::Found;
    }
}

// Each index keeps its own position: At a key and id, before the Start or after the End. Next
// after End or Prev at Start throws EEOF with no query.
bool CIsamSqlChannel::Step(CStep eStep, unsigned char* pImage) {
    return Reading([&] {
        CSqlLink& link = *m_pLink;
        m_hold.LetGo(link);
        std::size_t iIx = IndexAt();
        CIsamIndex const& ix = m_def.aIndexes[iIx];
        CPos& pos = m_aPos[iIx];
        bool bForward = eStep == CStep::First || eStep == CStep::Next;
        // Next from Start behaves as First and Prev from End as Last.
        bool bFromEdge = eStep == CStep::First || eStep == CStep::Last ||
                         (eStep == CStep::Next && pos.ePos == CPosKind::Start) ||
                         (eStep == CStep::Prev && pos.ePos == CPosKind::End);
        bool bPast = !bFromEdge && pos.ePos != CPosKind::At;
        if (!bPast) {
            std::string const& sCol = ix.sDb;
            m_sSql = "SELECT id, r, " + sCol + " FROM " + m_sTable + " WHERE " + sCol + " IS NOT NULL";
            if (!bFromEdge) {
                char const* pszBeyond = bForward ? " > " : " < ";
                if (ix.bDups) {
                    // After (before) the entry (key, id): a later key, or
                    // the same key and a later id.
                    m_sSql += " AND " + sCol + (bForward ? " >= " : " <= ");
                    t_SqlHex(m_sSql, pos.sKey);
                    m_sSql += " AND (" + sCol + pszBeyond;
                    t_SqlHex(m_sSql, pos.sKey);
                    m_sSql += std::string(" OR id") + pszBeyond + std::to_string(pos.uId) + ")";
                } else {
                    m_sSql += " AND " + sCol + pszBeyond;
                    t_SqlHex(m_sSql, pos.sKey);
                }
            }
            // id breaks ties between equal keys, so the order is total and Next never skips or
            // repeats an entry.
            m_sSql += " ORDER BY " + sCol + (bForward ? ", id" : " DESC, id DESC") + " LIMIT 1";
            CGot eGot = Fetch(sCol, pImage);
            if (eGot != CGot::None) return eGot == CGot::Found;
        }
        // Nothing further: the position moves past that end, so Prev after a failed Next starts
        // again from the last entry.
        pos.ePos = bForward ? CPosKind::End : CPosKind::Start;
        throw static_cast<int>(MORKA_EEOF);
    });
}

// Builds one range query: keys from sLow up to s_After(sLow), with no upper bound when s_After is
// empty, and a SUBSTRING test for each later part. On a miss the position is set at sLow with id
// 0, below every real id.
bool CIsamSqlChannel::Find(CIsamKey const& key, unsigned char* pImage) {
    return Reading([&] {
        CSqlLink& link = *m_pLink;
        m_hold.LetGo(link);
        std::size_t iIx = IndexAt();
        CIsamIndex const& ix = m_def.aIndexes[iIx];
        CIsamSearch search = t_IsamSearch(m_def, ix, key);
        std::string const& sCol = ix.sDb;
        // The entries that begin with the low bytes form one range of the
        // index; the later parts are tested at their places inside it.
        m_sSql = "SELECT id, r, " + sCol + " FROM " + m_sTable + " WHERE " + sCol + " >= ";
        t_SqlHex(m_sSql, search.sLow);
        std::string sAfter = s_After(search.sLow);
        if (!sAfter.empty()) {
            m_sSql += " AND " + sCol + " < ";
            t_SqlHex(m_sSql, sAfter);
        }
        for (CIsamSearch::CAt const& at : search.aLater) {
            // SQL SUBSTRING counts from 1, so offset 0 becomes position 1.
            m_sSql += " AND SUBSTRING(" + sCol + ", " + std::to_string(at.nOffset + 1) + ", " +
                      std::to_string(at.sBytes.size()) + ") = ";
            t_SqlHex(m_sSql, at.sBytes);
        }
        m_sSql += " ORDER BY " + sCol + ", id LIMIT 1";
        CGot eGot = Fetch(sCol, pImage);
        if (eGot != CGot::None) return eGot == CGot::Found;
        // Where the key would be, so that NEXT gives the first entry after it.
        CPos& pos = m_aPos[iIx];
        pos.ePos = CPosKind::At;
        pos.sKey.swap(search.sLow);
        pos.uId = 0;
        throw static_cast<int>(MORKA_ENOTFOUND);
    });
}

// Writes "r = image" and one "column = key" per index, and returns the keys in index order so
// Update can move positions.
void CIsamSqlChannel::AppendRow(std::string& sSql, unsigned char const* pImage, std::vector<std::string>& aKeys) const {
    sSql += "r = ";
    t_SqlHex(sSql, std::string_view(reinterpret_cast<char const*>(pImage), static_cast<std::size_t>(m_def.nRecordSize)));
    aKeys.clear();
    for (CIsamIndex const& ix : m_def.aIndexes) {
        aKeys.push_back(t_IsamIndexKey(m_def, ix, pImage));
        sSql += ", " + ix.sDb + " = ";
        t_SqlHex(sSql, aKeys.back());
    }
}

// Each try runs in a transaction that first takes the shared lock on the definition, so the keys
// are built from the definition the server has.
bool CIsamSqlChannel::Insert(unsigned char const* pImage) {
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    CSqlLink& link = Link();
    return link.Run([&] {
        m_hold.LetGo(link);
        for (;;) {
            link.Begin();
            bool bChanged = false;
            if (!SameDef(bChanged)) {
                link.EndIfIdle();
                return false;
            }
            // The definition was reloaded by SameDef; starting again rebuilds the keys from it.
            if (bChanged) continue;
            std::vector<std::string> aKeys;
            m_sSql = "INSERT INTO " + m_sTable + " SET ";
            AppendRow(m_sSql, pImage, aKeys);
            try {
                if (!link.TryExec(m_sSql)) {
                    link.EndIfIdle();
                    return false;
                }
            } catch (CSqlError const& e) {
                // The transaction is committed to end it before the duplicate is reported.
                if (e.uCode != ER_DUP_ENTRY) throw;
                link.Commit();
                throw ERR_DUP;
            }
            // The new row's id becomes the current record.
            m_uCurrent = link.InsertId();
            link.Changed();
            link.Commit();
            return true;
        }
    });
}

// Needs a current record. A failed lock keeps the transaction open while the channel holds the
// record's row lock; otherwise it is ended.
bool CIsamSqlChannel::Update(unsigned char const* pImage) {
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    if (m_uCurrent == 0) throw ERR_RECORD;
    CSqlLink& link = Link();
    return link.Run([&] {
        for (;;) {
            link.Begin();
            bool bChanged = false;
            if (!SameDef(bChanged)) {
                if (!m_hold.Holds(link)) link.EndIfIdle();
                return false;
            }
            if (bChanged) continue;
            std::vector<std::string> aKeys;
            m_sSql = "UPDATE " + m_sTable + " SET ";
            AppendRow(m_sSql, pImage, aKeys);
            std::string sWhere = " WHERE id = " + std::to_string(m_uCurrent);
            m_sSql += sWhere;
            unsigned long long nRows = 0;
            try {
                if (!link.TryExec(m_sSql, &nRows)) {
                    if (!m_hold.Holds(link)) link.EndIfIdle();
                    return false;
                }
            } catch (CSqlError const& e) {
                if (e.uCode != ER_DUP_ENTRY) throw;
                m_hold.Forget();
                link.Commit();
                throw ERR_DUP;
            }
            // No row changed: the record is gone, or it was the same.
            bool bGone = false;
            if (nRows == 0) {
                CSqlRow row;
                bGone = !link.Query("SELECT id FROM " + m_sTable + sWhere).Next(row);
            }
            // The commit ends the row lock, so the hold is forgotten first.
            m_hold.Forget();
            link.Changed();
            link.Commit();
            if (bGone) throw static_cast<int>(MORKA_ENOTFOUND);
            // A position on the record follows it to its new entry.
            for (std::size_t i = 0; i < m_aPos.size() && i < aKeys.size(); ++i)
                if (m_aPos[i].ePos == CPosKind::At && m_aPos[i].uId == m_uCurrent) m_aPos[i].sKey = aKeys[i];
            return true;
        }
    });
}

// Deletes the current record by id without checking the definition. A missing row is reported
// after the commit, and m_uCurrent is cleared only when a row was deleted.
bool CIsamSqlChannel::Delete() {
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    if (m_uCurrent == 0) throw ERR_RECORD;
    CSqlLink& link = Link();
    return link.Run([&] {
        unsigned long long nRows = 0;
        if (!link.TryExec("DELETE FROM " + m_sTable + " WHERE id = " + std::to_string(m_uCurrent), &nRows)) {
            if (!m_hold.Holds(link)) link.EndIfIdle();
            return false;
        }
        m_hold.Forget();
        link.Changed();
        link.Commit();
        if (nRows == 0) throw static_cast<int>(MORKA_ENOTFOUND);
        m_uCurrent = 0;
        return true;
    });
}

}  // namespace morka
