// SqlFiles: CREATE, ERASE, RENAME, TRUNCATE and COPY of server tables, and
// the header a table carries in its comment. Statements that change table
// definitions end the open transaction on the server, so they commit it
// first (every record the program held is let go). COPY builds the copy
// under a temporary name and renames it into place (an existing target is
// swapped out in the same rename), so a failed copy leaves the target as it
// was.
#include "IsamSqlChannel.h"
#include "SqlChannel.h"

#include <morka/FileMngr.h>
#include <morka/System.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace morka {

namespace {

constexpr int MAX_KEY_LEN = 510;
constexpr int MAX_RECORD_SIZE = 4 << 20;

CSqlTarget s_Target(char const* pszPath) {
    CSqlTarget target;
    if (int n = t_SqlParsePath(pszPath, target)) throw n;
    return target;
}

// A statement that changes definitions, after the open transaction.
void s_Ddl(CSqlLink& link, std::string const& sSql) {
    link.Commit();
    link.Exec(sSql);
    link.Changed();
}

// The row of the table in the server's catalogue: its comment, bytes and
// time of the last change; false when it is missing.
bool s_Catalogue(CSqlLink& link, CSqlTarget const& target, std::string& sComment, CSqlTableInfo* pInfo = nullptr) {
    // Names hold only checked characters (no quote, no backslash).
    CSqlResult result = link.Query(
        "SELECT TABLE_COMMENT, COALESCE(DATA_LENGTH + INDEX_LENGTH, 0), "
        "COALESCE(UNIX_TIMESTAMP(COALESCE(UPDATE_TIME, CREATE_TIME)), 0) FROM information_schema.TABLES "
        "WHERE TABLE_SCHEMA = '" + target.sDb + "' AND TABLE_NAME = '" + target.sTable + "'");
    CSqlRow row;
    if (!result.Next(row)) return false;
    sComment.assign(row.aFields[0]);
    if (pInfo) {
        pInfo->nSize = std::strtoull(std::string(row.aFields[1]).c_str(), nullptr, 10);
        pInfo->tTime = std::strtoll(std::string(row.aFields[2]).c_str(), nullptr, 10);
    }
    return true;
}

// The private table of this program beside the target, for a copy under
// construction.
CSqlTarget s_Scratch(CSqlTarget const& to) {
    CSqlTarget temp = to;
    temp.sTable = "velbra_copy_" + std::to_string(::getpid());
    return temp;
}

// Gives the table temp the name of to (bExists: swapping out the table of
// that name, which is dropped).
void s_Place(CSqlLink& link, CSqlTarget const& temp, CSqlTarget const& to, bool bExists) {
    if (!bExists) return s_Ddl(link, "RENAME TABLE " + t_SqlTableName(temp) + " TO " + t_SqlTableName(to));
    CSqlTarget old = to;
    old.sTable = "velbra_old_" + std::to_string(::getpid());
    s_Ddl(link, "RENAME TABLE " + t_SqlTableName(to) + " TO " + t_SqlTableName(old) + ", " + t_SqlTableName(temp) +
                    " TO " + t_SqlTableName(to));
    s_Ddl(link, "DROP TABLE " + t_SqlTableName(old));
}

// The header a table comment holds; 1011 when it holds none.
int s_Header(std::string const& sComment, CStoreHeader& header) {
    CStoreHeader h;
    char cEnd = 0;
    if (std::sscanf(sComment.c_str(), "morka:%d:%d:%d%c", &h.eOrg, &h.nRecordSize, &h.nKeyLen, &cEnd) != 3)
        return MORKA_EBADORG;
    if ((h.eOrg != ORG_KEYED && h.eOrg != ORG_DIRECT && h.eOrg != ORG_ISAM) || h.nRecordSize < 1 || h.nRecordSize > MAX_RECORD_SIZE ||
        h.nKeyLen < 0 || h.nKeyLen > MAX_KEY_LEN)
        return MORKA_EBADORG;
    header = h;
    return 0;
}

}  // namespace

