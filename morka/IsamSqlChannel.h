// IsamSqlChannel: ISAM files kept as tables on a database server (private
// to the engine; names and connections in morka/SqlLink.h).
//
// Table. One row per record and one column per index holding the index's
// encoded key of the record (the same order-preserving bytes the local
// engine keys its index databases with), each column with its own index:
//   id BIGINT AUTO_INCREMENT PRIMARY KEY   record id (from 1; -1 below)
//   r LONGBLOB                             record image
//   ix<n> VARBINARY(key length)            UNIQUE (ix<n>), or KEY (ix<n>, id)
//                                          for an index with duplicates
// The column of an index is named as the index is in the definition
// ("ix0", "ix1", ...: numbers never used twice), and entries of an index
// with duplicates go in (key, id) order, so every position is total. The
// definition (record and index descriptions, generation) is the record
// image of the row with id -1, whose index columns are NULL (-1 and not 0,
// which AUTO_INCREMENT would replace when a copy inserts it); the comment
// "morka:1024:<record size>:0" marks the table as an ISAM file. So the
// table alone is the file: RENAME, COPY and ERASE of tables carry it whole.
//
// Definition changes. Every insert and update first reads the definition
// row under a shared row lock in its transaction and starts again with the
// new definition when it changed; an index add holds that row exclusively
// while it fills its column, so a write never misses a new index and the
// fill never misses a write. Reads follow the columns of the definition
// held and take up a new one when a column they name is gone. An index add
// first adds its column (ALTER TABLE, which waits for no other program: a
// program that holds a record answers "held" and the run-time waits), fills
// it from every record and then records the index in the definition; an
// index delete records the deletion first and then drops the column (when
// another program's transaction keeps the table busy, the column stays,
// unused, until the file is copied or an index add with its name clears it).
//
// Locks and positions as for keyed files on a server (morka/SqlChannel.h):
// an output channel holds the record it finds or steps to by a row lock
// until its next record statement, UNLOCK or CLOSE, and every change
// commits (it is durable when it returns) and lets go of everything the
// program held. An input channel holds nothing and never waits, as on the
// local engine. A position is an entry (key bytes and record id), and each
// positional read asks for the next entry after it in the index's order
// ("WHERE ix > key ... ORDER BY ix, id LIMIT 1"), never an offset.
#pragma once

#include "IsamChannel.h"
#include "SqlLink.h"

#include <string>

namespace morka {

class CIsamSqlChannel final : public CIsamChannel {
public:
    CIsamSqlChannel() = default;
    ~CIsamSqlChannel() override;

    // Raises 1009 for a malformed server path, 2 for a missing table, 1011
    // for a table that is no ISAM file, 1058 for a damaged definition, and
    // the connection's errors.
    void Open(char const* pszPath, bool bWrite) override;
    void Close() override;
    CIsamDef const& Def() override;
    CIsamDef const& Held() override;
    bool IndexAdd(char const* pszIndex) override;
    bool IndexDel(int iIndex) override;
    bool Find(CIsamKey const& key, unsigned char* pImage) override;
    bool Step(CStep eStep, unsigned char* pImage) override;
    bool Insert(unsigned char const* pImage) override;
    bool Update(unsigned char const* pImage) override;
    bool Delete() override;
    void Unlock() override;
    // The consistency check (t_IsamCheck) of the table, in one statement:
    // every record whose index column does not hold its key.
    std::vector<CIsamProblem> Check();

private:
    CSqlLink& Link() const;
    // The definition row's text; bLock: under a shared (bExclusive: an
    // exclusive) row lock of the open transaction. False: another program
    // holds the row. Throws CSqlError (for CSqlLink::Run).
    bool ReadDef(std::string& sText, bool bLock, bool bExclusive = false);
    void Load(std::string const& sText);
    // In the write transaction just begun: true when the definition held is
    // the file's (else it is loaded and bChanged set); false when another
    // program holds the definition row (the transaction is left open).
    bool SameDef(bool& bChanged);
    // Runs a read that names the columns of the definition held: once more
    // with the file's definition when a column it names is gone.
    template <class TRead>
    bool Reading(TRead&& fnRead);
    // Runs the search in m_sSql (a SELECT of id, image and the key in
    // column sCol, LIMIT 1) and hands out the row found as the current
    // record; an output channel then takes its row lock.
    enum class CGot { Held, Found, None };
    CGot Fetch(std::string const& sCol, unsigned char* pImage);
    // The image and its entry in every index, as "r = X'..', ix0 = X'..'"
    // (aKeys receives the keys).
    void AppendRow(std::string& sSql, unsigned char const* pImage, std::vector<std::string>& aKeys) const;
    // Drops the index columns (and their indexes) named, when no program
    // keeps the table busy; false when one does.
    bool DropColumns(std::vector<std::string> const& aColumns);

    // Fills the columns of the indexes from iFirst on of def (a definition
    // read as sOld) from every record and records def as the file's, in one
    // transaction; false when another program holds a record or changed
    // the definition meanwhile. Throws CSqlError, 1057 for a key that
    // occurs twice in an index without duplicates.
    bool Fill(CIsamDef const& def, std::size_t iFirst, std::string const& sOld);
    // Stores def as the file's definition (in the open transaction).
    void PutDef(CIsamDef const& def);

    CSqlLink* m_pLink = nullptr;
    std::string m_sTable;           // quoted table name
    int m_nRecordSize = 0;
    bool m_bWrite = false;
    CSqlHold m_hold;
    std::string m_sSql;             // statement text (kept for its capacity)
};

// Creates the table of an ISAM file; raises 17 when the name exists,
// 1058/1060 for bad descriptions, and the connection's errors.
void t_SqlIsamCreate(char const* pszPath, char const* pszRecord, char const* pszIndexes);
// The consistency check of an ISAM table (raises as Open).
std::vector<CIsamProblem> t_SqlIsamCheck(char const* pszPath);
// Removes every record of an ISAM table (its definition stays).
void t_SqlIsamClear(char const* pszPath);
// The SQL column definition and index of an index ("ix0 VARBINARY(4) NULL"
// and "UNIQUE KEY ix0 (ix0)" or "KEY ix0 (ix0, id)"), for CREATE and ALTER.
std::string t_SqlIsamColumn(CIsamDef const& def, CIsamIndex const& ix);
std::string t_SqlIsamKey(CIsamIndex const& ix);
// True when an index's name in a definition is a column name the server
// engine makes ("ix" and digits): a definition read from a server is
// checked with it before its names go into statements.
bool t_SqlIsamName(std::string const& sName);

}  // namespace morka
