// GConv: the legacy conversion tables of G_STRCONV (GConvTables.cpp).
#pragma once

namespace morka {

// G_STRCONV's tables (GConvTables.cpp), indexed by byte - 128 or byte - 160.
extern unsigned char const _dos2zzr[128];
extern unsigned char const _dos2lt9[128];
extern unsigned char const _iso2zzr[96];
extern unsigned char const _iso2dos[96];
extern unsigned char const _zzr2dos[128];
extern unsigned char const _zzr2lt9[96];

}  // namespace morka