void t_SqlCreate(char const* pszPath, int eOrg, int nRecordSize, int nKeyLen) {
    CSqlTarget target = s_Target(pszPath);
    if (nRecordSize < 1 || nRecordSize > MAX_RECORD_SIZE) throw static_cast<int>(MORKA_EBUFFER);
    if (eOrg == ORG_KEYED && (nKeyLen < 1 || nKeyLen > MAX_KEY_LEN)) throw static_cast<int>(MORKA_EKEY);
    if (eOrg != ORG_KEYED && eOrg != ORG_DIRECT) throw static_cast<int>(MORKA_EBADORG);
    if (eOrg == ORG_DIRECT) nKeyLen = 0;
    char szComment[64];
    std::snprintf(szComment, sizeof szComment, "morka:%d:%d:%d", eOrg, nRecordSize, nKeyLen);
    std::string sKey = eOrg == ORG_DIRECT ? "BIGINT" : "VARBINARY(" + std::to_string(nKeyLen) + ")";
    std::string sSql = "CREATE TABLE " + t_SqlTableName(target) + " (k " + sKey +
                       " NOT NULL, r LONGBLOB NOT NULL, PRIMARY KEY (k)) ENGINE=InnoDB COMMENT='" + szComment + "'";
    CSqlLink& link = CSqlLink::Get(target);
    link.Run([&] {
        s_Ddl(link, sSql);
        return true;
    });
}

CSqlLink& t_SqlOpenTable(char const* pszPath, CStoreHeader& header, std::string& sTable) {
    CSqlTarget target = s_Target(pszPath);
    if (int n = t_SqlInfo(pszPath, header)) throw n;
    sTable = t_SqlTableName(target);
    return CSqlLink::Get(target);
}

int t_SqlInfo(char const* pszPath, CStoreHeader& header) {
    CSqlTarget target = s_Target(pszPath);
    CSqlLink& link = CSqlLink::Get(target);
    std::string sComment;
    if (!link.Run([&] { return s_Catalogue(link, target, sComment); })) return ENOENT;
    return s_Header(sComment, header);
}

int t_SqlStat(char const* pszPath, CSqlTableInfo& info) {
    CSqlTarget target = s_Target(pszPath);
    CSqlLink& link = CSqlLink::Get(target);
    std::string sComment;
    if (!link.Run([&] { return s_Catalogue(link, target, sComment, &info); })) return ENOENT;
    if (int n = s_Header(sComment, info.header)) return n;
    info.nRecords = link.Run([&] { return t_SqlCount(link, t_SqlTableName(target)); });
    if (info.header.eOrg == ORG_ISAM && info.nRecords > 0) --info.nRecords;  // the definition row
    return 0;
}

unsigned long long t_SqlCount(CSqlLink& link, std::string const& sTable) {
    CSqlResult result = link.Query("SELECT COUNT(*) FROM " + sTable);
    CSqlRow row;
    return result.Next(row) ? std::strtoull(std::string(row.aFields[0]).c_str(), nullptr, 10) : 0ULL;
}

void t_SqlRemove(char const* pszPath) {
    CSqlTarget target = s_Target(pszPath);
    CSqlLink& link = CSqlLink::Get(target);
    link.Run([&] {
        s_Ddl(link, "DROP TABLE " + t_SqlTableName(target));
        return true;
    });
}

void t_SqlRename(char const* pszFrom, char const* pszTo) {
    CSqlTarget from = s_Target(pszFrom);
    if (!t_IsServerPath(pszTo)) throw static_cast<int>(EXDEV);
    CSqlTarget to = s_Target(pszTo);
    if (!t_SqlSameServer(from, to)) throw static_cast<int>(EXDEV);
    CSqlLink& link = CSqlLink::Get(from);
    link.Run([&] {
        s_Ddl(link, "RENAME TABLE " + t_SqlTableName(from) + " TO " + t_SqlTableName(to));
        return true;
    });
}

namespace {

// Deletes the table's rows that pszWhere selects (all when empty).
void s_Delete(char const* pszPath, char const* pszWhere) {
    CSqlTarget target = s_Target(pszPath);
    CSqlLink& link = CSqlLink::Get(target);
    link.Run([&] {
        link.Commit();
        link.Exec("DELETE FROM " + t_SqlTableName(target) + pszWhere);
        link.Changed();
        return true;
    });
}

}  // namespace

void t_SqlClear(char const* pszPath) { s_Delete(pszPath, ""); }

