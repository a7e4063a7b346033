// g_sys: G_SYSENV, G_ISLIB and G_MTIME, the system values.
#include <gcalls.h>
#include <velbra/SysEnv.h>

#include "gcalls/GCommon.h"

#include <morka/Clock.h>

namespace morka {

int G_SYSENV(CBString& value, CInt16 n, CBString name) {
    value = SysEnv(n, name.c_str());
    return _GStatus(0);
}

int G_ISLIB(CDfp& value, CBString) {
    value = CDfp(10000000);
    return _GStatus(0);
}

int G_MTIME(CDfp& ms) {
    ms = CDfp(t_NowMs());
    return _GStatus(0);
}

}  // namespace morka
