// ISAM files: the statements against bare LMDB doing the same work with the
// store's environment flags, and against a GnuCOBOL INDEXED file with two
// alternate keys (bench/cobol/isam.cob), measured in the same run (process
// CPU time on every side). 200,000 records of 96 bytes: a number (unique
// index 1), a name of 5,000 distinct values (index 2, duplicates), a code
// (unique index 3). Phases: inserts in random order; a find by each index
// for every record; READ NEXT along each index; 50,000 updates that change
// the code (find by number, then update); 50,000 deletes (find, delete).
// The GnuCOBOL side takes no record locks (its INDEXED handler locks nothing
// without a DB environment); ours holds every record it finds on an update
// channel. Bare LMDB: one write transaction per change, a fresh read
// snapshot per read, the position found again at each READ NEXT step.
// Counters: ratio_lmdb and ratio_cobol, the statements' time over the
// other's (below 1: the statements are faster).
#include "BenchRecords.h"

#include <lmdb.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace morka;

namespace {

// Records per run; every number from 0 to N - 1 is inserted exactly once, because s_Num below
// walks a permutation of that range.
constexpr int N = 200000;
// Only the first CHANGES positions of each permutation are updated or deleted, so 150,000 records
// survive the delete phase.
constexpr int CHANGES = 50000;
// Phase indices match s_apszPhase, the names the GnuCOBOL program prints, and BM_Isam's test
// iPhase >= 7 for the update and delete phases.
constexpr int PHASES = 9;
char const* const s_apszPhase[PHASES] = {"insert", "find-1", "find-2", "find-3", "next-1",
                                          "next-2", "next-3", "update", "delete"};

// Returns i * uStep mod N, computed in long long because 199,999 * 104,729 overflows int. Both
// steps used, 7919 and 104729, share no factor with 200,000 = 2^6 * 5^5, so i = 0..N-1 visits each
// number once in a scattered order; for example, i = 26 with step 7919 gives 205,894 mod N =
// 5,894.
int s_Num(int i, long long uStep) { return static_cast<int>((static_cast<long long>(i) * uStep) % N); }
// Since 13 is coprime to N, codes are unique and index 3 can be unique; num 20,000 gives 260,000
// mod N = 60,000.
int s_Code(int num) { return static_cast<int>((static_cast<long long>(num) * 13) % N); }
// Only num % 5000 is used, so each of the 5,000 names is shared by 40 numbers; num 12,345 gives
// "N2345".
std::string s_Name(int num) {
    char sz[24];
    std::snprintf(sz, sizeof sz, "N%04d", num % 5000);
    return sz;
}

// Per-phase CPU seconds for each side. sCobolNote stops ratio_cobol from being reported; sError
// skips every phase.
struct CIsamRun {
    double aOurs[PHASES] = {}, aLmdb[PHASES] = {}, aCobol[PHASES] = {};
    std::string sCobolNote, sError;
};

void s_Statements(CIsamRun& run) {
    // 68 filler bytes complete the 96-byte record after the number (4), name (20) and code (4).
    CBString sName, sRest(std::string(68, 'v'));
    CInt32 nNum, nCode;
    // The offsets and lengths in the field list match the byte layout that CLmdb::Image builds,
    // and index 2 is declared with duplicates.
    IsamCreate("isam.dat", "2:0:4, 0:4:20, 2:24:4, 0:28:68", "1; dup 2; 3");
    Open(1, "isam.dat", ORG_ISAM, ACC_UPDATE, 0);
    auto timed = [&](int iPhase, auto const& work) {
        double t0 = t_CpuNow();
        work();
        run.aOurs[iPhase] = t_CpuSince(t0);
    };
    timed(0, [&] {
        for (int i = 0; i < N; ++i) {
            int num = s_Num(i, 7919);
            sName = s_Name(num).c_str();
            IsamInsert(1, "lsls", num, &sName, s_Code(num), &sRest);
        }
    });
    // Finds follow the 104729 permutation, so lookups do not replay the insert order; the phase
    // number equals the index number.
    for (int k = 1; k <= 3; ++k) {
        IsamIndexUse(1, k);
        timed(k, [&] {
            for (int i = 0; i < N; ++i) {
                int num = s_Num(i, 104729);
                if (k == 1) IsamFind(1, "l", num);
                else if (k == 2) IsamFind(1, "z", s_Name(num).c_str());
                else IsamFind(1, "l", s_Code(num));
            }
        });
    }
    // READ NEXT phases: one top read plus N - 1 next reads, one full pass along each index.
    for (int k = 1; k <= 3; ++k) {
        IsamIndexUse(1, k);
        timed(3 + k, [&] {
            IsamReadTop(1, "");
            for (int i = 1; i < N; ++i) IsamReadNext(1, "");
        });
    }
    // Each new code is old code + N, which falls in N..2N-1 and so never collides with an existing
    // code in unique index 3.
    IsamIndexUse(1, 1);
    timed(7, [&] {
        for (int i = 0; i < CHANGES; ++i) {
            IsamFind(1, "l", s_Num(i, 104729));
            IsamRead(1, "lsl", &nNum, &sName, &nCode);
            IsamUpdate(1, "lsls", nNum.iValue, &sName, nCode.iValue + N, &sRest);
        }
    });
    // The deletes use the insert permutation, so they remove the first 50,000 numbers inserted;
    // some of those were updated in the previous phase.
    timed(8, [&] {
        for (int i = 0; i < CHANGES; ++i) {
            IsamFind(1, "l", s_Num(i, 7919));
            IsamDelete(1);
        }
    });
    CBString sRecords;
    Close(1);
}

// Flips the sign bit and stores the value big-endian, so LMDB's bytewise key order matches signed
// order: -1 becomes 7F FF FF FF and sorts before 0, which becomes 80 00 00 00.
std::string s_BeInt(int n) {
    auto u = static_cast<uint32_t>(n) ^ 0x80000000u;
    char ab[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8), static_cast<char>(u)};
    return std::string(ab, 4);
}

