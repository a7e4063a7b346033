// Process: what the system layer does for programs that start programs:
// shell commands, the replacement of the program image with its
// redirections, the child-slot table of ACTIVATE, the session test and the
// owner of shared objects, and the shared-memory objects that carry COMMON
// variables and open channels from one program to the next.
#pragma once

#include <morka/CBString.h>

#include <string>
#include <sys/types.h>
#include <vector>

namespace morka {

// ---- Commands and the program image --------------------------------------
// Runs command with /bin/sh -c and waits for it. Returns its exit status
// (0..255), 128 + n when signal n ended it, or -1 when no shell could be
// started (errno then tells why).
int t_system(char const* pszCommand);
// Splits a command line into words: blanks separate words; a part in double
// or single quotes keeps its blanks and loses its quotes; a backslash takes
// the next character as it is. Never fails; an empty line gives no words.
std::vector<std::string> nargv_parse(char const* pszLine);
// Carries out the redirection words of an exec (">file" standard output,
// created 0660 and truncated; ">>file" appended; "<file" standard input;
// "2>file", "2>>file" standard error) and removes them with every word after
// the first of them. A file that cannot be opened leaves its stream as it was.
// bOutDisk / bInDisk report a redirected standard output / input.
void t_Redirect(std::vector<std::string>& asWords, bool& bOutDisk, bool& bInDisk);
// Replaces the program image (execvp of asWords[0] with the words). Returns
// only on failure, with the errno of the exec.
int t_Exec(std::vector<std::string> const& asWords);
// The name of the program about to be started (written into this task's slot
// of the process table).
void t_SetProgram(char const* pszProgram);
// True when this process leads its session (a login shell's place).
bool RTermIsSessionLeader();
// The user and group that own shared objects of the system: the values of
// b_sysuid / b_sysgid, else this process's own.
uid_t t_GetSystemUid();
gid_t t_GetSystemGid();
// SET HIGH PID: remembers the two texts for the process table (a site's
// marker for the task; kept in the environment as b_highpid1/b_highpid2 for
// programs started later).
void t_SetHighPid(char const* psz1, char const* psz2);
// Closes every printer channel (a child task leaves the printers to its
// parent).
void t_ClosePrinters();

// ---- Child slots ----------------------------------------------------------
// Slots 1..t_GetMaxPid() of the child tasks of this process.
int t_GetMaxPid();
// A free slot, reserved for the caller until t_FreeChildPid; 0 when none.
int t_GetChildPid();
// In the child: registers the slot's task name and program, and hands this
// process the task number of its parent for a program it starts by exec.
void t_SetChildPid(int iSlot, char const* pszTaskName, char const* pszProgram);
// Frees a slot (its child was reaped, or never started). Safe in a signal
// handler.
void t_FreeChildPid(int iSlot);

// ---- Shared-memory objects ----------------------------------------------
// Objects are files of /dev/shm named "/dev/shm" + pszName (b_shmdir in the
// environment names another directory).
// Publishes sBytes as the object pszName, replacing one of that name: the
// object appears whole or not at all (it is written unnamed and linked in),
// so a reader never maps a half-written object and a writer killed on the
// way leaves nothing. The file gets mode 0660 and the system user and group.
// Returns 0 or the errno of the failure.
int t_ShmPublish(char const* pszName, std::string const& sBytes);
// Takes the object pszName: reads it whole into sBytes and removes its name
// (each object is read once). Returns 0, ENOENT when there is none, or the
// errno of the failure (the object is removed then too).
int t_ShmTake(char const* pszName, std::string& sBytes);
bool t_ShmExists(char const* pszName);
void t_ShmRemove(char const* pszName);

}  // namespace morka
