// Developer chat commands of an admin's '$' lines: a command line for the server, prison orders,
// camera limits, drawing and effect switches, the world clock, developer windows and the
// player's position.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/LoginServerInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/options/OptionWindows.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/EffectManager.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
constexpr uint32_t kWordServerCommand = 0x9798BBB1;
constexpr uint32_t kWordPrison = 0x34350B0E;
constexpr uint32_t kWordRelease = 0xA18DC7BF;
constexpr size_t kDebugNameLimit = 16;
// The prison order's parts are copied into buffers of this size (a terminator included).
constexpr size_t kPartBytes = 256;

bool DebugStartsWith(std::string_view kText, std::string_view kWord)
{
    return !kWord.empty() && kText.substr(0, kWord.size()) == kWord;
}

// atoi rules over the text after the word, without the overflow of atoi: held at the int range.
int32_t DebugReadInt(const char* pcText)
{
    const long lValue = std::strtol(pcText, nullptr, 10);
    if (lValue > INT_MAX)
        return INT_MAX;
    if (lValue < INT_MIN)
        return INT_MIN;
    return static_cast<int32_t>(lValue);
}

const char* DebugSkipBlanks(const char* pc)
{
    while (*pc == ' ')
        ++pc;
    return pc;
}

const char* DebugSkipWord(const char* pc)
{
    while (*pc != '\0' && *pc != ' ')
        ++pc;
    return pc;
}
}  // namespace

// ---- The world clock ------------------------------------------------------------------------------

namespace
{
// Fixed (or running again) from the current reading, without a jump.
void ClockSetFixed(bool bFixed, float fNow)
{
    LoginServerInfo& rkClock = LoginServerInfo::Instance();
    const float fBefore = rkClock.UpdateGameTime(fNow);
    rkClock.SetClockFrozen(bFixed);
    rkClock.SetClockOffset(0.0f);
    rkClock.SetClockOffset(fBefore - rkClock.UpdateGameTime(fNow));
}

// Frozen at h:m of the game day.
void ClockSetFixedTime(int32_t iHours, int32_t iMinutes, float fNow)
{
    LoginServerInfo& rkClock = LoginServerInfo::Instance();
    const float fBefore = rkClock.UpdateGameTime(fNow);
    rkClock.SetClockFrozen(true);
    rkClock.SetClockOffset(0.0f);
    rkClock.SetClockOffset(fBefore - rkClock.UpdateGameTime(fNow));
    const float fDaySeconds = static_cast<float>(iHours) * 3600.0f + static_cast<float>(iMinutes) * 60.0f;
    rkClock.SetFrozenTime(fDaySeconds * rkClock.GetDayLength() * (1.0f / 86400.0f));
}

// A game day of fSeconds from now on, counting on from the current time of day.
void ClockSetDayLength(float fSeconds, float fNow)
{
    LoginServerInfo& rkClock = LoginServerInfo::Instance();
    rkClock.UpdateGameTime(fNow);
    const float fTimeOfDay = rkClock.GetDaySeconds();
    // A length of 0 or less (or not finite) would stop the clock's division: refused unchanged.
    if (!rkClock.SetDayLength(fSeconds))
        return;
    // The offset is kept, so the start takes it out to go on from the same time of day.
    rkClock.SetServerTimeOfDay(fTimeOfDay - rkClock.GetClockOffset(), fNow);
}
}  // namespace

