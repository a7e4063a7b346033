// MultiTask: programs that start programs. SYSTEM and CSI run a shell
// command and come back; CHAIN, LINK, RUN and QUIT replace the program by
// another one in the same process (task number, COMMON and, for LINK, open
// channels carried over); ACTIVATE starts a child task, ISCHILD and KILL
// watch it; a few system CALL routines.
#pragma once

#include <morka/CBString.h>
#include <velbra/Flavour.h>
#include <velbra/NumClasses.h>

namespace morka {

// Process ids of the child slots; 0 for a free slot.
extern int aPids[1000];

// SYSTEM: polls events; a command that begins with '>' has the rest echoed
// on the terminal first. Runs the command through the shell with channels
// flushed and the terminal given back meanwhile. CSI_RETURN_CODE receives
// the command's exit status (128 + n when signal n ended it, -1 when no
// shell could be started).
void System(char const* command);
// CSI: closes all channels, then SYSTEM.
void Csi(char const* command);
// CHAIN (COMMON handed over, channels closed), LINK (COMMON and open
// channels handed over), QUIT and RUN (nothing handed over). The command is
// the program and its arguments, then redirections (">f", ">>f", "<f",
// "2>f", "2>>f"). An empty command ends the program with status 0. A program
// that cannot be started ends this one with error 39 ("Command %s not
// found", exit code 253).
void Chain(char const* program);
void Link(char const* program);
void Quit(char const* program);
void Run(char const* program);
// SLEEP: polls events, then sleeps the whole seconds (0 or less: no sleep).
// A COMMON exchange asked for by a child or the parent is served meanwhile.
void Sleep(int seconds);
void Sleep(CDfp& seconds);
// The shell command line of a BASIC command line: shell characters in words
// are quoted, the word after '<', '>' or ">>" is a file name turned into its
// Linux form, the first word (and the second after "start ") lower case
// unless the line begins with '.' or '/'; converted to UTF-8. An empty
// result raises the string library's index error.
CBString b_CommandLine(char const* command);

// ACTIVATE: hands COMMON to the child and starts program (through the search
// path, no arguments) as a child task with the task number of this program.
// Returns the child's slot number (1..999); -1 when no slot is free; 0 when
// the fork fails. An empty program name forks a copy of this program that
// goes on after the call, which returns -2 in that copy. A child whose
// program cannot be started ends with status 127.
int Activate(char const* program, int, int);
// KILL: SIGTERM to the child of the slot (a slot out of range or free: nothing).
void Kill(int slot);
// ISCHILD: -1 while the slot's child runs with no change of state, else 0
// (also for a slot out of range or free). A child found ended is reaped and
// its slot freed; a stopped one keeps its slot.
int Ischild(int slot);
// Start-up / end of the child table: SIGCHLD reaps ended children.
void b_MtaskInit();
void b_MtaskExit();

// CRYPT_PASSWORD: hash := the SHA-512 crypt of password with a fresh random
// salt "$6$" + 8 digits + "$"; CALL_RETURN_VALUE 0, or -1 with iERR the
// system error number.
void CRYPT_PASSWORD(CBString& hash, CBString password);
// TIME_OFFSET_FROM_UTC: seconds local time is ahead of UTC at time (seconds
// since the epoch). CALL_RETURN_VALUE 0.
void TIME_OFFSET_FROM_UTC(CInt32& offset, CInt32 time);
void TIME_OFFSET_FROM_UTC(CDfp& offset, CDfp time);
// DAEMON: leaves the terminal and detaches (daemon(3)); CALL_RETURN_VALUE
// is its result.
void DAEMON(CInt16 nochdir, CInt16 noclose);
// SET_HIGH_PID: hands both texts to the system layer; CALL_RETURN_VALUE 0.
void SET_HIGH_PID(CBString s1, CBString s2);

}  // namespace morka