void t_SqlCopy(char const* pszFrom, char const* pszTo, bool bReplace) {
    CSqlTarget from = s_Target(pszFrom);
    if (!t_IsServerPath(pszTo)) throw static_cast<int>(EXDEV);
    CSqlTarget to = s_Target(pszTo);
    if (!t_SqlSameServer(from, to)) throw static_cast<int>(EXDEV);
    CSqlTarget temp = s_Scratch(to);
    CSqlLink& link = CSqlLink::Get(from);
    link.Run([&] {
        std::string sComment;
        bool bExists = s_Catalogue(link, to, sComment);
        if (bExists && !bReplace) throw static_cast<int>(EEXIST);
        s_Ddl(link, "DROP TABLE IF EXISTS " + t_SqlTableName(temp));
        try {
            s_Ddl(link, "CREATE TABLE " + t_SqlTableName(temp) + " LIKE " + t_SqlTableName(from));
            link.Exec("INSERT INTO " + t_SqlTableName(temp) + " SELECT * FROM " + t_SqlTableName(from));
            s_Place(link, temp, to, bExists);
        } catch (CSqlError const&) {
            try {
                link.Exec("DROP TABLE IF EXISTS " + t_SqlTableName(temp));
            } catch (CSqlError const&) {
                // The connection is gone: the retry or the next copy drops it.
            }
            throw;
        }
        return true;
    });
}

std::string t_SqlScratchPath(char const* pszTo) { return t_SqlPath(s_Scratch(s_Target(pszTo))); }

void t_SqlPlace(char const* pszTemp, char const* pszTo, bool bReplace) {
    CSqlTarget temp = s_Target(pszTemp), to = s_Target(pszTo);
    if (!t_SqlSameServer(temp, to)) throw static_cast<int>(EXDEV);
    CSqlLink& link = CSqlLink::Get(to);
    link.Run([&] {
        std::string sComment;
        bool bExists = s_Catalogue(link, to, sComment);
        if (bExists && !bReplace) throw static_cast<int>(EEXIST);
        s_Place(link, temp, to, bExists);
        return true;
    });
}

std::string t_SqlIsamColumn(CIsamDef const& def, CIsamIndex const& ix) {
    return ix.sDb + " VARBINARY(" + std::to_string(t_IsamKeyLength(def, ix)) + ") NULL";
}

std::string t_SqlIsamKey(CIsamIndex const& ix) {
    return ix.bDups ? "KEY " + ix.sDb + " (" + ix.sDb + ", id)" : "UNIQUE KEY " + ix.sDb + " (" + ix.sDb + ")";
}

bool t_SqlIsamName(std::string const& sName) {
    if (sName.size() < 3 || sName.size() > 12 || sName.compare(0, 2, "ix") != 0) return false;
    for (std::size_t i = 2; i < sName.size(); ++i)
        if (sName[i] < '0' || sName[i] > '9') return false;
    return true;
}

void t_SqlIsamCreate(char const* pszPath, char const* pszRecord, char const* pszIndexes) {
    CSqlTarget target = s_Target(pszPath);
    CIsamDef def;
    if (int n = t_IsamParseRecord(pszRecord ? pszRecord : "", def)) throw n;
    std::size_t iFirst = 0;
    if (int n = t_IsamAddIndexes(pszIndexes ? pszIndexes : "", def, iFirst)) throw n;
    // One statement makes the table with its definition row, so the name
    // never shows a table without its definition.
    std::string sSql = "CREATE TABLE " + t_SqlTableName(target) + " (id BIGINT NOT NULL AUTO_INCREMENT, r LONGBLOB NOT NULL";
    for (CIsamIndex const& ix : def.aIndexes) sSql += ", " + t_SqlIsamColumn(def, ix);
    sSql += ", PRIMARY KEY (id)";
    for (CIsamIndex const& ix : def.aIndexes) sSql += ", " + t_SqlIsamKey(ix);
    char szComment[64];
    std::snprintf(szComment, sizeof szComment, "morka:%d:%d:0", static_cast<int>(ORG_ISAM), def.nRecordSize);
    sSql += ") ENGINE=InnoDB COMMENT='" + std::string(szComment) + "' SELECT -1 AS id, ";
    t_SqlHex(sSql, t_IsamFormatDef(def));
    sSql += " AS r";
    CSqlLink& link = CSqlLink::Get(target);
    link.Run([&] {
        s_Ddl(link, sSql);
        return true;
    });
}

// The definition row (id -1) stays.
void t_SqlIsamClear(char const* pszPath) { s_Delete(pszPath, " WHERE id > 0"); }

}  // namespace morka