bool GameChat::RunPrisonCommand(const char* pcText, size_t uiWordLength, bool bRelease)
{
    static constexpr uint32_t kErrorName = 0xE61D1911;
    static constexpr uint32_t kErrorNumber = 0xE61E1911;
    static constexpr uint32_t kErrorZero = 0xE61F1911;
    static constexpr uint32_t kErrorReason = 0xE6201911;
    static constexpr uint32_t kErrorEmptyReason = 0xE6211911;
    static constexpr uint32_t kErrorText = 0xE6221911;
    auto Refuse = [this](uint32_t uiKey) {
        m_uiLastPrisonError = uiKey;
        ShowMessageWinModeless(1, "%s", GetTextByHash(uiKey));
        return false;
    };
    // One part: the characters up to the next blank; false when the text ends first or the part
    // would not fit its buffer.
    auto CopyPart = [](const char*& rpc, char (&acOut)[kPartBytes]) {
        std::memset(acOut, 0, sizeof(acOut));
        const char* pcEnd = DebugSkipWord(rpc);
        const size_t uiLength = static_cast<size_t>(pcEnd - rpc);
        if (*pcEnd == '\0' || uiLength >= kPartBytes)
            return false;
        std::memcpy(acOut, rpc, uiLength);
        rpc = pcEnd;
        return true;
    };
    m_uiLastPrisonError = 0;
    if (pcText == nullptr || std::strlen(pcText) < uiWordLength)
        return Refuse(kErrorName);
    const char* pc = DebugSkipBlanks(pcText + uiWordLength);
    char acName[kPartBytes];
    if (!CopyPart(pc, acName) || std::strlen(acName) > kDebugNameLimit)
        return Refuse(kErrorName);
    pc = DebugSkipBlanks(pc);
    char acNumber[kPartBytes];
    if (!CopyPart(pc, acNumber))
        return Refuse(kErrorNumber);
    const int32_t iNumber = DebugReadInt(acNumber);
    if (bRelease && iNumber == 0)
        return Refuse(kErrorZero);
    pc = DebugSkipBlanks(pc);
    char acReason[kPartBytes];
    if (!CopyPart(pc, acReason))
        return Refuse(kErrorReason);
    if (acReason[0] == '\0')
        return Refuse(kErrorEmptyReason);
    // The reason must fit its 16-byte field with a terminator.
    if (std::strlen(acReason) >= kPrisonReasonSize)
        return Refuse(kErrorReason);
    // The text from the blank that ended the reason; it must fit its 64-byte field.
    const char* pcRest = pc;
    if (pcRest[0] == '\0' || std::strlen(pcRest) >= kPrisonTextSize)
        return Refuse(kErrorText);
    uint8_t aucName[kName16] = {};
    std::memcpy(aucName, acName, std::strlen(acName));
    m_rkGame.SendRequest(BuildPrisonOrder(bRelease, aucName, static_cast<uint16_t>(iNumber), acReason, pcRest));
    return true;
}