// Big-endian record ids sort numerically, which the MDB_APPEND insert relies on.
std::string s_Id(uint64_t u) {
    char ab[8];
    for (int i = 0; i < 8; ++i) ab[i] = static_cast<char>(u >> (56 - 8 * i));
    return std::string(ab, 8);
}

// The MDB_val points into the string's own bytes, so the string must outlive every use of the
// value.
MDB_val s_Val(std::string const& s) { return MDB_val{s.size(), const_cast<char*>(s.data())}; }

// dbiRec maps record id to the 96-byte image, and adbi[k] maps index key k to record id. pRead is
// one read transaction that is reset and renewed, and sImage holds the record being built.
struct CLmdb {
    MDB_env* pEnv = nullptr;
    MDB_dbi dbiRec = 0, adbi[3] = {};
    MDB_txn* pRead = nullptr;
    std::string sImage;

    // Any nonzero LMDB code is thrown as int, caught in s_Run and reported through SkipWithError.
    void Check(int rc) {
        if (rc) throw rc;
    }
    // Index 1 appends the id to the name, so duplicate names become distinct keys. With an empty
    // id, the key is the bare name, and MDB_SET_RANGE in Find lands on that name's lowest id.
    std::string Key(int k, unsigned char const* p, std::string const& sId) {
        if (k == 0) return std::string(reinterpret_cast<char const*>(p), 4);
        if (k == 1) return std::string(reinterpret_cast<char const*>(p) + 4, 20) + sId;
        return std::string(reinterpret_cast<char const*>(p) + 24, 4);
    }
    // The name is padded with spaces to byte 24, so "N0123" takes 5 bytes plus 15 spaces.
    void Image(int num, int code) {
        sImage = s_BeInt(num) + s_Name(num);
        sImage.resize(24, ' ');
        sImage += s_BeInt(code) + std::string(68, 'v');
    }
    // Renewing after mdb_txn_reset gives a fresh snapshot without allocating a new transaction.
    MDB_txn* Read() {
        if (pRead) Check(mdb_txn_renew(pRead));
        else Check(mdb_txn_begin(pEnv, nullptr, MDB_RDONLY, &pRead));
        return pRead;
    }
    // The record id found under key in index k (read snapshot), and the record.
    uint64_t Find(int k, std::string const& sKey, std::string& sRecord) {
        MDB_txn* pTxn = Read();
        MDB_cursor* pCursor;
        Check(mdb_cursor_open(pTxn, adbi[k], &pCursor));
        MDB_val key = s_Val(sKey), val;
        // Lands on the first key at or above sKey; if none exists, the MDB_NOTFOUND code is thrown
        // by Check.
        Check(mdb_cursor_get(pCursor, &key, &val, MDB_SET_RANGE));
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u = u << 8 | static_cast<unsigned char const*>(val.mv_data)[i];
        mdb_cursor_close(pCursor);
        std::string sId = s_Id(u);
        MDB_val kr = s_Val(sId), vr;
        Check(mdb_get(pTxn, dbiRec, &kr, &vr));
        sRecord.assign(static_cast<char const*>(vr.mv_data), vr.mv_size);
        // Resetting releases the snapshot so that later write transactions are not held back; Read
        // renews it on the next call.
        mdb_txn_reset(pTxn);
        return u;
    }
};

