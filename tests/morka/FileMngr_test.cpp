// The channel table and the stream drivers: checks and their numbers, OPEN on
// real files, locks against other processes, the name operations, reading
// lines, printers, and write errors that stay with the channel.
#include "../TestDir.h"

#include <morka/morka.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace morka;

namespace {

class Channels : public ::testing::Test {
protected:
    // Each test starts from a fresh channel table. b_opennl is cleared because it changes the
    // default line end of OPEN.
    void SetUp() override {
        unsetenv("b_opennl");
        t_InitFiles();
        FileMngr.iLockMode = 0;
    }
    void TearDown() override {
        // t_CloseAll can throw an int error number, as a failed close does. It is swallowed so
        // that teardown cannot fail the test.
        try {
            t_CloseAll();
        } catch (int) {
        }
    }
    // The printer test reads back by a bare name the spool file it named by m_dir's path, so
    // relative names resolve inside this directory.
    CTestDir m_dir;
};

// In a child process (not this program): opens the file itself and takes an
// OFD lock on it; true when it got the lock.
bool s_ChildLocks(char const* pszPath, bool bExclusive) {
    // A write lock needs a descriptor opened for writing. l_len is zero from the zero-initialised
    // struct, which covers the whole file. F_OFD_SETLK fails at once instead of waiting when
    // another description holds a conflicting lock.
    int fd = open(pszPath, bExclusive ? O_RDWR : O_RDONLY);
    struct flock fl {};
    fl.l_type = bExclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    return fd >= 0 && fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Another program holds the file until it is killed; -1 when it could not.
pid_t s_HoldInChild(char const* pszPath, bool bExclusive) {
    // The pipe makes the parent wait until the child has tried the lock. A child that got it
    // pauses and holds the lock until it is killed. One that did not, or that wrote nothing so c
    // stays 0, is killed and reaped.
    int aPipe[2];
    if (pipe(aPipe) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        char c = s_ChildLocks(pszPath, bExclusive) ? 'y' : 'n';
        (void)!write(aPipe[1], &c, 1);
        for (;;) pause();
    }
    close(aPipe[1]);
    char c = 0;
    (void)!read(aPipe[0], &c, 1);
    close(aPipe[0]);
    if (c != 'y') {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// Whether another program can take the lock now (0 yes, 1 no).
int s_TryInChild(char const* pszPath, bool bExclusive) {
    // A fresh process is used, so this test's own locks count as another program's. The lock is
    // dropped at _exit, and only the exit status carries the answer.
    pid_t pid = fork();
    if (pid == 0) _exit(s_ChildLocks(pszPath, bExclusive) ? 0 : 1);
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    return WEXITSTATUS(iStatus);
}

void s_Kill(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void s_Write(int ch, char const* psz) {
    // Bytes go straight into the driver, with no PRINT formatting, zones or line ends added.
    QXFILE* pFile = t_GetFile(ch);
    t_Driver(pFile)->Write(pFile, psz, std::strlen(psz));
}

}  // namespace

TEST_F(Channels, ChecksRaiseTheirOwnNumbers) {
    // Channel numbers outside the table raise 1053. A channel inside the table that is not open
    // raises EBADF and keeps that number in iErrno.
    EXPECT_EQ(b_Raised([] { t_CheckOpen(FileMngr.nChannels, 0, 1); }), 1053);
    EXPECT_EQ(b_Raised([] { t_CheckOpen(-1, 0, 1); }), 1053);
    EXPECT_EQ(b_Raised([] { t_CheckOpen(5, 0, 1); }), EBADF);
    EXPECT_EQ(t_GetFile(5)->iErrno, EBADF);
    ASSERT_TRUE(t_Open(1, "out.txt", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, 0));
    ASSERT_TRUE(t_Open(2, "app.txt", DEV_DISK, ORG_TEXT, ACC_APPEND, 0));
    // An output channel fails an input check, and so does an append channel. An append channel
    // passes an update check when any organisation is allowed.
    EXPECT_EQ(b_Raised([] { t_CheckOpen(1, MASK_STRING_KEY, ACC_OUTPUT); }), MORKA_EBADORG);
    EXPECT_EQ(b_Raised([] { t_CheckOpen(1, MASK_TEXT, ACC_INPUT); }), MORKA_ENOTOPEN);
    EXPECT_EQ(b_Raised([] { t_CheckOpen(2, MASK_TEXT, ACC_INPUT); }), MORKA_ENOTOPEN);
    EXPECT_EQ(t_CheckOpen(1, MASK_TEXT, ACC_OUTPUT), t_GetFile(1));
    EXPECT_EQ(t_CheckOpen(2, MASK_TEXT, ACC_OUTPUT), t_GetFile(2));
    EXPECT_EQ(t_CheckOpen(2, MASK_ANY, ACC_UPDATE), t_GetFile(2));
    // Channel 0 passes a text input check without any OPEN.
    EXPECT_EQ(t_CheckOpen(0, MASK_TEXT, ACC_INPUT), t_GetFile(0));
    EXPECT_EQ(b_Raised([] { t_CheckFree(1); }), MORKA_EBUSY);
    // With channels 0 to 2 in use, the next free channel is 3.
    EXPECT_EQ(t_NextFile(), 3);
}

TEST_F(Channels, RefusedOpensLeaveTheChannelFreeAndNameTheFile) {
    mkdir("adir", 0777);
    // k.dat exists, so open-11 reaches the access check of a real keyed file.
    ASSERT_EQ(t_Create("k.dat", ORG_KEYED, 64, 8), 0);
    struct {
        char const* pszId;
        char const* pszName;
        int iDevice, iOrg, iAccess;
        unsigned uFlags;
        int iError;
    } const aCases[] = {
        {"open-1", "   ", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, 0, MORKA_EBADNAME},
        {"open-2", "x.dat", DEV_NONE, ORG_SEQUENTIAL, ACC_OUTPUT, 0, ENODEV},
        {"open-3", "x.dat", DEV_DISK, 0x20, ACC_OUTPUT, 0, MORKA_EBADORG},
        {"open-4", "x.dat", DEV_DISK, ORG_ISAM, ACC_OUTPUT, 0, ENOENT},  // an ISAM file is made by IsamCreate
        {"open-5", "missing.dat", DEV_DISK, ORG_SEQUENTIAL, ACC_INPUT, 0, ENOENT},
        {"open-6", "x.dat", DEV_DISK, ORG_SEQUENTIAL, 5, 0, EINVAL},
        {"open-7", "new.dat", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, OPEN_NOCREATE, ENOENT},
        {"open-8", "adir", DEV_DISK, ORG_SEQUENTIAL, ACC_INPUT, 0, EISDIR},
        {"open-9", "a..b", DEV_DISK, ORG_TEXT, ACC_OUTPUT, 0, MORKA_EBADNAME},
        {"open-10", "PRT9", DEV_PRINTER, ORG_SEQUENTIAL, ACC_OUTPUT, 0, ENODEV},
        {"open-11 unknown access, keyed file", "k.dat", DEV_DISK, ORG_KEYED, 99, 0, EINVAL},
    };
    for (auto const& c : aCases) {
        SCOPED_TRACE(c.pszId);
        EXPECT_EQ(b_Raised([&] { t_Open(3, c.pszName, c.iDevice, c.iOrg, c.iAccess, c.uFlags); }), c.iError);
        // After every refusal channel 3 stays closed and holds the error number in iErrno.
        EXPECT_FALSE(t_GetFile(3)->bOpen);
        EXPECT_EQ(t_GetFile(3)->iErrno, c.iError);
    }
    EXPECT_EQ(b_Raised([] { t_Open(3, "missing.dat", DEV_DISK, ORG_SEQUENTIAL, ACC_INPUT, 0); }), ENOENT);
    // After a refusal both name globals hold the name that was refused.
    EXPECT_EQ(t_sMorkaFname, CBString("missing.dat"));
    EXPECT_EQ(t_sLinuxFname, CBString("missing.dat"));
    EXPECT_EQ(access("new.dat", F_OK), -1) << "a refused open creates nothing";
}

TEST_F(Channels, OutputWaitsForTheLockBeforeEmptyingTheFile) {
    b_WriteFile("shared.txt", "old");
    // Another process holds a read lock on the file. An output open must fail before it truncates
    // the file, so "old" survives, while an input open still shares the file.
    pid_t pid = s_HoldInChild("shared.txt", false);
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(t_Open(1, "shared.txt", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, 0));
    EXPECT_FALSE(t_GetFile(1)->bOpen);
    EXPECT_EQ(b_ReadFile("shared.txt"), "old");
    EXPECT_TRUE(t_Open(1, "shared.txt", DEV_DISK, ORG_SEQUENTIAL, ACC_INPUT, 0)) << "readers share";
    t_Close(1);
    s_Kill(pid);  // the lock of a killed program vanishes with it
    // Once the reader is gone, the output open empties the file. It then holds a lock that refuses
    // even a read lock, until CLOSE releases it.
    ASSERT_TRUE(t_Open(1, "shared.txt", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, 0));
    EXPECT_EQ(b_ReadFile("shared.txt"), "");
    EXPECT_EQ(s_TryInChild("shared.txt", false), 1);
    t_Close(1);
    EXPECT_EQ(s_TryInChild("shared.txt", true), 0);

    // OPEN_NOLOCK takes no lock, so another program can lock the file for writing while the
    // channel is open.
    ASSERT_TRUE(t_Open(1, "free.txt", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, OPEN_NOLOCK));
    EXPECT_EQ(s_TryInChild("free.txt", true), 0);
}

TEST_F(Channels, ChannelsOfOneProgramShareTheirLock) {
    b_WriteFile("both.txt", "data");
    // The input channel takes only a shared lock, so other readers can still lock the file.
    ASSERT_TRUE(t_Open(1, "both.txt", DEV_DISK, ORG_SEQUENTIAL, ACC_INPUT, 0));
    EXPECT_EQ(s_TryInChild("both.txt", false), 0);
    ASSERT_TRUE(t_Open(2, "both.txt", DEV_DISK, ORG_SEQUENTIAL, ACC_APPEND, 0));
    EXPECT_EQ(s_TryInChild("both.txt", false), 1) << "raised to exclusive for the writer";
    t_Close(2);
    // Closing the writer does not lower the lock while channel 1 is still open. Only the last
    // close frees the file.
    EXPECT_EQ(s_TryInChild("both.txt", false), 1) << "held while a channel still has the file";
    t_Close(1);
    EXPECT_EQ(s_TryInChild("both.txt", true), 0);
}

// The record buffer of a stream never grows past the longest string: a line
// that long raises 75 instead of wrapping the size.
TEST_F(Channels, BufferGrowthStopsAtTheLongestString) {
    QXFILE f;
    // Adding 2048 to this size would pass INT_MAX. Both drivers must raise and leave the size and
    // record untouched.
    f.nBufferSize = INT_MAX - 100;
    for (int iDriver : {DRV_SEQUENTIAL, DRV_TEXT}) {
        SCOPED_TRACE(iDriver);
        EXPECT_EQ(b_Raised([&] { t_GetDriver(iDriver)->GrowBuffer(&f, 2048); }), EOVERFLOW);
        EXPECT_EQ(f.nBufferSize, INT_MAX - 100);
        EXPECT_EQ(f.pRecord, nullptr);
    }
}

TEST_F(Channels, NameOperationsAnswerNumbers) {
    // These calls return error numbers instead of raising them. A second create of a.dat gives
    // EEXIST, and negative buffer or key sizes are refused before any file is made.
    EXPECT_EQ(t_Create("a.dat", ORG_SEQUENTIAL), 0);
    EXPECT_EQ(t_Create("a.dat", ORG_SEQUENTIAL), EEXIST);
    EXPECT_EQ(t_Create("k.dat", ORG_ISAM, 64, 8), 1058) << "ISAM needs its record description";
    EXPECT_EQ(t_Create("", ORG_SEQUENTIAL), MORKA_EBADNAME);
    EXPECT_EQ(t_Create("CON", ORG_SEQUENTIAL), ENODEV);
    EXPECT_EQ(t_Create("neg.dat", ORG_KEYED, -1, 8), MORKA_EBUFFER);
    EXPECT_EQ(t_Create("neg.dat", ORG_KEYED, 64, -1), MORKA_EKEY);
    EXPECT_EQ(t_Create("neg.dat", ORG_DIRECT, -64, 0), MORKA_EBUFFER);
    EXPECT_EQ(access("neg.dat", F_OK), -1) << "a refused CREATE makes nothing";

    ASSERT_TRUE(t_Open(1, "a.dat", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, 0));
    s_Write(1, "written");
    // The copy sees what the open channel wrote: names operations flush first.
    EXPECT_EQ(t_Copy("a.dat", "c.dat", false, false, nullptr, nullptr), 0);
    EXPECT_EQ(b_ReadFile("c.dat"), "written");
    t_Close(1);

    b_WriteFile("b.dat", "bee");
    // A rename onto an existing file is refused and names the target, b.dat, leaving it unchanged.
    EXPECT_EQ(t_Rename("a.dat", "b.dat"), EEXIST);
    EXPECT_EQ(t_sMorkaFname, CBString("b.dat"));
    EXPECT_EQ(b_ReadFile("b.dat"), "bee");
    EXPECT_EQ(t_Rename("a.dat", "d.dat"), 0);
    EXPECT_EQ(b_ReadFile("d.dat"), "written");
    // Copy refuses an existing target unless its overwrite flag is true. A missing source is
    // reported by its own name.
    EXPECT_EQ(t_Copy("b.dat", "d.dat", false, false, nullptr, nullptr), EEXIST);
    EXPECT_EQ(t_Copy("b.dat", "d.dat", true, false, nullptr, nullptr), 0);
    EXPECT_EQ(b_ReadFile("d.dat"), "bee");
    EXPECT_EQ(t_Copy("nothing.dat", "e.dat", true, false, nullptr, nullptr), ENOENT);
    EXPECT_EQ(t_sMorkaFname, CBString("nothing.dat"));
    EXPECT_EQ(t_ClearFile("d.dat"), 0);
    EXPECT_EQ(b_ReadFile("d.dat"), "");
    EXPECT_EQ(t_ClearFile("gone.dat"), ENOENT);
    EXPECT_EQ(t_Remove("d.dat"), 0);
    EXPECT_EQ(t_Remove("d.dat"), ENOENT);
    mkdir("LIB.lib", 0777);
    b_WriteFile("LIB.lib/x", "");
    // "LIB\x" removes the file x inside the LIB.lib directory. Removing the directory itself fails
    // while it still holds y.
    EXPECT_EQ(t_Remove("LIB\\x"), 0);
    b_WriteFile("LIB.lib/y", "");
    EXPECT_EQ(t_Remove("LIB.lib"), ENOTEMPTY);
}

TEST_F(Channels, LinesEndWithLfCrOrCrLfAndEofLooksAhead) {
    std::string sLong(5000, 'x');
    // The lines end in CRLF, CR, LF and LF again, and the file ends without a line end. This
    // checks each ending, an empty line, a line longer than the buffer and a last line with no
    // ending.
    b_WriteFile("lines.txt", "a\r\nb\rc\n\n" + sLong + "\nlast");
    b_WriteFile("empty.txt", "");
    ASSERT_TRUE(t_Open(1, "lines.txt", DEV_DISK, ORG_TEXT, ACC_INPUT, 0));
    ASSERT_TRUE(t_Open(2, "empty.txt", DEV_DISK, ORG_TEXT, ACC_INPUT, 0));
    QXFILE* f = t_GetFile(1);
    CDriver* d = t_Driver(f);
    // Eof looks ahead, so an empty file reports it before any read. The loop also stops right
    // after "last" without a failed ReadLine.
    EXPECT_TRUE(d->Eof(t_GetFile(2)));
    std::vector<std::string> aLines;
    while (!d->Eof(f)) {
        ASSERT_TRUE(d->ReadLine(f));
        aLines.emplace_back(reinterpret_cast<char*>(f->pRecord), static_cast<std::size_t>(f->nRecordLen));
    }
    EXPECT_EQ(aLines, (std::vector<std::string>{"a", "b", "c", "", sLong, "last"}));
    // A read past the end fails, leaves an empty record and sets bEndOfFile.
    EXPECT_FALSE(d->ReadLine(f));
    EXPECT_EQ(f->nRecordLen, 0);
    EXPECT_EQ(f->bEndOfFile, 1);
    // The 5000-character line made the buffer grow to at least 5001.
    EXPECT_GE(f->nBufferSize, 5001);
}

TEST_F(Channels, PrintersSpoolAndCountLinesAndPages) {
    setenv("b_prt1", (m_dir.Path() + "/p1.spool").c_str(), 1);
    // A printer refuses input, and the device name matches in either case.
    EXPECT_EQ(b_Raised([] { t_Open(1, "PRT1", DEV_PRINTER, ORG_SEQUENTIAL, ACC_INPUT, 0); }), MORKA_EBADDEVICE);
    ASSERT_TRUE(t_Open(1, "prt1", DEV_PRINTER, ORG_SEQUENTIAL, ACC_OUTPUT, 0));
    QXFILE* f = t_GetFile(1);
    EXPECT_EQ(f->iDriver, DRV_PRINTER);
    s_Write(1, "a\r\nb\nc\r");
    EXPECT_EQ(f->iPrtLine, 4);
    s_Write(1, "\fd\n");
    EXPECT_EQ(f->iPrtPage, 2);
    EXPECT_EQ(f->iPrtLine, 2);
    for (int i = 0; i < 65; ++i) t_Driver(f)->PutChar(f, '\n');
    EXPECT_EQ(f->iPrtPage, 3);
    EXPECT_EQ(f->iPrtLine, 1);
    t_Close(1);
    ASSERT_TRUE(t_Open(1, "PRT1", DEV_PRINTER, ORG_SEQUENTIAL, ACC_OUTPUT, 0));
    s_Write(1, "more");
    t_Close(1);
    // Reopening PRT1 appends to the spool, and the bytes are kept exactly as written, CRs
    // included.
    EXPECT_EQ(b_ReadFile("p1.spool"), "a\r\nb\nc\r\fd\n" + std::string(65, '\n') + "more");
    unsetenv("b_prt1");
}

TEST_F(Channels, AFailedWriteStaysWithTheChannel) {
    ASSERT_TRUE(t_Open(1, "@/dev/full", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, 0));
    QXFILE* f = t_GetFile(1);
    // The write only fills the buffer, so the failure shows first at the forced Flush.
    s_Write(1, "x");
    EXPECT_EQ(b_Raised([&] { t_Driver(f)->Flush(f, true); }), ENOSPC);
    EXPECT_EQ(f->iErrno, ENOSPC);
    EXPECT_EQ(b_Raised([&] { t_Driver(f)->CheckError(f); }), ENOSPC);
    // Once raised, the error is not raised again by CLOSE, and the channel still closes.
    EXPECT_EQ(b_Raised([] { t_Close(1); }), 0) << "reported once";
    EXPECT_FALSE(f->bOpen);

    ASSERT_TRUE(t_Open(1, "@/dev/full", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, 0));
    s_Write(1, "y");
    // Here no call raised the error before CLOSE, so CLOSE raises it and still frees the channel.
    EXPECT_EQ(b_Raised([] { t_Close(1); }), ENOSPC) << "an unreported failure surfaces at close";
    EXPECT_FALSE(t_GetFile(1)->bOpen);
}

TEST_F(Channels, UpdateStreamsReadAndWriteInPlace) {
    b_WriteFile("upd.txt", "xyz123");
    ASSERT_TRUE(t_Open(1, "upd.txt", DEV_DISK, ORG_SEQUENTIAL, ACC_UPDATE, 0));
    QXFILE* f = t_GetFile(1);
    CDriver* d = t_Driver(f);
    // After 'x' is read, PutChar overwrites the next byte ('y') in place. The following reads and
    // writes go on from there, so '!' replaces '1' and the tail "23" stays.
    EXPECT_EQ(d->GetChar(f), 'x');
    d->PutChar(f, 'Q');
    EXPECT_EQ(d->GetChar(f), 'z');
    EXPECT_FALSE(d->Eof(f));
    s_Write(1, "!");
    t_Close(1);
    EXPECT_EQ(b_ReadFile("upd.txt"), "xQz!23");
}

TEST_F(Channels, AForkDoesNotWriteBufferedOutputTwice) {
    // "once" sits only in the channel's buffer when the fork happens. The file must hold it once,
    // so the child's stdio flush must not write the parent's buffered bytes.
    ASSERT_TRUE(t_Open(1, "once.txt", DEV_DISK, ORG_SEQUENTIAL, ACC_OUTPUT, 0));
    s_Write(1, "once");
    pid_t pid = fork();
    if (pid == 0) {
        std::fflush(nullptr);  // as exit would: every stdio stream of the child
        _exit(0);
    }
    waitpid(pid, nullptr, 0);
    t_Close(1);
    EXPECT_EQ(b_ReadFile("once.txt"), "once");
}
