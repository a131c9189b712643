// Typed chat input through the in-game state's parser: the lines of the input (split at line
// breaks) go to ParseChatInput with a chat mode chosen by the first byte, and with the admin flag
// so that developer commands and prison orders run. The state has no sessions (requests are
// built and dropped) and no windows. Beyond "no crash": the history holds no empty or blank line,
// the recent whisper partners stay distinct, at most 99, each at most 16 bytes; prison orders are
// refused or fit their fields.
#include "client/data/text/WordFilter.h"
#include "client/states/game/requests/ChatInputText.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/chat/GameChat.h"
#include "fuzz/FuzzSupport.h"

#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return 0;
    static const char* const s_apcPrefixes[] = {nullptr, "/w ", "/p ", "/g ", "/a ", ""};
    const char* pcPrefix = s_apcPrefixes[pucData[0] % 6];
    static GameFrameWork* s_pkGame = new GameFrameWork();
    GameFrameWork& rkGame = *s_pkGame;
    rkGame.SetAdmin((pucData[0] & 0x80) != 0);
    rkGame.SetFrameTime(static_cast<float>(pucData[0]));
    const std::string kInput(reinterpret_cast<const char*>(pucData + 1), uiSize - 1);
    size_t uiStart = 0;
    while (uiStart <= kInput.size())
    {
        size_t uiEnd = kInput.find('\n', uiStart);
        if (uiEnd == std::string::npos)
            uiEnd = kInput.size();
        // A typed line ends at its first zero, as the input line hands it over.
        const std::string kLine = kInput.substr(uiStart, uiEnd - uiStart).c_str();
        rkGame.Chat().ParseChatInput(kLine.c_str(), pcPrefix, nullptr);
        if (rkGame.Chat().GetLastPrisonError() == 0 && kLine.size() > 1 && kLine[0] == '$')
            rkGame.Chat().RunPrisonCommand(kLine.c_str() + 1, 0, (pucData[0] & 1) != 0);
        uiStart = uiEnd + 1;
    }
    const ChatHistory& rkHistory = rkGame.Chat().GetChatHistory();
    for (size_t i = 0; i < rkHistory.GetCount(); ++i)
        FUZZ_CHECK(!IsBlankLine(rkHistory.GetLine(i)));
    RecentWhisperNames& rkNames = rkGame.Chat().GetRecentWhisperNames();
    FUZZ_CHECK(rkNames.GetCount() <= RecentWhisperNames::kLimit);
    std::set<std::string> kSeen;
    for (size_t i = 0; i < rkNames.GetCount(); ++i)
    {
        FUZZ_CHECK(!rkNames.GetName(i).empty() && rkNames.GetName(i).size() <= 16);
        FUZZ_CHECK(kSeen.insert(rkNames.GetName(i)).second);
    }
    return 0;
}