void s_Lmdb(CIsamRun& run) {
    CLmdb db;
    db.Check(mdb_env_create(&db.pEnv));
    mdb_env_set_maxdbs(db.pEnv, 16);
    mdb_env_set_mapsize(db.pEnv, 1ULL << 30);
    // The environment flags are one file instead of a directory, no thread-local reader slots, no
    // sync at commit, and writes through a writable map.
    db.Check(mdb_env_open(db.pEnv, "lmdb.dat", MDB_NOSUBDIR | MDB_NOTLS | MDB_NOSYNC | MDB_WRITEMAP, 0666));
    MDB_txn* pTxn;
    db.Check(mdb_txn_begin(db.pEnv, nullptr, 0, &pTxn));
    db.Check(mdb_dbi_open(pTxn, "records", MDB_CREATE, &db.dbiRec));
    for (int k = 0; k < 3; ++k) db.Check(mdb_dbi_open(pTxn, ("ix" + std::to_string(k)).c_str(), MDB_CREATE, &db.adbi[k]));
    db.Check(mdb_txn_commit(pTxn));
    auto timed = [&](int iPhase, auto const& work) {
        double t0 = t_CpuNow();
        work();
        run.aLmdb[iPhase] = t_CpuSince(t0);
    };
    std::string sRecord;
    timed(0, [&] {
        for (int i = 0; i < N; ++i) {
            int num = s_Num(i, 7919);
            db.Image(num, s_Code(num));
            // Ids 1..N rise in insert order, which keeps MDB_APPEND valid for the records table.
            std::string sId = s_Id(static_cast<uint64_t>(i) + 1);
            db.Check(mdb_txn_begin(db.pEnv, nullptr, 0, &pTxn));
            MDB_val vId = s_Val(sId), vRec = s_Val(db.sImage);
            for (int k = 0; k < 3; ++k) {
                std::string sKey = db.Key(k, reinterpret_cast<unsigned char const*>(db.sImage.data()), sId);
                MDB_val kIx = s_Val(sKey);
                // MDB_NOOVERWRITE makes a repeated number or code fail with a thrown error; index
                // 1 keys already carry the id.
                db.Check(mdb_put(pTxn, db.adbi[k], &kIx, &vId, k == 1 ? 0 : MDB_NOOVERWRITE));
            }
            db.Check(mdb_put(pTxn, db.dbiRec, &vId, &vRec, MDB_APPEND));
            db.Check(mdb_txn_commit(pTxn));
        }
    });
    // Keys are derived by rebuilding the image from the number, with an empty id; index k here is
    // the statements' index k + 1.
    for (int k = 0; k < 3; ++k) {
        timed(1 + k, [&] {
            for (int i = 0; i < N; ++i) {
                int num = s_Num(i, 104729);
                db.Image(num, s_Code(num));
                std::string sKey = db.Key(k, reinterpret_cast<unsigned char const*>(db.sImage.data()), "");
                db.Find(k, sKey, sRecord);
            }
        });
    }
    // Emulates READ NEXT: each step opens a fresh snapshot and seeks back to the last key, sPos.
    // Step 0 starts at MDB_FIRST.
    for (int k = 0; k < 3; ++k) {
        timed(4 + k, [&] {
            std::string sPos;
            for (int i = 0; i < N; ++i) {
                MDB_txn* pRead = db.Read();
                MDB_cursor* pCursor;
                db.Check(mdb_cursor_open(pRead, db.adbi[k], &pCursor));
                MDB_val key = s_Val(sPos), val;
                int rc = i == 0 ? mdb_cursor_get(pCursor, &key, &val, MDB_FIRST)
                                : mdb_cursor_get(pCursor, &key, &val, MDB_SET_RANGE);
                // On an exact match the cursor advances; if sPos has vanished, SET_RANGE already
                // sits on its successor.
                if (rc == 0 && i > 0 && key.mv_size == sPos.size() && std::memcmp(key.mv_data, sPos.data(), key.mv_size) == 0)
                    rc = mdb_cursor_get(pCursor, &key, &val, MDB_NEXT);
                db.Check(rc);
                sPos.assign(static_cast<char const*>(key.mv_data), key.mv_size);
                MDB_val vr;
                // Index values are record ids, so val serves directly as the key into the records
                // table.
                db.Check(mdb_get(pRead, db.dbiRec, &val, &vr));
                sRecord.assign(static_cast<char const*>(vr.mv_data), vr.mv_size);
                mdb_cursor_close(pCursor);
                mdb_txn_reset(pRead);
            }
        });
    }
    // Update: find by number, then one transaction that moves the code entry.
    auto change = [&](int num, bool bDelete) {
        std::string sKey = s_BeInt(num);
        // The id comes from index 0 in a read snapshot, and the record is read again inside the
        // write transaction below.
        uint64_t u = db.Find(0, sKey, sRecord);
        std::string sId = s_Id(u);
        db.Check(mdb_txn_begin(db.pEnv, nullptr, 0, &pTxn));
        MDB_val kId = s_Val(sId), vOld;
        db.Check(mdb_get(pTxn, db.dbiRec, &kId, &vOld));
        // The record is copied before the deletes and puts, which may change the pages vOld points
        // into.
        std::string sOld(static_cast<char const*>(vOld.mv_data), vOld.mv_size);
        auto const* pOld = reinterpret_cast<unsigned char const*>(sOld.data());
        if (bDelete) {
            // All three index entries are rebuilt from the old image so that each one matches
            // exactly what was inserted.
            for (int k = 0; k < 3; ++k) {
                std::string sK = db.Key(k, pOld, sId);
                MDB_val kk = s_Val(sK);
                db.Check(mdb_del(pTxn, db.adbi[k], &kk, nullptr));
            }
            db.Check(mdb_del(pTxn, db.dbiRec, &kId, nullptr));
        } else {
            std::string sNew = sOld;
            // Undoes s_BeInt on bytes 24..27 to recover the signed code.
            int code = static_cast<int>((static_cast<uint32_t>(static_cast<unsigned char>(sOld[24])) << 24 |
                                         static_cast<uint32_t>(static_cast<unsigned char>(sOld[25])) << 16 |
                                         static_cast<uint32_t>(static_cast<unsigned char>(sOld[26])) << 8 |
                                         static_cast<unsigned char>(sOld[27])) ^ 0x80000000u);
            std::string sCode = s_BeInt(code + N);
            sNew.replace(24, 4, sCode);
            std::string sOldKey = db.Key(2, pOld, sId);
            MDB_val kOld = s_Val(sOldKey), kNew = s_Val(sCode), vNew = s_Val(sNew);
            // Only index 2 moves, because the number and name keys are unchanged.
            db.Check(mdb_del(pTxn, db.adbi[2], &kOld, nullptr));
            db.Check(mdb_put(pTxn, db.adbi[2], &kNew, &kId, MDB_NOOVERWRITE));
            db.Check(mdb_put(pTxn, db.dbiRec, &kId, &vNew, 0));
        }
        db.Check(mdb_txn_commit(pTxn));
    };
    // These phases use the same permutations as the statements, so both sides touch the same
    // records.
    timed(7, [&] {
        for (int i = 0; i < CHANGES; ++i) change(s_Num(i, 104729), false);
    });
    timed(8, [&] {
        for (int i = 0; i < CHANGES; ++i) change(s_Num(i, 7919), true);
    });
    // The reusable read transaction is aborted before the environment closes.
    if (db.pRead) mdb_txn_abort(db.pRead);
    mdb_env_close(db.pEnv);
}

