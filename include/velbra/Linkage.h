// Linkage: COMMON variables and open channels handed from one program to
// the next. The values travel in the shared-memory object
// "/morka-<task>-common" (task number of three digits or more), open
// channels in "/morka-<task>-files"; each object is published whole and
// read once by the program it is for.
#pragma once

#include <cstddef>

namespace morka {

// One COMMON variable as the compiler describes it. cType: 'd' CDfp, 'i'
// CInt16, 'l' CInt32, 's' CBString, 'D' CDfpMatrix, 'I' CInt16Matrix, 'L'
// CInt32Matrix, 'S' CBStringMatrix (pAddress is the array object); the list
// ends with an entry whose cType is 0. Names are the only key between two
// programs and are compared exactly.
struct CommonVar {
    char cType;
    char const* pszName;
    void* pAddress;
};

// Registers the program's COMMON list (before b_Init). While enabled is
// false nothing is written or read.
void b_CommonInit(CommonVar* list, bool enabled);
// Writes every COMMON variable to this task's object (CHAIN, LINK, ACTIVATE,
// the answer to a child's GET COMMON). A failure prints "Shared memory %s
// write failed at %s:%d, errno %d:%s" and goes to b_ErrorHandler.
void b_CommonPut();
// Writes one record at dest (b_CommonSize(var) bytes); returns the position
// after it.
char* b_CommonPut(char* dest, CommonVar const* var);
// Bytes of the record of var.
std::size_t b_CommonSize(CommonVar const* var);
// Reads this task's object into the COMMON variables (by name; a variable of
// another type keeps its value, except that the three number types convert
// into each other) and removes it. No object: nothing happens. A damaged or
// foreign object raises 1034 through b_ErrorHandler.
void b_CommonGet();
// GET COMMON: asks the parent task for its COMMON values and stores those of
// the n listed variables (addresses of COMMON variables; others are
// skipped). Returns with nothing changed when this program has no parent
// task or the parent does not answer within a second.
void GetCommon(int n, ...);
// PUT COMMON: hands the n listed variables to the parent task, which takes
// them at its next statement or wait. No parent task: nothing is done.
void PutCommon(int n, ...);
// Removes this task's object at the end of a main task (a child task leaves
// it: the object is its parent's).
void b_CommonClear();
// Removes this task's object.
void b_CommonDiscard();
// Serves a COMMON exchange asked for by signal (SIGUSR2: write all for a
// child's GET COMMON; SIGUSR1: read what a child's PUT COMMON wrote). Run at
// the poll and in the waits; the signal handlers only set flags.
void b_CommonPoll();
extern volatile int b_iCommonPending;

// LINK: writes the open channels (drivers 8 and 9 are closed instead) to
// this task's files object and sets "b_qxlink". Returns 0 and hands nothing
// on ("b_qxlink" "0") when there is nothing to hand on; on a failed write it
// prints the failure, hands nothing on and returns the error number.
int b_PutLinks();
// Takes back what b_PutLinks handed on when the new program could not be
// started: removes the files object and sets "b_qxlink" to "0".
void b_LinksDiscard();

}  // namespace morka
