// IsamSqlIndex: adding and deleting indexes of an ISAM table at run time
// (morka/IsamSqlChannel.h). An add makes the index's column with ALTER
// TABLE (NOWAIT: a program that keeps the table busy makes the add answer
// "held", and the run-time waits), then in one transaction holds the
// definition row and every record, writes each record's key into the
// column in batches and records the index in the definition. When that
// fails (a record held, a key that occurs twice) the column is dropped
// again. A delete records the deletion in the definition first (from then
// on nobody uses the column) and then drops the column.
#include "IsamSqlChannel.h"

#include <morka/FileMngr.h>
#include <morka/System.h>

#include <mysqld_error.h>

#include <cstdlib>

namespace morka {

namespace {

constexpr int ERR_DUP = 1057;
constexpr int ERR_NOINDEX = 1059;
constexpr int ERR_RECORD = 1061;
constexpr std::size_t FILL_ROWS = 500;   // records read and written per statement

}  // namespace

void CIsamSqlChannel::PutDef(CIsamDef const& def) {
    m_sSql = "UPDATE " + m_sTable + " SET r = ";
    t_SqlHex(m_sSql, t_IsamFormatDef(def));
    m_sSql += " WHERE id = -1";
    Link().Exec(m_sSql);
}

bool CIsamSqlChannel::DropColumns(std::vector<std::string> const& aColumns) {
    std::string sSql = "ALTER TABLE " + m_sTable + " NOWAIT";
    for (std::size_t i = 0; i < aColumns.size(); ++i)
        sSql += (i ? ", " : " ") + ("DROP INDEX IF EXISTS " + aColumns[i] + ", DROP COLUMN IF EXISTS " + aColumns[i]);
    return Link().TryExec(sSql);
}

bool CIsamSqlChannel::Fill(CIsamDef const& def, std::size_t iFirst, std::string const& sOld) {
    CSqlLink& link = Link();
    link.Begin();
    std::string sNow;
    if (!ReadDef(sNow, true, true) || sNow != sOld) return false;
    unsigned long long uLast = 0;
    std::string sSql, sIds;
    for (;;) {
        CSqlResult result;
        if (!link.TryQuery("SELECT id, r FROM " + m_sTable + " WHERE id > " + std::to_string(uLast) +
                               " ORDER BY id LIMIT " + std::to_string(FILL_ROWS) + " FOR UPDATE NOWAIT",
                           result))
            return false;
        // One statement per batch: each new column takes the key of its
        // index by the record id.
        std::vector<std::string> aCase(def.aIndexes.size());
        sIds.clear();
        CSqlRow row;
        while (result.Next(row)) {
            if (row.aFields.size() != 2 || row.aFields[1].size() != static_cast<std::size_t>(def.nRecordSize)) throw ERR_RECORD;
            std::string sId(row.aFields[0]);
            uLast = std::strtoull(sId.c_str(), nullptr, 10);
            if (uLast == 0) throw ERR_RECORD;
            auto const* pImage = reinterpret_cast<unsigned char const*>(row.aFields[1].data());
            for (std::size_t i = iFirst; i < def.aIndexes.size(); ++i) {
                aCase[i] += " WHEN " + sId + " THEN ";
                t_SqlHex(aCase[i], t_IsamIndexKey(def, def.aIndexes[i], pImage));
            }
            sIds += (sIds.empty() ? "" : ", ") + sId;
        }
        if (sIds.empty()) break;
        sSql = "UPDATE " + m_sTable + " SET ";
        for (std::size_t i = iFirst; i < def.aIndexes.size(); ++i)
            sSql += (i > iFirst ? ", " : "") + def.aIndexes[i].sDb + " = CASE id" + aCase[i] + " END";
        sSql += " WHERE id IN (" + sIds + ")";
        try {
            link.Exec(sSql);
        } catch (CSqlError const& e) {
            if (e.uCode == ER_DUP_ENTRY) throw ERR_DUP;
            throw;
        }
    }
    PutDef(def);
    link.Changed();
    link.Commit();
    return true;
}

bool CIsamSqlChannel::IndexAdd(char const* pszIndex) {
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    std::string sIndex = pszIndex ? pszIndex : "";
    if (!sIndex.empty() && sIndex[0] == '-') throw 1058;
    CSqlLink& link = Link();
    return link.Run([&] {
        m_hold.LetGo(link);
        link.Commit();
        std::string sText;
        ReadDef(sText, false);
        CIsamDef def = Parse(sText, m_nRecordSize);
        std::size_t iFirst = 0;
        if (int n = t_IsamAddIndexes(sIndex, def, iFirst)) throw n;
        ++def.uGeneration;
        // A column left by an add that failed half-way goes first.
        std::vector<std::string> aColumns;
        std::string sAlter = "ALTER TABLE " + m_sTable + " NOWAIT";
        for (std::size_t i = iFirst; i < def.aIndexes.size(); ++i) {
            CIsamIndex const& ix = def.aIndexes[i];
            aColumns.push_back(ix.sDb);
            sAlter += (i > iFirst ? ", " : " ") + ("DROP INDEX IF EXISTS " + ix.sDb + ", DROP COLUMN IF EXISTS " + ix.sDb +
                                                   ", ADD COLUMN " + t_SqlIsamColumn(def, ix) + ", ADD " + t_SqlIsamKey(ix));
        }
        if (!link.TryExec(sAlter)) return false;
        link.Changed();
        bool bDone = false;
        try {
            bDone = Fill(def, iFirst, sText);
        } catch (...) {
            try {
                link.Commit();
                DropColumns(aColumns);
            } catch (...) {
                // The connection is gone: the column stays unused.
            }
            throw;
        }
        if (!bDone) {
            link.Commit();
            DropColumns(aColumns);
            return false;
        }
        Load(t_IsamFormatDef(def));
        return true;
    });
}

std::vector<CIsamProblem> CIsamSqlChannel::Check() {
    CSqlLink& link = Link();
    return link.Run([&] {
        std::vector<CIsamProblem> aProblems;
        std::string sSql = "SELECT id, r";
        for (CIsamIndex const& ix : m_def.aIndexes) sSql += ", " + ix.sDb;
        CSqlResult result = link.Query(sSql + " FROM " + m_sTable + " WHERE id > 0 ORDER BY id");
        CSqlRow row;
        while (result.Next(row)) {
            if (row.aFields.size() != m_def.aIndexes.size() + 2) throw ERR_RECORD;
            uint64_t uId = std::strtoull(std::string(row.aFields[0]).c_str(), nullptr, 10);
            bool bImage = row.aFields[1].size() == static_cast<std::size_t>(m_def.nRecordSize);
            auto const* pImage = reinterpret_cast<unsigned char const*>(row.aFields[1].data());
            for (std::size_t i = 0; i < m_def.aIndexes.size(); ++i)
                if (!bImage || row.aFields[i + 2] != t_IsamIndexKey(m_def, m_def.aIndexes[i], pImage))
                    aProblems.push_back({static_cast<int>(i), uId, false});
        }
        return aProblems;
    });
}

std::vector<CIsamProblem> t_SqlIsamCheck(char const* pszPath) {
    CIsamSqlChannel ch;
    ch.Open(pszPath, false);
    return ch.Check();
}

bool CIsamSqlChannel::IndexDel(int iIndex) {
    if (!m_bWrite) throw static_cast<int>(MORKA_ENOTOPEN);
    if (iIndex < 0) throw ERR_NOINDEX;
    CSqlLink& link = Link();
    return link.Run([&] {
        m_hold.LetGo(link);
        link.Commit();
        link.Begin();
        std::string sText;
        if (!ReadDef(sText, true, true)) {
            link.Commit();
            return false;
        }
        CIsamDef def = Parse(sText, m_nRecordSize);
        if (static_cast<std::size_t>(iIndex) >= def.aIndexes.size()) {
            link.Commit();
            throw ERR_NOINDEX;
        }
        std::string sColumn = def.aIndexes[static_cast<std::size_t>(iIndex)].sDb;
        if (!t_SqlIsamName(sColumn)) throw 1058;
        def.aIndexes.erase(def.aIndexes.begin() + iIndex);
        ++def.uGeneration;
        PutDef(def);
        link.Changed();
        link.Commit();
        DropColumns({sColumn});
        Load(t_IsamFormatDef(def));
        return true;
    });
}

}  // namespace morka
