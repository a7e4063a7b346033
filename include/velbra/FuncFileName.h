// FuncFileName: the file-name functions, the language's view of the system
// layer's file-name translation (morka/FileName.h).
#pragma once

#include <morka/CBString.h>

namespace morka {

// VirtualFile gives the system's form of a Linux path
// (t_linux_fn_2_morka_fn(name, 0)), LinuxFile the Linux path of a name in the
// system's form (t_morka_fn_2_linux_fn(name); empty when the name is
// malformed or names no file). A null name gives an empty string.
CBString VirtualFile(char const* name);
CBString LinuxFile(char const* name);

}  // namespace morka