bool GameChat::RunDebugCommand(const char* pcText)
{
    if (pcText == nullptr)
        return false;
    const std::string_view kText(pcText);
    const auto After = [pcText](size_t uiWord) { return DebugSkipBlanks(pcText + uiWord); };

    // 1: a command line for the server (world session, flushed at once).
    const std::string_view kServerWord = GetTextByHash(kWordServerCommand);
    if (DebugStartsWith(kText, kServerWord))
    {
        const char* pcRest = DebugSkipBlanks(DebugSkipWord(pcText));
        m_rkGame.SendRequest(BuildDept8Cmd16(pcRest));
        return true;
    }
    if (DebugStartsWith(kText, "atspeed"))
        return true;
    if (DebugStartsWith(kText, "fdel"))
    {
        const char* pcName = After(4);
        const size_t uiLength = std::strlen(pcName);
        // An over-long name is refused rather than cut into another player's name.
        if (uiLength > 0 && uiLength <= kDebugNameLimit)
        {
            uint8_t aucName[kName16] = {};
            std::memcpy(aucName, pcName, uiLength);
            m_rkGame.SendRequest(BuildDept21Cmd5(PlayerCharData::Get().GetName(), aucName));
        }
        return true;
    }
    if (DebugStartsWith(kText, "action"))
    {
        m_rkGame.Interface().OpenActionWin();
        return true;
    }
    if (DebugStartsWith(kText, "go"))
    {
        m_rkGame.Interface().ShowOptionPage(kOptionPageGraphic);
        return true;
    }
    if (DebugStartsWith(kText, "showchr") || DebugStartsWith(kText, "hidechr"))
    {
        if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetRoot() != nullptr)
            g_PKMAINCHAR->GetRoot()->SetAppCulled(kText[0] == 'h');
        return true;
    }
    if (DebugStartsWith(kText, "zoomrate"))
    {
        WorldMap::Get().SetCameraZoomRate(std::strtof(After(8), nullptr));
        return true;
    }
    if (DebugStartsWith(kText, "zoommin"))
    {
        WorldMap::Get().SetCameraZoomMin(std::strtof(After(7), nullptr));
        return true;
    }
    if (DebugStartsWith(kText, "zoommax"))
    {
        WorldMap::Get().SetCameraZoomMax(std::strtof(After(7), nullptr));
        return true;
    }
    if (DebugStartsWith(kText, "ton"))
    {
        m_rkGame.SetDrawSwitch(4, 1);
        return true;
    }
    if (DebugStartsWith(kText, "toff"))
    {
        m_rkGame.SetDrawSwitch(4, 0);
        return true;
    }
    // 13, 14: prison orders (a missing word is compared as an empty word, which never matches).
    const std::string_view kPrisonWord = GetTextByHash(kWordPrison);
    if (DebugStartsWith(kText, kPrisonWord))
        return RunPrisonCommand(pcText, kPrisonWord.size(), false);
    const std::string_view kReleaseWord = GetTextByHash(kWordRelease);
    if (DebugStartsWith(kText, kReleaseWord))
        return RunPrisonCommand(pcText, kReleaseWord.size(), true);
    if (DebugStartsWith(kText, "GM"))
    {
        // Only a player the server marked as a game master gets the command and arrest windows.
        if (m_rkGame.CharacterWindows().IsMarkedGameMaster())
            for (PgWin* pkWin : {m_rkGame.GetWindows().m_pkGMCommandWin, m_rkGame.GetWindows().m_pkGMArrestWin})
                if (pkWin != nullptr)
                    UiWindowManager::Get().OpenWindow(pkWin);
        return false;
    }
    if (DebugStartsWith(kText, "ShopWin"))
    {
        if (m_rkGame.GetWindows().m_pkShopWin != nullptr)
            UiWindowManager::Get().OpenWindow(m_rkGame.GetWindows().m_pkShopWin);
        return false;
    }
    if (kText == "SendDT")
    {
        m_rkGame.SendRequest(BuildPingTest(os::GetTickCount()));
        return true;
    }
    if (DebugStartsWith(kText, "timetest"))
    {
        ClockSetFixed(DebugReadInt(After(8)) != 0, m_rkGame.GetFrameTimeNow());
        return false;
    }
    if (DebugStartsWith(kText, "time"))
    {
        const char* pcHours = After(4);
        const char* pcMinutes = DebugSkipBlanks(DebugSkipWord(pcHours));
        ClockSetFixedTime(DebugReadInt(pcHours), DebugReadInt(pcMinutes), m_rkGame.GetFrameTimeNow());
        return false;
    }
    if (DebugStartsWith(kText, "onedaytime"))
    {
        ClockSetDayLength(std::strtof(After(10), nullptr), m_rkGame.GetFrameTimeNow());
        return true;
    }
    if (kText == "run15")
    {
        GetQuestScriptRunner().GetState().Apply(15, 0, 0);
        return true;
    }
    if (kText == "effecton" || kText == "effectoff")
    {
        g_ucEffectsEnabled = kText == "effecton" ? 1 : 0;
        return true;
    }
    if (DebugStartsWith(kText, "getpos"))
    {
        char acMap[WorldMap::kMapNameBytes + 1] = {};
        WorldMap::Get().GetMapName(acMap, sizeof(acMap));
        float fX = 0.0f;
        float fY = 0.0f;
        if (g_PKMAINCHAR != nullptr)
        {
            const NiPoint3 kPosition = g_PKMAINCHAR->GetPosition();
            fX = kPosition.x;
            fY = kPosition.y;
        }
        // Truncated toward zero; a value beyond the int range is held at its ends.
        auto Whole = [](float f) {
            if (!std::isfinite(f))
                return 0;
            if (f >= 2147483520.0f)
                return INT_MAX;
            if (f <= -2147483648.0f)
                return INT_MIN;
            return static_cast<int>(f);
        };
        char acLine[GameFrameWork::kFormatBytes];
        std::snprintf(acLine, sizeof(acLine), "%s %d  %d", acMap, Whole(fX), Whole(fY));
        PrintSystemMessage(acLine);
        return true;
    }
    return false;
}
