// ErrorMessage: the message text of an error number. Numbers up to 2999 take
// the system layer's text; BASIC errors (3000 + k) start with "Error k " and
// continue with the text the error table gives k (ErrorTable.h). Texts that
// name a file use the last file name in both forms and fall back to a system
// text when either name is empty.
#include <velbra/ErrorTrap.h>
#include <morka/morka.h>
#include "runtime/core/ErrorTable.h"

namespace morka {

CBString ErrorMessage(int n) {
    if (n <= 2999) return CBString(t_strerror(n));
    if (n == 3001) return CBString();

    CBString s;
    s.format("Error %d ", n - 3000);
    CErrorRow const* pRow = b_ErrorRow(n - 3000);
    CErrorForm eForm = pRow ? pRow->eForm : CErrorForm::None;

    bool bNames = !t_sMorkaFname.empty() && !t_sLinuxFname.empty();
    switch (eForm) {
    case CErrorForm::None:
        s.formata("Runtime error %d", n);
        break;
    case CErrorForm::Text:
        s += pRow->pszText;
        break;
    case CErrorForm::System:
        s += t_strerror(b_ErrorTextOf(*pRow));
        break;
    case CErrorForm::Names:
        // Without both names the whole message is the system text.
        if (!bNames) return CBString(t_strerror(b_ErrorTextOf(*pRow)));
        s.formata(pRow->pszText, t_sMorkaFname.c_str(), t_sLinuxFname.c_str());
        break;
    case CErrorForm::Command:
        s.formata(pRow->pszText, t_sMorkaFname.c_str());
        break;
    case CErrorForm::NotEmpty:
        if (!bNames) return CBString("Directory or library not empty");
        s.formata(pRow->pszText, t_sMorkaFname.c_str(), t_sLinuxFname.c_str());
        break;
    }
    return s;
}

}  // namespace morka
