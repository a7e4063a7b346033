// g_file: the file queries G_EXIST, G_LOF, G_PROTECT and G_CLEARF, on names
// in the system's form. G_LOF reports the 64-bit size and succeeds only
// for a disk file that was found and is no directory; G_PROTECT reports a
// missing file (-1) and sets the mode on the file's Linux path.
#include <gcalls.h>
#include <velbra/FileCalls.h>
#include <morka/FileInfo.h>
#include <morka/FileMngr.h>
#include <morka/FileName.h>
#include <morka/FileOps.h>

#include "gcalls/GCommon.h"

#include <cctype>
#include <sys/stat.h>

namespace morka {

int G_EXIST(CBString& drive, CBString name) {
    CDfp size, days, seconds;
    CInt16 organisation, protection, owner, recordSize, keyLength, device;
    if (FIND_FILE(name, size, days, seconds, organisation, protection, owner, recordSize, keyLength, device) != 0) {
        drive = CBString();
    } else {
        int iColon = name.reversefind(':', name.length() - 1);
        drive = iColon < 0 ? CBString("S") : name.midstr(iColon + 1, name.length() - iColon - 1);
    }
    return _GStatus(0);
}

int G_LOF(CDfp& length, CBString name) {
    CFileInfo info;
    if (t_Device(name.c_str()) != DEV_DISK || t_Locate(info, name.c_str()) != 0) return _GStatus(-1);
    length = CDfp(static_cast<long long>(info.nSize));
    return _GStatus(0);
}

int G_PROTECT(CInt16& status, CBString name, CBString attrs) {
    struct stat st;
    if (t_stat(name.c_str(), &st) != 0) {
        status = -1;
        return _GStatus(status);
    }
    bool bReadOnly = true;
    std::string const& s = attrs.str();
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if ((s[i] == '+' || s[i] == '-') && std::toupper(static_cast<unsigned char>(s[i + 1])) == 'R')
            bReadOnly = s[i] == '+';
    if (t_chmod(name.c_str(), bReadOnly ? 0400 : 0600) != 0) status = -1;
    return _GStatus(status);
}

int G_CLEARF(CInt16& status, CBString name) {
    status = CInt16(b_I(t_ClearFile(name.c_str())));
    return _GStatus(status);
}

}  // namespace morka
