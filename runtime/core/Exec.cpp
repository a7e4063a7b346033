// Exec: SYSTEM and CSI (a shell command, then back), CHAIN, LINK, QUIT and
// RUN (the program image replaced in the same process, so the task number
// stays and COMMON meets the new program), SLEEP.
// Before a command runs or the image is replaced, every channel and
// standard output are flushed and the terminal leaves full-screen mode; the
// debugger is told before an exec. COMMON and the open channels are written
// before the redirections are made, so that a LINK whose channels cannot be
// written fails with its error (trappable, the program goes on with its
// channels open and its output where it was) instead of starting the new
// program without them. The command is converted from the system's
// character set to UTF-8 (the names the file system uses).
#include <velbra/MultiTask.h>
#include <velbra/Debug.h>
#include <velbra/Events.h>
#include <velbra/FileApi.h>
#include <velbra/Hooks.h>
#include <velbra/Linkage.h>
#include <velbra/StatementFrame.h>
#include <velbra/Startup.h>
#include <morka/morka.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <ctime>
#include <poll.h>

namespace morka {

namespace {

enum : int { COMMAND_NOT_FOUND = 3039 };

void s_Exec(char const* program, bool bCommon, bool bFiles) {
    char const* p = program ? program : "";
    while (*p == ' ') ++p;
    if (!*p) {
        t_CloseAll();
        Exit();
        t_Terminate(0);
    }
    std::vector<std::string> asWords = nargv_parse(t_strsys2utf8(CBString(p)).c_str());
    if (asWords.empty()) throw static_cast<int>(COMMAND_NOT_FOUND);
    if (bCommon) b_CommonPut();
    if (bFiles) {
        if (int iErr = b_PutLinks()) throw iErr;
    } else {
        t_CloseAll();
    }
    t_FlushAll();
    std::fflush(nullptr);
    TermSuspend(false);
    bool bOutDisk = false, bInDisk = false;
    t_Redirect(asWords, bOutDisk, bInDisk);
    if (bOutDisk) FileMngr.aFiles[0].eDevType = DEV_DISK;
    if (bInDisk) FileMngr.aFiles[0].eInDevType = DEV_DISK;
    t_SetProgram(asWords[0].c_str());
    setenv("b_leader", RTermIsSessionLeader() ? "1" : "0", 1);
    b_EventExit();
    b_MtaskExit();
    DBG.Exit();
    t_sMorkaFname = asWords[0].c_str();
    t_Exec(asWords);
    if (bFiles) b_LinksDiscard();
    throw static_cast<int>(COMMAND_NOT_FOUND);
}

void s_Run(char const* command) {
    t_FlushAll();
    std::fflush(nullptr);
    TermSuspend(false);
    CSI_RETURN_CODE = t_system(command);
    TermSuspend(true);
}

}  // namespace

void System(char const* command) {
    b_StatementFrame(0, [&] {
        char const* p = command ? command : "";
        if (*p == '>') {
            ++p;
            TermPrintf("%s\r", p);
        }
        s_Run(p);
    });
}

void Csi(char const* command) {
    CloseAll();
    System(command);
}

void Chain(char const* program) { b_StatementFrame(0, [&] { s_Exec(program, true, false); }); }
void Link(char const* program) { b_StatementFrame(0, [&] { s_Exec(program, true, true); }); }
void Quit(char const* program) { b_StatementFrame(0, [&] { s_Exec(program, false, false); }); }
void Run(char const* program) { b_StatementFrame(0, [&] { s_Exec(program, false, false); }); }

void Sleep(int seconds) {
    b_StatementFrame(0, [&] {
        if (seconds <= 0) return;
        t_FlushAll();
        // The COMMON signals are let in only inside ppoll, so one that comes
        // just before the sleep starts cuts it short as well: the exchange is
        // served at once and the rest is slept.
        sigset_t set, old;
        sigemptyset(&set);
        sigaddset(&set, SIGUSR1);
        sigaddset(&set, SIGUSR2);
        sigprocmask(SIG_BLOCK, &set, &old);
        timespec tNow, tEnd;
        clock_gettime(CLOCK_MONOTONIC, &tEnd);
        tEnd.tv_sec += seconds;
        for (;;) {
            if (b_iCommonPending) b_CommonPoll();
            clock_gettime(CLOCK_MONOTONIC, &tNow);
            long long nsLeft = (tEnd.tv_sec - tNow.tv_sec) * 1000000000LL + (tEnd.tv_nsec - tNow.tv_nsec);
            if (nsLeft <= 0) break;
            timespec tLeft{static_cast<time_t>(nsLeft / 1000000000LL), static_cast<long>(nsLeft % 1000000000LL)};
            if (ppoll(nullptr, 0, &tLeft, &old) == 0) break;
        }
        sigprocmask(SIG_SETMASK, &old, nullptr);
    });
}

void Sleep(CDfp& seconds) { Sleep(b_L(seconds.xValue)); }

}  // namespace morka
