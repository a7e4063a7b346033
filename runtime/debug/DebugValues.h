// DebugValues: what the debugger's commands share about variables: the
// storage a reference names, its checks, and values written as text. Numbers
// are written with '.' whatever OPTION COMMA did to the numeric locale.
#pragma once

#include <velbra/Debug.h>

#include <string>

namespace morka {

// "%g" of a BASIC real, with '.'.
std::string b_DbgNumber(dfp_t x);
// The text in lower case (names are shown so).
std::string b_DbgLower(char const* psz);
// The type letter of an entry in lower case (the element kind of an array).
char b_DbgKind(CTypeMap const* pEntry);
bool b_DbgIsArray(CTypeMap const* pEntry);
// The storage a reference names: the variable, or the element its indices
// select (looked up again each time); null when out of range.
void* b_DbgCell(CTarget const& t);
// The index checks of print, set and watch: the number of indices against
// the array, then the bounds. Empty when the reference passes, else the
// message. bSimple: a simple variable is needed too (set).
std::string b_DbgCheck(CTarget const& t, bool bSimple);
// The string a string reference shows: its field and position parts
// applied to s.
CBString b_DbgStringPart(CTarget const& t, CBString const& s);
// A simple value at p of kind c ('d' 'i' 'l' 'e' 's') as the debugger
// compares it: the number, or the string (parts applied).
dfp_t b_DbgNumberAt(char c, void const* p);

}  // namespace morka