void s_Cobol(CIsamRun& run) {
    if (!t_CobolDir()) {
        run.sCobolNote = "no cobc at build time";
        return;
    }
    char szCwd[4096];
    if (!getcwd(szCwd, sizeof szCwd)) return;
    // DB_HOME and COB_SYNC are removed from the child's environment, COB_FILE_PATH points at the
    // current directory, and stderr goes to cobol.err.
    std::string sCommand = std::string("env -u DB_HOME -u COB_SYNC COB_FILE_PATH='") + szCwd + "' '" + t_CobolDir() +
                           "/bench-isam' 2>cobol.err";
    FILE* fp = popen(sCommand.c_str(), "r");
    if (!fp) {
        run.sCobolNote = "cannot run bench-isam";
        return;
    }
    char szName[64];
    long long nNanos;
    int nSeen = 0;
    // Reads "phase nanoseconds" pairs and ignores unknown names. A repeated known name also raises
    // nSeen.
    while (std::fscanf(fp, "%63s %lld", szName, &nNanos) == 2) {
        for (int i = 0; i < PHASES; ++i) {
            if (std::strcmp(szName, s_apszPhase[i]) != 0) continue;
            run.aCobol[i] = static_cast<double>(nNanos) / 1e9;
            ++nSeen;
        }
    }
    // A failed exit or a count other than PHASES sets the note, which suppresses ratio_cobol.
    if (pclose(fp) != 0 || nSeen != PHASES) run.sCobolNote = "bench-isam failed (see cobol.err)";
}

