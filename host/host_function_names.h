// The host's service functions as the plug-in looks them up: decorated export
// names in lookup order. Shared by the binding and by the stand-in host's tests.
#pragma once

#include <array>
#include <string_view>

namespace kovinard {

inline constexpr std::array<std::string_view, 34> kHostFunctionExportNames = {
    "_APARegistCallback@8",
    "_APASetTimer@12",
    "_APAKillTimer@4",
    "_APAIsBusy@0",
    "_APAExecALMail@4",
    "_APAGetMailbox@0",
    "_APAGetAccount@4",
    "_APAGetFolderName@4",
    "_APAImportFile@12",
    "_APASaveMail@16",
    "_APAMoveMail@8",
    "_APAMarkMail@12",
    "_APADeleteMail@4",
    "_APAFolderGetCurrentFolder@4",
    "_APAFolderGetCurrentEntry@4",
    "_APAFolderGetSelectEntry@8",
    "_APAFolderChangePassword@8",
    "_APAFolderMailTo@8",
    "_APAFolderReply@8",
    "_APAFolderForward@8",
    "_APAFolderOpenMail@12",
    "_APASendGetText@8",
    "_APASendGetHeader@4",
    "_APASendSetText@8",
    "_APASendSetHeader@8",
    "_APASendGetEditor@4",
    "_APAViewGetText@4",
    "_APAViewGetHeader@4",
    "_APAViewSetText@8",
    "_APAViewGetPath@4",
    "_APAViewGetEditor@4",
    "_APAViewChangeMail@8",
    "_APASjisToJis@12",
    "_APAJisToSjis@12",
};

}  // namespace kovinard
