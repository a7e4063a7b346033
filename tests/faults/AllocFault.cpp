// AllocFault: statements run with an operator new that fails on its Nth call,
// for every N up to the number of allocations the statements make. This
// executable replaces the global operator new (for the run-time and the
// system layer as well: the program's definition is the one the shared
// libraries bind to). Each N runs in a child process in a fresh directory;
// the child ends with success (0) or with error 12 through the error handler
// (253 and its message), never a crash; in the sanitizer build LeakSanitizer
// checks it at its exit (an exit code of its own). Afterwards the parent
// takes the files the child used (a lock left held or a half-made keyed file
// would show) and reads them.
#include "../TestDir.h"

#include <velbra.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long s_nCalls = 0;     // operator new calls since the counter was armed
long s_nFailAt = 0;    // the call that fails (0: none)
bool s_bCounting = false;

void* s_Allocate(std::size_t n) {
    if (s_bCounting && ++s_nCalls == s_nFailAt) return nullptr;
    return std::malloc(n ? n : 1);
}

}  // namespace

void* operator new(std::size_t n) {
    if (void* p = s_Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::nothrow_t const&) noexcept { return s_Allocate(n); }
void* operator new[](std::size_t n, std::nothrow_t const&) noexcept { return s_Allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace morka;

namespace {

// The statements under test: CREATE, OPEN, WRITE KEY, READ KEY, READ NEXT and
// CLOSE of a keyed file; OPEN, WRITE, PRINT, CLOSE, OPEN and READ of a
// sequential one.
void s_Statements() {
    Create("k.dat", ORG_KEYED, 64, 8);
    Open(1, "k.dat", ORG_KEYED, ACC_UPDATE, 0);
    WriteKey(1, "k1", "zd", "one", static_cast<dfp_t>(1.5));
    CBString s, sKey;
    CDfp x;
    ReadKey(1, "k1", "sd", &s, &x);
    ReadTop(1, &sKey, "s", &s);
    Close(1);
    Open(2, "s.txt", ORG_SEQUENTIAL, ACC_OUTPUT, 0);
    Write(2, "sd", &s, static_cast<dfp_t>(2.5));
    Print(2, "zp", "a line of text", 2);
    Close(2);
    Open(2, "s.txt", ORG_SEQUENTIAL, ACC_INPUT, 0);
    Read(2, "sd", &s, &x);
    Close(2);
}

// Runs the statements with the Nth allocation failing (0: none) in a child
// process in sDir; returns its exit code (128 + n for signal n). The
// child's output goes to sDir/out.txt.
int s_RunChild(std::string const& sDir, long nFailAt, long* pnCalls) {
    int afd[2];
    if (pipe(afd) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(afd[0]);
        if (chdir(sDir.c_str()) != 0 || !std::freopen("out.txt", "w", stdout)) _exit(99);
        std::set_terminate(b_Uncaught);
        t_InitFiles();
        FileMngr.iLockMode = 0;
        s_nCalls = 0;
        s_nFailAt = nFailAt;
        s_bCounting = true;
        s_Statements();
        s_bCounting = false;
        (void)!write(afd[1], &s_nCalls, sizeof s_nCalls);
        std::fflush(stdout);
        std::exit(0);
    }
    close(afd[1]);
    long nCalls = 0;
    if (read(afd[0], &nCalls, sizeof nCalls) == sizeof nCalls && pnCalls) *pnCalls = nCalls;
    close(afd[0]);
    int iStatus = 0;
    waitpid(pid, &iStatus, 0);
    return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : 128 + WTERMSIG(iStatus);
}

}  // namespace

TEST(AllocFault, EveryFailedAllocationEndsWithError12OrSuccess) {
    CTestDir dir;
    long nTotal = 0;
    ASSERT_EQ(mkdir("count", 0777), 0);
    ASSERT_EQ(s_RunChild(dir.Path() + "/count", 0, &nTotal), 0);
    ASSERT_GT(nTotal, 10) << "the allocations were not counted";
    std::string sMessage = ErrorMessage(12).c_str();
    int nFailed = 0;
    for (long n = 1; n <= nTotal; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(nTotal));
        std::string sDir = dir.Path() + "/n" + std::to_string(n);
        ASSERT_EQ(mkdir(sDir.c_str(), 0777), 0);
        int iCode = s_RunChild(sDir, n, nullptr);
        std::string sOut = b_ReadFile(sDir + "/out.txt");
        ASSERT_TRUE(iCode == 0 || iCode == 253) << "exit " << iCode << "; output: " << sOut;
        if (iCode == 253) {
            ++nFailed;
            EXPECT_NE(sOut.find(sMessage), std::string::npos) << sOut;
        }
        // What the child left: a keyed file is whole when it exists, and no
        // lock holds either file.
        std::string sKeyed = sDir + "/k.dat";
        if (access(sKeyed.c_str(), F_OK) == 0) {
            try {
                CStoreChannel ch;
                ch.Open(sKeyed.c_str(), true);
                (void)ch.Count();
            } catch (int e) {
                ADD_FAILURE() << "the keyed file left behind gives error " << e;
            }
        }
        t_InitFiles();
        EXPECT_TRUE(access(sKeyed.c_str(), F_OK) != 0 || t_Open(3, sKeyed.c_str(), DEV_DISK, ORG_KEYED, ACC_UPDATE, 0));
        t_Close(3);
        std::string sSeq = sDir + "/s.txt";
        EXPECT_TRUE(access(sSeq.c_str(), F_OK) != 0 || t_Open(3, sSeq.c_str(), DEV_DISK, ORG_SEQUENTIAL, ACC_UPDATE, 0));
        t_Close(3);
    }
    EXPECT_GT(nFailed, 0) << "no allocation failure reached the statements";
}
