// The NPC-script lines (event 36) and the requests scripts send (events 22 and 23): each keyword's
// command with its argument; a zone request only on an ordinary map.
#include "client/states/game/npc/GameNpc.h"

#include "client/characters/GameQuestBook.h"
#include "client/protocol/GameRequests.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/exits/GameExits.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/ScreenDropTarget.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/states/game/windows/GameWindowOps.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
// The map kind of an ordinary map: scripts may send zone requests only there.
constexpr uint8_t kOrdinaryMap = 0;
// Text key of the system line SendScriptRequest prints when the map is not an ordinary one; the
// world route below does not use it.
constexpr uint32_t kTextScriptRequestRefused = 0x82F4CCD8;

// A department and command that an opcode holds (6 and 10 bits).
bool FitsOpcode(const UiSendRequest& kRecord)
{
    // Both senders test this before their narrowing casts: a department of 256 cast to uint8_t
    // would be 0, so the request would go out under another department. 63 and 1023 are the
    // highest values that pass.
    return kRecord.m_uiDepartment < 64 && kRecord.m_uiCommand < 1024;
}
}  // namespace

// ---- Requests of scripts ------------------------------------------------------------------------------

bool GameNpc::SendScriptRequest(const UiSendRequest& kRecord)
{
    // The map kind is tested before the opcode, so on any other map the player sees the refusal
    // even for a record that would not fit. A record that fails only the opcode test is dropped
    // without a line.
    if (m_rkGame.GetMapType() != kOrdinaryMap)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextScriptRequestRefused));
        return false;
    }
    if (!FitsOpcode(kRecord))
        return false;
    // The length counts only when there are bytes: a record with a null pointer goes out with an
    // empty body, whatever length it states.
    return m_rkGame.SendRequest(BuildRawRequest(static_cast<uint8_t>(kRecord.m_uiDepartment),
                                       static_cast<uint16_t>(kRecord.m_uiCommand), RequestRoute::Zone, kRecord.m_pucBytes,
                                       kRecord.m_pucBytes != nullptr ? kRecord.m_uiLength : 0));
}

// The same request by the world route. It has no map test, so scripts can use it on maps where the
// zone route is refused.
bool GameNpc::SendScriptRequestToWorld(const UiSendRequest& kRecord)
{
    if (!FitsOpcode(kRecord))
        return false;
    return m_rkGame.SendRequest(BuildRawRequest(static_cast<uint8_t>(kRecord.m_uiDepartment),
                                       static_cast<uint16_t>(kRecord.m_uiCommand), RequestRoute::World, kRecord.m_pucBytes,
                                       kRecord.m_pucBytes != nullptr ? kRecord.m_uiLength : 0));
}

// ---- NPC-script commands -----------------------------------------------------------------------------

