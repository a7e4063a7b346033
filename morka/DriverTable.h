// DriverTable: the drivers that fill the slots of the driver table, one
// factory each (private to the system layer). Driver.cpp puts them in their
// slots on first use; a new driver adds its factory here and its slot there.
#pragma once

#include <morka/Driver.h>

namespace morka {

CDriver& t_ConsoleDriver();
CDriver& t_SequentialDriver();
CDriver& t_TextDriver();
CDriver& t_PrinterDriver();
CDriver& t_KeyedDriver();
CDriver& t_DirectDriver();
CDriver& t_RawDriver();
CDriver& t_IsamDriver();

// The name operations of a store file (keyed, record-number and ISAM files):
// the file and the lock table beside it go together.
void t_StoreFilesRemove(CBString const& sPath);
void t_StoreFilesRename(CBString const& sFrom, CBString const& sTo);
// Whether the name is a keyed, record-number or ISAM file (a store file or a
// server table) of organisation eOrg; never raises.
bool t_ProbeRecordFile(char const* pszPath, int eOrg);

}  // namespace morka
