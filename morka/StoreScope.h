// StoreScope: guards of the store's LMDB handles for the system layer's own
// use: a read snapshot and a cursor that end on every way out, so a raised
// error never leaves a snapshot or a cursor open.
#pragma once

#include <morka/Store.h>

#include <lmdb.h>

#include <string>

namespace morka {

// The store's read snapshot (CStore::BeginRead), ended by the destructor.
class CReadScope {
public:
    explicit CReadScope(CStore& store) : m_store(store), m_pTxn(store.BeginRead()) {}
    ~CReadScope() { m_store.EndRead(); }
    CReadScope(CReadScope const&) = delete;
    CReadScope& operator=(CReadScope const&) = delete;
    MDB_txn* Txn() const { return m_pTxn; }

private:
    CStore& m_store;
    MDB_txn* m_pTxn;
};

// A cursor of one transaction, closed by the destructor (an LMDB failure to
// open it is raised).
class CCursor {
public:
    CCursor(MDB_txn* pTxn, MDB_dbi dbi) {
        if (int rc = mdb_cursor_open(pTxn, dbi, &m_p)) CStore::Raise(rc);
    }
    ~CCursor() { mdb_cursor_close(m_p); }
    CCursor(CCursor const&) = delete;
    CCursor& operator=(CCursor const&) = delete;
    MDB_cursor* Get() const { return m_p; }

private:
    MDB_cursor* m_p = nullptr;
};

// A value of LMDB over the bytes of a string (valid while the string is).
inline MDB_val t_Val(std::string const& s) { return MDB_val{s.size(), const_cast<char*>(s.data())}; }

}  // namespace morka