void GameNpc::OnScriptCommand(const ScriptCommandRecord& kRecord)
{
    // kKeyword is taken from kParts without owning text of its own, so kParts must stay alive for
    // the whole method.
    const ScriptCommandParts kParts = ParseScriptCommand(kRecord.pcText);
    const std::string_view kKeyword = kParts.acKeyword;
    // Numbers are read as atoi reads them (text that is no number is 0); the argument ends the line.
    const std::string kArgument(kParts.kArgument);
    GameWindows& w = m_rkGame.GetWindows();

    // Keywords and arguments are compared exactly, including case; a line that matches no branch
    // does nothing.
    if (kKeyword == "server_ack")
    {
        // Only the low byte is sent: "300" goes out as 44, and text that is no number as 0.
        m_rkGame.SendRequest(BuildDept8Cmd29(static_cast<uint8_t>(std::atoi(kArgument.c_str()) & 0xFF)));
    }
    else if (kKeyword == "opendlg")
    {
        const std::string_view kWhich = kParts.kArgument;
        if (kWhich == "itemupgrade")
        {
            CloseItemShopWin(false);
            GameNpc::ServicePairing() = 0;
            m_rkGame.Interface().OpenItemUpgradeWin();
            // The inventory call is a toggle, so it is made only while the window is hidden;
            // without the test an inventory already open would be closed.
            if (!IsGameWindowShown(w.m_pkInventoryWin))
                m_rkGame.Interface().ToggleInventoryWin();
        }
        else if (kWhich == "weapontitle")
        {
            RunGameEventWindowOp(&m_rkGame, GameEventWindowOp::kItemUpgradeReset);
            m_rkGame.Quests().ReportWeaponTitleEvent();
            GameNpc::ServicePairing() = 0;
            if (!IsGameWindowShown(w.m_pkInventoryWin))
                m_rkGame.Interface().ToggleInventoryWin();
        }
        else if (kWhich == "kingdomquestwin")
        {
            m_rkGame.Interface().OpenKingdomQuestWin();
            SendDept8Cmd11();
        }
        else if (kWhich == "make_karis")
        {
            if (!IsGameWindowShown(w.m_pkMakeKarisWin))
                m_rkGame.Interface().OpenMakeKarisWin(true);
        }
        else if (kWhich == "guildmenu")
        {
            RunGameEventWindowOp(&m_rkGame, GameEventWindowOp::kGuildNpcMenu);
        }
    }
    else if (kKeyword == "HolyReward_Req")
    {
        // The request goes out first; then the dialog is closed and SendDept8Cmd11 follows, the
        // same closing pair that linkto uses.
        m_rkGame.SendRequest(BuildReservedByteRequest(37, 60, RequestRoute::Zone));
        CloseGameWindow(w.m_pkNPCDialogWin);
        SendDept8Cmd11();
    }
    else if (kKeyword == "linkto")
    {
        // Both start at 0 because sscanf leaves a number it cannot read untouched: "12" gives NPC
        // 12 and dialog 0, an empty argument gives 0 and 0.
        int iNpc = 0;
        int iDialog = 0;
        std::sscanf(kArgument.c_str(), "%d %d", &iNpc, &iDialog);
        if (w.m_pkNPCDialogWin != nullptr)
        {
            // The dialog shown now is closed and its closing request sent before the new one is
            // set up; the window is opened again last, once it has its new content.
            CloseGameWindow(w.m_pkNPCDialogWin);
            SendDept8Cmd11();
            // The cast through uint32_t keeps a negative number from being sign-extended in a
            // 64-bit uintptr_t: -1 arrives as 0xFFFFFFFF.
            RunGameEventWindowOp(&m_rkGame, GameEventWindowOp::kNpcDialogShow, static_cast<uintptr_t>(static_cast<uint32_t>(iNpc)),
                                 static_cast<uintptr_t>(static_cast<uint32_t>(iDialog)));
            OpenGameWindow(w.m_pkNPCDialogWin);
        }
    }
    else if (kKeyword == "quest_ack")
    {
        const int iStep = std::atoi(kArgument.c_str());
        // -1 means that no reward goes with this answer. For any other value the choice is noted
        // in the quest book, if there is one, and sent to the server ahead of the step's own
        // request.
        if (kRecord.iQuestValue != -1)
        {
            if (GameQuestBook* pkBook = GetQuestDatabase(); pkBook != nullptr)
                pkBook->SetChosenReward(kRecord.usQuestId, kRecord.iQuestValue);
            m_rkGame.SendRequest(BuildDept17Cmd17(kRecord.usQuestId, static_cast<uint32_t>(kRecord.iQuestValue)));
        }
        // Sent with or without a reward. The step answer is cut to its low byte, so 257 would go
        // out as 1.
        m_rkGame.Quests().SendDept17Cmd2(kRecord.usQuestId, kRecord.ucQuestStep, static_cast<uint32_t>(iStep) & 0xFF);
    }
    else if (kKeyword == "logout")
    {
        if (kParts.kArgument == "beautyshop")
            m_rkGame.Exits().GoToHairShop();
    }
    else if (kKeyword == "getin")
    {
        if (kParts.kArgument == "weddinghall")
            m_rkGame.SendRequest(BuildEmptyRequest(8, 86, RequestRoute::Current));
    }
}
