// The text form of velbra-file: any line read as the fields of a record
// either is refused with a message or gives bytes whose dump reads back to
// the very same bytes; the same for the parts of an ISAM image. Never a
// crash, never a read outside the line.
#include "tools/velbra-file/TextForm.h"

#include <cstdint>
#include <string>

using namespace morka;

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* pData, size_t nSize) {
    std::string_view sLine(reinterpret_cast<char const*>(pData), nSize);
    std::string sRecord;
    CTokenReader fields(sLine);
    if (fields.Fields(sRecord)) {
        std::string sText, sBack;
        ft_AppendFields(sText, sRecord);
        CTokenReader again(sText);
        if (!again.Fields(sBack) || sBack != sRecord) __builtin_trap();
    }
    static CIsamDef const s_def = [] {
        CIsamDef def;
        t_IsamParseRecord("44;0:0:10,1:10:2,2:12:4,3:16:8,4:24:4,5:28:2,6:30:4,7:34:4,8:38:6", def);
        return def;
    }();
    std::string sImage;
    CTokenReader image(sLine);
    if (image.Image(s_def, sImage)) {
        std::string sText, sBack;
        ft_AppendImage(sText, s_def, sImage);
        CTokenReader again(sText);
        if (!again.Image(s_def, sBack) || sBack != sImage) __builtin_trap();
    }
    return 0;
}
