// SqlChannel: keyed and record-number files kept as tables on a database
// server (private to the system layer; names and connections in
// morka/SqlLink.h).
//
// Tables. A string-keyed file is a table with the key as a binary primary
// key and the record as a binary column:
//   k VARBINARY(maximum key length) PRIMARY KEY, r LONGBLOB
// a record-number file the same with "k BIGINT". The file's header (its
// organisation, record size and maximum key length) is the table comment
// "morka:<organisation>:<record size>:<key length>"; a table without such a
// comment is no keyed file (1011). Records are at most 4 MiB on a server
// (the statements carry them as hexadecimal text within the server's
// default packet limit).
//
// Locks. A channel opened for output holds the record it reads (READ KEY or
// a positional read) by a row lock ("SELECT ... FOR UPDATE NOWAIT") in a
// transaction of the program's connection; the transaction ends (COMMIT)
// when no channel of the program holds a record any longer: at the
// channel's next record statement, UNLOCK or CLOSE. Another program's read
// of a held record, by a channel of either kind, answers "held" at once and
// the run-time waits in its half-second loop. A program that dies lets go of
// its records when the server sees its connection drop. The locks belong to
// the program's connection, not to the channel: two channels of one program
// do not lock each other out, and a write or delete by any channel commits
// (so it is durable when it returns) and with it lets go of every record the
// program held.
//
// Positions. The position is a key (or the start or end of the table) and
// each positional read looks for the next key after it ("WHERE k > ? ORDER
// BY k LIMIT n"), never an offset, so others' inserts and deletes never
// shift it. A channel opened for input reads ahead in pages of 100 keys and
// records; a page is read again once this program has changed the table,
// otherwise others' changes show from the next page on. A channel opened for
// output reads one record at a time, under its lock.
#pragma once

#include <morka/RecordChannel.h>
#include "SqlLink.h"

#include <string>
#include <utility>
#include <vector>

namespace morka {

class CSqlChannel final : public CRecordChannel {
public:
    CSqlChannel() = default;
    ~CSqlChannel() override;
    CSqlChannel(CSqlChannel const&) = delete;
    CSqlChannel& operator=(CSqlChannel const&) = delete;

    // Raises 1009 for a malformed server path, 2 for a missing table, 1011
    // for a table that is no keyed file, and the connection's errors.
    void Open(char const* pszPath, bool bWrite) override;
    void Close() override;
    CStoreHeader const& Header() const override { return m_header; }

    bool ReadKey(std::string_view sKey, std::string& sRecord) override;
    bool ReadNext(std::string& sKey, std::string& sRecord) override { return Step(CStep::Next, sKey, sRecord); }
    bool ReadPrev(std::string& sKey, std::string& sRecord) override { return Step(CStep::Prev, sKey, sRecord); }
    bool ReadFirst(std::string& sKey, std::string& sRecord) override { return Step(CStep::First, sKey, sRecord); }
    bool ReadLast(std::string& sKey, std::string& sRecord) override { return Step(CStep::Last, sKey, sRecord); }
    bool Write(std::string_view sKey, void const* pData, std::size_t nLen) override;
    bool Delete(std::string_view sKey) override;
    void Load(CRecordBatch const& aBatch) override;
    void Unlock() override;
    unsigned long long Count() override;
    std::string Position() const override;
    void SetPosition(std::string const& sPos) override;

private:
    using CPos = CRecordPos;
    enum class CStep { Next, Prev, First, Last };
    bool Step(CStep eStep, std::string& sKey, std::string& sRecord);
    // Reads the page (or, with a lock, the one record) after or before the
    // position (bFromEdge: from the start or the end) into m_aPage; false:
    // the record is held elsewhere.
    bool Fetch(bool bForward, bool bLock, bool bFromEdge);
    // Changes the record of sKey by the statement sSql; bMustExist: no row
    // changed raises 1025.
    bool Change(std::string_view sKey, std::string const& sSql, bool bMustExist);
    // The key of the table as an SQL literal.
    void AppendKey(std::string& sSql, std::string_view sKey) const;
    std::string KeyOf(std::string_view sField) const;
    bool Holds() const;
    void TakeHold(std::string_view sKey);
    void LetGo();
    void LetGoAndBegin();
    CSqlLink& Link() const;

    CSqlLink* m_pLink = nullptr;
    std::string m_sTable;           // quoted table name
    CStoreHeader m_header;
    bool m_bWrite = false;
    CSqlHold m_hold;
    std::string m_sHeld;            // logical key held
    CPos m_ePos = CPos::Start;
    std::string m_sPos;             // logical key of the position
    std::vector<std::pair<std::string, std::string>> m_aPage;   // keys and records read ahead
    std::size_t m_iPage = 0;        // next entry of the page to hand out
    bool m_bPageForward = true;
    unsigned long long m_nPageChanges = ~0ULL;  // the link's change count the page was read at
    std::string m_sSql;             // statement text (kept for its capacity)
};

// The name operations on tables (each raises its error number).
void t_SqlCreate(char const* pszPath, int eOrg, int nRecordSize, int nKeyLen);
// The header of a table: 0, 2 when it is missing, 1011 when it is no keyed
// file (the connection's errors are raised).
int t_SqlInfo(char const* pszPath, CStoreHeader& header);
// The connection to the table a channel opens: its header and quoted name.
// Raises 1009 for a malformed path, 2 for a missing table, 1011 for a table
// that is no record file, and the connection's errors.
CSqlLink& t_SqlOpenTable(char const* pszPath, CStoreHeader& header, std::string& sTable);
// What t_Locate tells of a table: its header, records, bytes on the server
// (data and index) and time of the last change (of its creation when the
// server does not know). 0, 2 when missing, 1011 when no keyed file.
struct CSqlTableInfo {
    CStoreHeader header;
    unsigned long long nRecords = 0;
    unsigned long long nSize = 0;
    long long tTime = 0;
};
int t_SqlStat(char const* pszPath, CSqlTableInfo& info);
// The records of a table (its quoted name); throws CSqlError (for Run).
unsigned long long t_SqlCount(CSqlLink& link, std::string const& sTable);
void t_SqlRemove(char const* pszPath);
// Rename and copy work within one server (18 between servers or engines).
void t_SqlRename(char const* pszFrom, char const* pszTo);
void t_SqlClear(char const* pszPath);
void t_SqlCopy(char const* pszFrom, char const* pszTo, bool bReplace);
// A copy filled elsewhere: the path of this program's private table in the
// database of pszTo, and putting that table in the place of pszTo (17 when
// it exists and bReplace is false; with bReplace the old table is swapped
// out in the same rename and dropped).
std::string t_SqlScratchPath(char const* pszTo);
void t_SqlPlace(char const* pszTemp, char const* pszTo, bool bReplace);

}  // namespace morka
