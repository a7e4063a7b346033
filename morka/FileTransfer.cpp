// FileTransfer: COPY and RENAME between engines (morka/FileTransfer.h). The
// copy knows no engine's format: it walks the source in key order through
// an input channel (morka/RecordChannel.h) and fills the destination through
// a channel of the other engine, a batch at a time (at most BATCH_RECORDS
// records or about BATCH_BYTES bytes are held at once, whatever the size of
// the file). Choices made here:
// - the destination is built under a private name beside the target (a
//   store file "<name>.cpXXXXXX", the table "velbra_copy_<pid>" of the
//   target's database) and given the target's name at the end, so a failed
//   copy leaves no half file under that name and removes its private one;
// - the source is read as committed data, one read at a time (an input
//   channel): a record another program holds is copied as last written and
//   never waited for; records others change during the copy may show in it
//   or not (no snapshot spans the whole file: a server table would have to
//   keep a transaction open for it);
// - the replace flag works as within an engine; the permission bits and
//   times of the source are not carried (a table has none), a store file
//   made here gets the usual mode.
#include "FileTransfer.h"

#include "DriverTable.h"
#include "SqlChannel.h"
#include <morka/FileMngr.h>
#include <morka/RecordChannel.h>
#include <morka/Store.h>
#include <morka/System.h>

#include <cerrno>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace morka {

namespace {

constexpr std::size_t BATCH_RECORDS = 256;
constexpr std::size_t BATCH_BYTES = 2 << 20;

// The destination's engine: whether the name is taken (17 when it is and
// bReplace is false, 1023 for a store file in use), its private name, and
// giving the finished copy the target's name.
void s_CheckTarget(char const* pszTo, bool bReplace) {
    if (!t_IsServerPath(pszTo)) return t_StoreCheckTarget(pszTo, bReplace);
    CStoreHeader header;
    if (t_SqlInfo(pszTo, header) != ENOENT && !bReplace) throw static_cast<int>(EEXIST);
}

void s_Remove(std::string const& sPath) {
    if (t_IsServerPath(sPath.c_str())) return t_SqlRemove(sPath.c_str());
    t_StoreFilesRemove(CBString(sPath.c_str()));
}

// The copy under construction, removed unless Place gave it the target's name.
class CScratch {
public:
    CScratch(char const* pszTo, CStoreHeader const& header) : m_bServer(t_IsServerPath(pszTo)) {
        if (m_bServer) {
            m_sPath = t_SqlScratchPath(pszTo);
            Drop();  // left by a killed copy of a program with this process id
            t_SqlCreate(m_sPath.c_str(), header.eOrg, header.nRecordSize, header.nKeyLen);
        } else {
            m_sPath = t_StoreScratchName(pszTo);
            if (int n = t_StoreCreate(m_sPath.c_str(), header.eOrg, header.nRecordSize, header.nKeyLen)) throw n;
        }
        m_bMade = true;
    }
    ~CScratch() {
        if (m_bMade) Drop();
    }
    CScratch(CScratch const&) = delete;
    CScratch& operator=(CScratch const&) = delete;

    std::string const& Path() const { return m_sPath; }
    void Place(char const* pszTo, bool bReplace) {
        if (m_bServer) t_SqlPlace(m_sPath.c_str(), pszTo, bReplace);
        else t_StorePlace(m_sPath.c_str(), pszTo, bReplace);
        m_bMade = false;
    }

private:
    void Drop() noexcept {
        try {
            s_Remove(m_sPath);
        } catch (int) {
            // Missing, or its server is gone: a later copy drops it.
        }
    }

    bool m_bServer;
    bool m_bMade = false;
    std::string m_sPath;
};

// Every record of src into dst, in key order, a batch at a time.
void s_Stream(CRecordChannel& src, CRecordChannel& dst) {
    CRecordBatch aBatch;
    std::size_t nBytes = 0;
    std::string sKey, sRecord;
    for (bool bFirst = true;; bFirst = false) {
        bool bRead;
        try {
            bRead = bFirst ? src.ReadFirst(sKey, sRecord) : src.ReadNext(sKey, sRecord);
        } catch (int n) {
            if (n != MORKA_EEOF) throw;
            break;
        }
        // An input channel never waits for a record: a refusal is a fault.
        if (!bRead) throw static_cast<int>(MORKA_ERECLOCKED);
        nBytes += sKey.size() + sRecord.size();
        aBatch.emplace_back(std::move(sKey), std::move(sRecord));
        if (aBatch.size() >= BATCH_RECORDS || nBytes >= BATCH_BYTES) {
            dst.Load(aBatch);
            aBatch.clear();
            nBytes = 0;
        }
    }
    dst.Load(aBatch);
}

}  // namespace

bool t_CrossEngine(char const* pszFrom, char const* pszTo) {
    bool bFrom = t_IsServerPath(pszFrom);
    if (bFrom != t_IsServerPath(pszTo)) return true;
    if (!bFrom) return false;
    CSqlTarget from, to;
    if (t_SqlParsePath(pszFrom, from) != 0 || t_SqlParsePath(pszTo, to) != 0) return false;
    return !t_SqlSameServer(from, to);
}

void t_TransferCopy(char const* pszFrom, char const* pszTo, bool bReplace) {
    s_CheckTarget(pszTo, bReplace);
    std::unique_ptr<CRecordChannel> pSrc = t_NewRecordChannel(pszFrom);
    pSrc->Open(pszFrom, false);
    CStoreHeader header = pSrc->Header();
    if (header.eOrg != ORG_KEYED && header.eOrg != ORG_DIRECT) throw static_cast<int>(EXDEV);
    CScratch scratch(pszTo, header);
    {
        std::unique_ptr<CRecordChannel> pDst = t_NewRecordChannel(scratch.Path().c_str());
        pDst->Open(scratch.Path().c_str(), true);
        s_Stream(*pSrc, *pDst);
        pDst->Close();
    }
    pSrc->Close();
    scratch.Place(pszTo, bReplace);
}

void t_TransferRename(char const* pszFrom, char const* pszTo) {
    t_TransferCopy(pszFrom, pszTo, false);
    try {
        s_Remove(pszFrom);
    } catch (int) {
        try {
            s_Remove(pszTo);
        } catch (int) {
            // Both names hold the file now; the first error is the one to tell.
        }
        throw;
    }
}

}  // namespace morka
