// DrvStream: the stdio stream driver shared by the sequential (0x10) and
// text-stream (0x100) organisations, the console and the printers. Output is
// written with the unlocked stdio calls (the system is single-threaded).
// Every flush point of PRINT hands the output to the system, so other programs
// see each line as soon as it is printed. A site that prefers throughput may
// set the environment value b_flushdelay (milliseconds): flush points of a
// regular file then write back at most that often (terminals, pipes and
// devices still every time); close, t_FlushAll, the name operations, forks
// and waits always flush at once.
// Output of a regular sequential (0x10) or text-stream (0x100) file whose
// exclusive lock this channel alone holds (nobody else may read it) gathers
// in a 64 KiB stream buffer and goes to the system in whole units: the lines
// of PRINT, PRINT USING and PUT (EndLine marks where a line ends) and the
// records of WRITE (PutRecord). The whole units go when the next bytes would
// not fit (an unfinished line stays in the buffer), at the first flush point
// or record end a second or more after the last write-back, and at every flush
// with bNow (CLOSE, t_FlushAll at OPEN, waits, forks and the end of the
// program), so the file ends at a unit's end except after such a flush. A
// shared file, a pipe, a device or a printer keeps the flush at every
// statement. Bytes that fit are copied straight into the stream's buffer, as
// putc_unlocked does with a byte (through the GNU C library's FILE fields,
// which its own putc_unlocked macro uses).
#pragma once

#include <morka/Driver.h>

#include <cstdint>
#include <memory>
#include <string>

namespace morka {

// Per-channel state of a stream driver (QXFILE::pDriverState).
struct CStreamState {
    int64_t tLastFlush = 0;   // coarse monotonic time of the last write-back, ms
    bool bRegular = false;    // a regular file: flush points may be deferred
    int iError = 0;           // errno of the first failed write, kept for later checks
    bool bUpdate = false;     // read and write on one stream (access 3)
    bool bWriting = false;    // update: the last operation wrote
    std::unique_ptr<char[]> pBuffer;  // the stream's buffer: output gathers in it while the file is ours alone
    std::size_t nWhole = 0;   // leading bytes of the buffer that end a whole line or record
    bool bSpilled = false;    // a unit larger than the buffer went out in part
    std::string sTail;        // an unfinished line set aside during a write-back
};

class CStreamDriver : public CDriver {
public:
    // Milliseconds a regular file's flush points may be deferred (b_flushdelay, default 0).
    static int FlushDelayMs();
    static constexpr int s_kBufferSize = 2048;
    // The stream buffer of a file that gathers its output and the longest
    // time a line or record waits in it for the write-back.
    static constexpr std::size_t s_kRecordBuffer = 64 * 1024;
    static constexpr int s_kRecordDelayMs = 1000;

    bool Open(QXFILE* pFile) override;
    void Close(QXFILE* pFile) override;
    void PutChar(QXFILE* pFile, int c) override;
    void Write(QXFILE* pFile, char const* pBytes, std::size_t n) override;
    void Flush(QXFILE* pFile, bool bNow) override;
    void PutRecord(QXFILE* pFile, char const* pBytes, std::size_t n) override;
    void EndLine(QXFILE* pFile) override;
    void CheckError(QXFILE* pFile) override;
    int GetChar(QXFILE* pFile) override;
    void UngetChar(QXFILE* pFile, int c) override;
    std::size_t Read(QXFILE* pFile, void* pBytes, std::size_t n) override;
    bool Eof(QXFILE* pFile) override;
    bool ReadLine(QXFILE* pFile) override;
    void GrowBuffer(QXFILE* pFile, int nBytes) override;
    void Attach(QXFILE* pFile, int iDriver) override;
    CBString SaveState(QXFILE* pFile) override;
    void RestoreState(QXFILE* pFile, CBString const& sState) override;
    // The name operations on a plain file (PlainFile.h): the files of the
    // stream organisations, and every file no other driver recognises.
    void Create(CBString const& sPath, CCreateArgs const& args) override;
    void Remove(CBString const& sPath) override;
    void Rename(CBString const& sFrom, CBString const& sTo) override;
    void Clear(CBString const& sPath) override;
    void Copy(CBString const& sFrom, CBString const& sTo, bool bReplace, bool bKeep) override;

protected:
    // The stream reads come from (the console reads standard input).
    virtual FILE* InStream(QXFILE* pFile) { return pFile->pStream; }
    // Opens sPath with the open(2) flags, takes the lock (unless UF_NOLOCK),
    // empties the file when bTruncate (only once the lock is held) and sets up
    // stream, state and record buffer. False when another program holds it.
    bool OpenStream(QXFILE* pFile, int iOpenFlags, char const* pszMode, bool bExclusive, bool bTruncate);
    // Stores the errno of a failed write in the state and raises it.
    [[noreturn]] void WriteFailed(QXFILE* pFile);
    // An update stream must be positioned between writing and reading.
    static void Turn(QXFILE* pFile, bool bWrite);
    // The state of a channel whose output gathers now (see above), else null.
    static CStreamState* Gathering(QXFILE* pFile);
    // Writes n bytes to the stream; pGather: the state of a gathering
    // stream, which first hands on its whole units when the bytes would not
    // fit. Raises as Write.
    void Put(QXFILE* pFile, CStreamState* pGather, char const* pBytes, std::size_t n);
    // A gathering stream: the bytes so far end a unit; written back when a
    // part of it went out already or the second has passed.
    void EndUnit(QXFILE* pFile, CStreamState& state);
    // Hands the whole units of a gathering stream to the system, keeping an
    // unfinished line in the buffer. Raises as Flush.
    void WriteBack(QXFILE* pFile, CStreamState& state);
};

}  // namespace morka
