// g_ascii: G_ASCII and G_CRYPT, the two in-place byte walks over a string.
#include <gcalls.h>

#include "gcalls/GCommon.h"

#include <array>

namespace morka {

namespace {

// The ASCII form of the system set's letters 192..234; 0 keeps the byte.
constexpr char s_zzr2asc[43] = {
    'A', 'a', 'a', 'a', 'a', 'E', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i', 'O',  // 192
    'o', 'o', 'o', 'o', 'U', 'u', 'u', 'u', 'u', 'C', 'c', 'N', 'n',            // 207
    0,   0,   'A', 'a', 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   'y',  // 220
};

// Every byte through one table: the letters folded, the rest unchanged.
constexpr std::array<unsigned char, 256> s_aFold = [] {
    std::array<unsigned char, 256> a{};
    for (int c = 0; c < 256; ++c) a[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
    for (int c = 192; c <= 234; ++c)
        if (s_zzr2asc[c - 192] != 0) a[static_cast<std::size_t>(c)] = static_cast<unsigned char>(s_zzr2asc[c - 192]);
    return a;
}();

}  // namespace

int G_ASCII(CBString& s) {
    for (char& c : s.str()) c = static_cast<char>(s_aFold[static_cast<unsigned char>(c)]);
    return _GStatus(0);
}

int G_CRYPT(CBString& s) {
    std::string& str = s.str();
    for (std::size_t i = 0; i < str.size(); ++i) str[i] = static_cast<char>(str[i] ^ ((i + 1) & 31));
    return _GStatus(0);
}

}  // namespace morka
