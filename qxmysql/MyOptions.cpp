// MyOptions: MY_OPTIONS and MY_SET_SERVER_OPTION. The client library reads
// an option's value through a pointer of the option's own type, so the value
// text is converted by a table of option kinds: an unsigned integer, an
// unsigned long, a boolean byte, no value, or the text. Passing the text to
// a numeric option would make the library read its bytes as a number ("0"
// would turn LOCAL INFILE on). Options missing from the table (those that
// take two values or a callback) are refused with 1.
#include <qxmysql.h>

#include "qxmysql/MyTables.h"

#include <cerrno>
#include <cstdlib>
#include <strings.h>

namespace morka {

namespace {

enum class EOptionKind { None, Text, UInt, ULong, Bool };

struct COptionKind {
    mysql_option eOption;
    EOptionKind eKind;
};

constexpr COptionKind s_aOptionKinds[] = {
    {MYSQL_OPT_CONNECT_TIMEOUT, EOptionKind::UInt},
    {MYSQL_OPT_COMPRESS, EOptionKind::None},
    {MYSQL_OPT_NAMED_PIPE, EOptionKind::None},
    {MYSQL_INIT_COMMAND, EOptionKind::Text},
    {MYSQL_READ_DEFAULT_FILE, EOptionKind::Text},
    {MYSQL_READ_DEFAULT_GROUP, EOptionKind::Text},
    {MYSQL_SET_CHARSET_DIR, EOptionKind::Text},
    {MYSQL_SET_CHARSET_NAME, EOptionKind::Text},
    {MYSQL_OPT_LOCAL_INFILE, EOptionKind::UInt},
    {MYSQL_OPT_PROTOCOL, EOptionKind::UInt},
    {MYSQL_SHARED_MEMORY_BASE_NAME, EOptionKind::Text},
    {MYSQL_OPT_READ_TIMEOUT, EOptionKind::UInt},
    {MYSQL_OPT_WRITE_TIMEOUT, EOptionKind::UInt},
    {MYSQL_OPT_USE_RESULT, EOptionKind::None},
    {MYSQL_OPT_USE_REMOTE_CONNECTION, EOptionKind::None},
    {MYSQL_OPT_USE_EMBEDDED_CONNECTION, EOptionKind::None},
    {MYSQL_OPT_GUESS_CONNECTION, EOptionKind::None},
    {MYSQL_SET_CLIENT_IP, EOptionKind::Text},
    {MYSQL_SECURE_AUTH, EOptionKind::Bool},
    {MYSQL_REPORT_DATA_TRUNCATION, EOptionKind::Bool},
    {MYSQL_OPT_RECONNECT, EOptionKind::Bool},
    {MYSQL_OPT_SSL_VERIFY_SERVER_CERT, EOptionKind::Bool},
    {MYSQL_PLUGIN_DIR, EOptionKind::Text},
    {MYSQL_DEFAULT_AUTH, EOptionKind::Text},
    {MYSQL_OPT_BIND, EOptionKind::Text},
    {MYSQL_OPT_SSL_KEY, EOptionKind::Text},
    {MYSQL_OPT_SSL_CERT, EOptionKind::Text},
    {MYSQL_OPT_SSL_CA, EOptionKind::Text},
    {MYSQL_OPT_SSL_CAPATH, EOptionKind::Text},
    {MYSQL_OPT_SSL_CIPHER, EOptionKind::Text},
    {MYSQL_OPT_SSL_CRL, EOptionKind::Text},
    {MYSQL_OPT_SSL_CRLPATH, EOptionKind::Text},
    {MYSQL_OPT_CONNECT_ATTR_RESET, EOptionKind::None},
    {MYSQL_OPT_CONNECT_ATTR_DELETE, EOptionKind::Text},
    {MYSQL_SERVER_PUBLIC_KEY, EOptionKind::Text},
    {MYSQL_ENABLE_CLEARTEXT_PLUGIN, EOptionKind::Bool},
    {MYSQL_OPT_CAN_HANDLE_EXPIRED_PASSWORDS, EOptionKind::Bool},
    {MYSQL_OPT_SSL_ENFORCE, EOptionKind::Bool},
    {MYSQL_OPT_MAX_ALLOWED_PACKET, EOptionKind::ULong},
    {MYSQL_OPT_NET_BUFFER_LENGTH, EOptionKind::ULong},
    {MYSQL_OPT_TLS_VERSION, EOptionKind::Text},
};

COptionKind const* s_FindKind(int iOption) {
    for (COptionKind const& k : s_aOptionKinds)
        if (static_cast<int>(k.eOption) == iOption) return &k;
    return nullptr;
}

// The whole text as an unsigned number (blanks before it allowed); false
// when it is no number.
bool s_Number(CBString const& s, unsigned long& nOut) {
    char const* psz = s.c_str();
    char* pEnd = nullptr;
    errno = 0;
    long long n = std::strtoll(psz, &pEnd, 10);
    if (pEnd == psz || *pEnd || errno || n < 0) return false;
    nOut = static_cast<unsigned long>(n);
    return true;
}

bool s_IsUtf8Charset(CBString const& s) {
    return strcasecmp(s.c_str(), "utf8") == 0 || strcasecmp(s.c_str(), "utf8mb3") == 0 ||
           strcasecmp(s.c_str(), "utf8mb4") == 0;
}

int s_SetOption(int iConn, COptionKind const& k, CBString const& value) {
    MYSQL* pMySql = m_pMySql[iConn];
    unsigned long n = 0;
    switch (k.eKind) {
    case EOptionKind::None:
        return mysql_options(pMySql, k.eOption, nullptr);
    case EOptionKind::Text: {
        int iResult = mysql_options(pMySql, k.eOption, value.c_str());
        if (iResult == 0 && k.eOption == MYSQL_SET_CHARSET_NAME) m_aConnText[iConn] = s_IsUtf8Charset(value);
        return iResult;
    }
    case EOptionKind::UInt: {
        if (!s_Number(value, n) || n > UINT32_MAX) return MY_FAILED;
        unsigned int u = static_cast<unsigned int>(n);
        return mysql_options(pMySql, k.eOption, &u);
    }
    case EOptionKind::ULong:
        if (!s_Number(value, n)) return MY_FAILED;
        return mysql_options(pMySql, k.eOption, &n);
    case EOptionKind::Bool: {
        if (!s_Number(value, n)) return MY_FAILED;
        my_bool b = n != 0;
        return mysql_options(pMySql, k.eOption, &b);
    }
    }
    return MY_FAILED;
}

}  // namespace

int MY_OPTIONS(CInt16 h, CInt16 option, CBString value) {
    return _MyOnConnection(h, MY_FAILED, [&](int i) {
        COptionKind const* pKind = s_FindKind(option.iValue);
        return pKind ? s_SetOption(i, *pKind, value) : MY_FAILED;
    });
}

int MY_SET_SERVER_OPTION(CInt16 h, CInt16 option) {
    return _MyOnConnection(h, MY_FAILED, [&](int i) {
        return mysql_set_server_option(m_pMySql[i], static_cast<enum_mysql_set_option>(option.iValue));
    });
}

}  // namespace morka
