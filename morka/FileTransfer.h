// FileTransfer: COPY and RENAME of keyed and record-number files between
// engines (private to the system layer): a local store file and a table on
// a database server, or tables on two servers (morka/FileTransfer.cpp).
#pragma once

namespace morka {

// True when the two paths name files of different engines: a store file and
// a server table, or tables on two servers (other users or hosts or ports).
// Malformed server paths count as one engine (its operations raise 1009).
bool t_CrossEngine(char const* pszFrom, char const* pszTo);

// Copies the keyed or record-number file pszFrom to pszTo on another
// engine: the same organisation, record size and key length, every record.
// Raises 17 when pszTo exists and bReplace is false, 1023 when it is a
// store file a program has open, 18 for a file of another organisation
// (ISAM), and the errors of either engine (1005 a server out of reach, 13 a
// refused login); then nothing is left under pszTo or a private name, and
// an existing pszTo is as it was.
void t_TransferCopy(char const* pszFrom, char const* pszTo, bool bReplace);
// The copy (never replacing: 17), then the removal of pszFrom. When the
// removal fails, the copy is removed again and the error raised: the file
// is under exactly one of the two names.
void t_TransferRename(char const* pszFrom, char const* pszTo);

}  // namespace morka
