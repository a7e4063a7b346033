// MultiTask: child tasks. ACTIVATE forks a child that shares the task
// number of this program (its COMMON objects meet the parent's) and, given a
// program, execs it. Choices made here:
// - A slot is freed exactly when its child is reaped: the SIGCHLD handler
//   reaps children that ended (a stopped child keeps its slot, so KILL still
//   reaches it), ISCHILD reaps one it finds ended. SIGCHLD is blocked while
//   the parent records a new child's pid and while ISCHILD looks, so the two
//   never count one child twice.
// - The child learns its parent's pid through "b_parentpid": GET and PUT
//   COMMON signal only that parent.
// - ACTIVATE answers the slot (1..999), -1 when no slot is free, 0 when the
//   fork fails; a copy made with an empty program name answers -2; a child
//   whose program cannot be started ends with status 127 (no second copy of
//   the parent runs on).
#include <velbra/MultiTask.h>
#include <velbra/Debug.h>
#include <velbra/ErrorTrap.h>
#include <velbra/Events.h>
#include <velbra/Hooks.h>
#include <velbra/Linkage.h>
#include <morka/morka.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace morka {

int aPids[1000];

namespace {

bool s_InRange(int slot) { return slot > 0 && slot <= t_GetMaxPid(); }

void s_Free(int slot) {
    aPids[slot] = 0;
    t_FreeChildPid(slot);
}

void s_OnChild(int) {
    int iSavedErrno = errno;
    for (int i = 1; i <= t_GetMaxPid(); ++i) {
        pid_t pid = aPids[i];
        int iStatus;
        if (pid > 0 && waitpid(pid, &iStatus, WNOHANG) == pid) s_Free(i);
    }
    errno = iSavedErrno;
}

// Blocks SIGCHLD for its lifetime.
class CChildSignalBlock {
public:
    CChildSignalBlock() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGCHLD);
        sigprocmask(SIG_BLOCK, &set, &m_old);
    }
    ~CChildSignalBlock() { sigprocmask(SIG_SETMASK, &m_old, nullptr); }
    CChildSignalBlock(CChildSignalBlock const&) = delete;
    CChildSignalBlock& operator=(CChildSignalBlock const&) = delete;

private:
    sigset_t m_old;
};

void s_SetChildSignal(void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &sa, nullptr);
}

// The child's side of ACTIVATE after the fork.
int s_InChild(char const* program, int slot, pid_t pidParent) {
    DBG.ForkChild();
    t_ClosePrinters();
    b_iOnSignalsTraps &= ~0x300;
    Error.bOnErrorGoto = false;
    for (int& pid : aPids) pid = 0;
    setenv("b_parentpid", std::to_string(pidParent).c_str(), 1);
    if (!program || !*program) {
        // This copy has the values the parent just wrote: the object is not for it.
        b_CommonDiscard();
        return -2;
    }
    t_SetChildPid(slot, Morka.pszTaskName, program);
    std::fflush(nullptr);
    execlp(program, program, static_cast<char*>(nullptr));
    _exit(127);
}

}  // namespace

int Activate(char const* program, int, int) {
    b_CommonPut();
    int slot = t_GetChildPid();
    if (slot == 0) return -1;
    t_FlushAll();
    std::fflush(nullptr);
    pid_t pidParent = getpid();
    pid_t pid;
    {
        CChildSignalBlock block;
        pid = fork();
        if (pid > 0) aPids[slot] = pid;
    }
    if (pid < 0) {
        t_FreeChildPid(slot);
        return 0;
    }
    if (pid == 0) return s_InChild(program, slot, pidParent);
    return slot;
}

void Kill(int slot) {
    if (!s_InRange(slot)) return;
    pid_t pid = aPids[slot];
    if (pid > 0) kill(pid, SIGTERM);
}

int Ischild(int slot) {
    if (!s_InRange(slot)) return 0;
    CChildSignalBlock block;
    pid_t pid = aPids[slot];
    if (pid <= 0) return 0;
    int iStatus = 0;
    pid_t r = waitpid(pid, &iStatus, WNOHANG | WUNTRACED);
    if (r == 0) return -1;
    if (r < 0 || WIFEXITED(iStatus) || WIFSIGNALED(iStatus)) s_Free(slot);
    return 0;
}

void b_MtaskInit() {
    for (int i = 1; i <= t_GetMaxPid(); ++i)
        if (aPids[i]) s_Free(i);
    s_SetChildSignal(s_OnChild);
}

void b_MtaskExit() { s_SetChildSignal(SIG_DFL); }

}  // namespace morka