// The function-local static runs the comparison once, on the first BM_Isam call, and all nine
// registered phases share it. An int thrown by s_Statements also skips s_Lmdb, but the GnuCOBOL
// side still runs.
CIsamRun const& s_Run() {
    static CIsamRun const run = [] {
        CIsamRun r;
        CBenchDir dir;
        try {
            s_Statements(r);
            s_Lmdb(r);
        } catch (int n) {
            r.sError = "error " + std::to_string(n);
        }
        s_Cobol(r);
        return r;
    }();
    return run;
}

void BM_Isam(benchmark::State& state) {
    CIsamRun const& run = s_Run();
    int iPhase = static_cast<int>(state.range(0));
    if (!run.sError.empty()) {
        state.SkipWithError(run.sError.c_str());
        return;
    }
    // The precomputed CPU time of the statements is reported as the manual time of the single
    // iteration.
    for (auto _ : state) state.SetIterationTime(run.aOurs[iPhase]);
    double n = iPhase >= 7 ? CHANGES : N;
    state.counters["ours_rec_per_s"] = n / run.aOurs[iPhase];
    state.counters["ratio_lmdb"] = run.aOurs[iPhase] / run.aLmdb[iPhase];
    std::string sLabel = s_apszPhase[iPhase];
    if (run.sCobolNote.empty()) {
        state.counters["ratio_cobol"] = run.aOurs[iPhase] / run.aCobol[iPhase];
        sLabel += " (GnuCOBOL: no record locks)";
    } else {
        sLabel += " (" + run.sCobolNote + ")";
    }
    state.SetLabel(sLabel);
}

// DenseRange registers one benchmark per phase, 0 through 8.
BENCHMARK(BM_Isam)->DenseRange(0, PHASES - 1)->ArgNames({"phase"})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
