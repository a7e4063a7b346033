// Process: shell commands, the exec of CHAIN/LINK/RUN with its redirections,
// the child slots of ACTIVATE and the small process values.
// Choices made here:
// - nargv_parse splits at blanks and tabs; double and single quotes group a
//   word and are removed; a backslash takes the next character literally.
// - A child slot is free while it holds 0; t_GetChildPid marks the slot it
//   hands out until t_FreeChildPid, so a slot is never handed out twice
//   between the fork and the parent's record of the pid. The marks are
//   sig_atomic_t: the SIGCHLD handler frees slots.
// - t_SetProgram writes the program name into the slot record of the process
//   table only through the task's own inheritance value (the record is the
//   main task's and is shared with its children).
#include <morka/Process.h>
#include <morka/Driver.h>
#include <morka/FileMngr.h>
#include <morka/System.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace morka {

void t_TaskPublish();

namespace {

constexpr int MAX_CHILDREN = 999;
volatile sig_atomic_t s_aSlots[MAX_CHILDREN + 1];

// Opens pszPath as descriptor fdTarget; a file that cannot be opened leaves it.
bool s_RedirectTo(int fdTarget, char const* pszPath, int iFlags) {
    if (!*pszPath) return false;
    int fd = ::open(pszPath, iFlags | O_CLOEXEC, 0660);
    if (fd < 0) return false;
    bool bDone = ::dup2(fd, fdTarget) >= 0;
    ::close(fd);
    return bDone;
}

}  // namespace

int t_system(char const* pszCommand) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", pszCommand ? pszCommand : "", static_cast<char*>(nullptr));
        _exit(127);
    }
    int iStatus = 0;
    while (::waitpid(pid, &iStatus, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(iStatus)) return WEXITSTATUS(iStatus);
    if (WIFSIGNALED(iStatus)) return 128 + WTERMSIG(iStatus);
    return -1;
}

std::vector<std::string> nargv_parse(char const* pszLine) {
    std::vector<std::string> asWords;
    if (!pszLine) return asWords;
    char const* p = pszLine;
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string sWord;
        char cQuote = 0;
        for (; *p && (cQuote || (*p != ' ' && *p != '\t')); ++p) {
            if (cQuote && *p == cQuote) {
                cQuote = 0;
            } else if (!cQuote && (*p == '"' || *p == '\'')) {
                cQuote = *p;
            } else if (*p == '\\' && p[1] && cQuote != '\'') {
                sWord += *++p;
            } else {
                sWord += *p;
            }
        }
        asWords.push_back(std::move(sWord));
    }
    return asWords;
}

void t_Redirect(std::vector<std::string>& asWords, bool& bOutDisk, bool& bInDisk) {
    bOutDisk = bInDisk = false;
    std::size_t nKeep = asWords.size();
    for (std::size_t i = 1; i < asWords.size(); ++i) {
        std::string const& s = asWords[i];
        int fdTarget = -1;
        std::size_t nSign = 0;
        if (s[0] == '<') {
            fdTarget = STDIN_FILENO;
            nSign = 1;
        } else if (s[0] == '>') {
            fdTarget = STDOUT_FILENO;
        } else if (s[0] == '2' && s.size() > 1 && s[1] == '>') {
            fdTarget = STDERR_FILENO;
            nSign = 1;
        } else {
            continue;
        }
        if (nKeep > i) nKeep = i;
        if (fdTarget == STDIN_FILENO) {
            if (s_RedirectTo(fdTarget, s.c_str() + nSign, O_RDONLY)) bInDisk = true;
            continue;
        }
        bool bAppend = s.compare(nSign, 2, ">>") == 0;
        nSign += bAppend ? 2 : 1;
        int iFlags = O_WRONLY | O_CREAT | (bAppend ? O_APPEND : O_TRUNC);
        if (s_RedirectTo(fdTarget, s.c_str() + nSign, iFlags) && fdTarget == STDOUT_FILENO) bOutDisk = true;
    }
    asWords.resize(nKeep);
}

int t_Exec(std::vector<std::string> const& asWords) {
    if (asWords.empty()) return ENOENT;
    std::vector<char*> apArgs;
    for (std::string const& s : asWords) apArgs.push_back(const_cast<char*>(s.c_str()));
    apArgs.push_back(nullptr);
    std::fflush(nullptr);
    ::execvp(apArgs[0], apArgs.data());
    return errno;
}

void t_SetProgram(char const* pszProgram) {
    if (pszProgram) setenv("b_program", pszProgram, 1);
    t_TaskPublish();
}

bool RTermIsSessionLeader() { return ::getsid(0) == ::getpid(); }

uid_t t_GetSystemUid() {
    int i = getintenv("b_sysuid", -1);
    return i >= 0 ? static_cast<uid_t>(i) : ::geteuid();
}

gid_t t_GetSystemGid() {
    int i = getintenv("b_sysgid", -1);
    return i >= 0 ? static_cast<gid_t>(i) : ::getegid();
}

void t_SetHighPid(char const* psz1, char const* psz2) {
    setenv("b_highpid1", psz1 ? psz1 : "", 1);
    setenv("b_highpid2", psz2 ? psz2 : "", 1);
}

void t_ClosePrinters() {
    for (int ch = 1; ch < static_cast<int>(FileMngr.aFiles.size()); ++ch) {
        QXFILE const& f = FileMngr.aFiles[static_cast<std::size_t>(ch)];
        if (!f.bOpen || f.iDriver != DRV_PRINTER) continue;
        try {
            t_Close(ch);
        } catch (int) {
            // The parent keeps the printer; the child only lets go of it.
        }
    }
}

int t_GetMaxPid() { return MAX_CHILDREN; }

int t_GetChildPid() {
    for (int i = 1; i <= MAX_CHILDREN; ++i) {
        if (s_aSlots[i] == 0) {
            s_aSlots[i] = 1;
            return i;
        }
    }
    return 0;
}

void t_SetChildPid(int iSlot, char const* pszTaskName, char const* pszProgram) {
    (void)iSlot;
    (void)pszTaskName;
    t_SetProgram(pszProgram);
}

void t_FreeChildPid(int iSlot) {
    if (iSlot >= 1 && iSlot <= MAX_CHILDREN) s_aSlots[iSlot] = 0;
}

}  // namespace morka
