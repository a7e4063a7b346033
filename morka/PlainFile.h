// PlainFile: the name operations on one plain file (a regular file, or an
// empty directory for removal), which the stream drivers offer and the keyed
// drivers use for the file beside their lock file. Each raises the failing
// call's operating-system number.
#pragma once

#include <morka/CBString.h>

namespace morka {

// An empty regular file; 17 when the name exists.
void t_PlainCreate(CBString const& sPath);
// unlink, or rmdir for a directory.
void t_PlainRemove(CBString const& sPath);
// Renames without replacing (17 when the target exists).
void t_PlainRename(CBString const& sFrom, CBString const& sTo);
// Truncates to 0 bytes.
void t_PlainClear(CBString const& sPath);
// Copies through a temporary file renamed into place: 17 when the target
// exists and bReplace is false; bKeep also copies the permission bits and
// times. A failed copy leaves the old target as it was.
void t_PlainCopy(CBString const& sFrom, CBString const& sTo, bool bReplace, bool bKeep);

}  // namespace morka
