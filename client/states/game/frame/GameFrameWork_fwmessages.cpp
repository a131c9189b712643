// The in-game framework messages: key bindings, windows, message-box buttons and the state itself
// post these ids; each runs one operation of the state. The ids are part of the key-map files and
// the windows' button definitions, so they never change meaning.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/windows/options/OptionWindows.h"
#include "client/characters/character/MainChar.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameDisplaySizes.h"
#include "client/states/game/exits/GameExits.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/text/EditBoxWin.h"
#include "platform/os/OsServices.h"

namespace
{
// The exit kind of the character selection; the store question of message 152.
constexpr uint32_t kExitToSelectionKind = 1;
// Only id 160 uses this constant: it posts the id back as a new message instead of running the
// store operation itself.
constexpr uintptr_t kMsgOpenStoreQuestion = 152;
// Ids bound to keys that would fire while the player types into a text box.
bool IsTyping()
{
    // A focused edit box counts as typing even while it is empty, because only the focus is
    // tested, not the text.
    return GetFocusedEditBox() != nullptr;
}

// Quick slot n of ids 43-90: four rows of twelve, each row 18 slots after the previous one.
uintptr_t QuickSlotOfId(uintptr_t uiId)
{
    // The id must be at least 43, as the subtraction is unsigned and a smaller id would wrap to a
    // huge slot. Id 43 gives index 0 and slot 0, id 54 slot 11, id 55 opens the second row at slot
    // 18, and id 90 gives index 47 and slot 3 * 18 + 11 = 65. Slots 12 to 17 of each row have no
    // id here.
    const uintptr_t uiIndex = uiId - 43;
    return uiIndex / 12 * 18 + uiIndex % 12;
}

// The text has static storage because its address, not a copy, travels as an integer argument of
// the operation; a local buffer could be gone by the time it is read.
constexpr const char kSlashText[] = "/";
}  // namespace

void GameFrameWork::OnFrameWorkMessage(uintptr_t uiId, uintptr_t uiA, uintptr_t uiB)
{
    using Op = GameOperation;
    // Ids are signed on the wire of the message ring: anything outside 9..242 does nothing.
    const intptr_t iId = static_cast<intptr_t>(static_cast<int32_t>(static_cast<uint32_t>(uiId)));
    // The id was cut to 32 bits and sign-extended, so 0xFFFFFFFF arrives here as -1 and is
    // dropped. The narrowing and the table lookups below rely on this range.
    if (iId < 9 || iId > 242)
        return;
    const int32_t iMessage = static_cast<int32_t>(iId);
    // Arguments left out reach the operation as 0, so an operation can't tell an omitted argument
    // from a zero one.
    auto Run = [this](Op eOperation, uintptr_t uiFirst = 0, uintptr_t uiSecond = 0) {
        RunGameOperation(this, eOperation, uiFirst, uiSecond);
    };
    switch (iMessage)
    {
    case 9:
        OnGameEntered();
        return;
    case 10:
        Run(Op::kOpenChatInput, 0);
        return;
    // These six ids do the same as 11 to 14, 17 and 18, but are ignored while a text box has the
    // focus. The other six toggle in either case.
    case 104:
    case 105:
    case 106:
    case 107:
    case 108:
    case 151:
        if (IsTyping())
            return;
        [[fallthrough]];
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 18:
    {
        // An id needs both a case label above and a row here: a label without a row would return
        // without doing anything. Each id has one row, so the loop runs one toggle although it
        // doesn't stop at the match.
        static constexpr struct
        {
            int32_t iId;
            Op eOperation;
        } kToggles[] = {
            {11, Op::kToggleCharInfoWin}, {104, Op::kToggleCharInfoWin}, {12, Op::kToggleInventory},
            {105, Op::kToggleInventory},  {13, Op::kToggleSkillWin},     {106, Op::kToggleSkillWin},
            {14, Op::kToggleActionWin},   {107, Op::kToggleActionWin},   {17, Op::kToggleSocialWin},
            {108, Op::kToggleSocialWin},  {18, Op::kToggleMiniHouseMenuWin}, {151, Op::kToggleMiniHouseMenuWin},
        };
        for (const auto& rkToggle : kToggles)
            if (rkToggle.iId == iMessage)
                Run(rkToggle.eOperation);
        return;
    }
    case 15:
        Run(Op::kToggleQuestWin);
        return;
    case 16:
        Run(Op::kToggleHelpWin, uiA);
        return;
    case 19:
        Run(Op::kToggleItemMallMenuWin);
        return;
    case 20:
        Run(Op::kToggleSystemWin);
        return;
    case 22:
        Exits().ExitToServerSelect();
        return;
    case 23:
        // A = 1: the world was never entered (its map could not be loaded): nothing to halt or
        // count down, the leave runs at once.
        if (uiA == kLeaveAtOnce)
            Exits().LeaveNow(kExitToSelectionKind);
        else
            Exits().ExitToCharacterSelect();
        return;
    case 24:
        Exits().ExitToLogin();
        return;
    case 25:
        Exits().QuitGame();
        return;
    case 26:
        QuitAtOnce();
        return;
    case 27:
        Exits().OnEscape();
        return;
    case 28:
        Run(Op::kSelectSelf);
        return;
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
        // The operation gets a zero-based index: 29 gives 0 and 33 gives 4.
        Run(Op::kSelectPartyMember, static_cast<uintptr_t>(iMessage - 29));
        return;
    case 34:
    case 35:
    case 36:
        Run(Op::kMainCharFade, static_cast<uintptr_t>(iMessage - 34));
        return;
    case 40:
    case 173:
    case 179:
        Run(Op::kToggleChargedItemWin);
        return;
    case 41:
        if (!IsTyping())
            Run(Op::kAttackTarget);
        return;
    case 42:
        Run(Op::kCycleNearbyTarget);
        return;
    case 91:
        Run(Op::kUseShortCut, uiA, uiB);
        return;
    case 95:
        Run(Op::kToggleWalkRun);
        return;
    case 96:
    case 97:
    case 98:
    case 99:
    {
        // 96 forward, 97 backward, 98 right (flag 3), 99 left (flag 2).
        static constexpr uintptr_t kFlags[] = {0, 1, 3, 2};
        // The last two table entries are swapped against the id order, so the id minus 96 can't
        // replace the lookup: 98 reads index 2 and passes 3.
        Run(Op::kPressMoveKey, kFlags[iMessage - 96]);
        return;
    }
    case 100:
        if (!IsTyping())
            Run(Op::kPressActionKey);
        return;
    case 101:
        Run(Op::kToggleStance);
        return;
    case 102:
        Run(Op::kUseHpStone);
        return;
    case 103:
        Run(Op::kUseSpStone);
        return;
    case 109:
        Run(Op::kTogglePartyWinSize);
        return;
    case 110:
        Run(Op::kSendCurrentMotion);
        return;
    case 111:
    case 112:
        Run(Op::kAnswerPartyInvitation, iMessage == 111 ? 1 : 0);
        return;
    case 113:
    case 114:
        Run(Op::kAnswerTradeRequest, iMessage == 113 ? 1 : 0);
        return;
    case 115:
        Run(Op::kTradeStep);
        return;
    case 116:
    case 117:
        // The sender's second value goes first and the answer second, unlike the party and trade
        // answers, which pass only the answer.
        Run(Op::kAnswerFriendRequest, uiB, iMessage == 116 ? 1 : 0);
        return;
    case 118:
        Run(Op::kRemoveFriend, uiB);
        return;
    case 125:
        Run(Op::kShowCharacterMenu, uiA);
        return;
    case 127:
        Run(Op::kCancelTradeRequest);
        return;
    case 129:
        Run(Op::kCycleShortCutSubBars);
        return;
    case 130:
    case 131:
        Run(Op::kSwapShortCutBar, iMessage == 130 ? 1 : 0);
        return;
    case 132:
    case 133:
        Run(Op::kSwapShortCutSubBar, uiA, iMessage == 132 ? 1 : 0);
        return;
    case 134:
        Run(Op::kRefreshShortCutBars);
        return;
    case 135:
        if (IsTyping())
            return;
        // The flag is raised before the layout runs, so code reached from that operation already
        // sees the change. While the player types, neither step happens.
        GameDisplaySizes::DisplayChanged() = true;
        Run(Op::kRelayoutWindows);
        return;
    // This id must stay within 9 to 242, or the range check drops it, and must differ from the
    // other labels, or the switch won't compile.
    case kOptionShowDisplaySizesMessage:
        DisplaySizes().ShowDisplayModeMenu();
        return;
    case 152:
        Run(Op::kAskOpenPrivateStore);
        return;
    case 153:
    case 154:
        Run(Op::kOpenPrivateStore, iMessage == 153 ? 3 : 1);
        return;
    case 155:
        Run(Op::kClearPrivateStoreQuestion);
        return;
    case 160:
        // The typing test has to stand here, because 152 opens the question without one.
        if (!IsTyping())
            PostFrameWorkMessage(kMsgOpenStoreQuestion, 0, 0);
        return;
    case 161:
        Run(Op::kToggleSit);
        return;
    case 163:
    case 164:
    case 165:
    case 166:
    {
        // Ids 163 to 166 map to switches 2 to 5. A nonzero switch becomes 0 and a zero one becomes
        // 1.
        const uint32_t uiSwitch = static_cast<uint32_t>(iMessage - 161);
        SetDrawSwitch(uiSwitch, GetDrawSwitch(uiSwitch) != 0 ? 0 : 1);
        return;
    }
    case 167:
        // The switch is flipped first and read back after, so the operation receives the new
        // state: a switch at 0 is set to 1 and 1 is passed on.
        SetDrawSwitch(6, GetDrawSwitch(6) != 0 ? 0 : 1);
        Run(Op::kTargetGaugeFlag, GetDrawSwitch(6));
        return;
    case 169:
    case 170:
        // The full-map and world-map keys (the map buttons' tooltips name them).
        Run(Op::kToggleMap, iMessage == 169 ? 1 : 0);
        return;
    case 171:
        Run(Op::kToggleRefusal);
        return;
    case 172:
        Run(Op::kToggleMiniHouseInventory);
        return;
    case 175:
    case 176:
    case 177:
    case 178:
    case 238:
    {
        // Chat display events: 24 say, 22 guild, 21 party, 20 whisper, 23 academy.
        static constexpr uintptr_t kEvents[] = {24, 22, 21, 20};
        // Id 238 is picked out before the lookup, since 238 - 175 = 63 lies far beyond the four
        // entries.
        Run(Op::kChatInputMode, iMessage == 238 ? 23 : kEvents[iMessage - 175]);
        return;
    }
    case 180:
    case 183:
    case 184:
    case 185:
    case 186:
    case 187:
    case 188:
    case 189:
    case 193:
    case 194:
    case 202:
    case 203:
    case 204:
    case 205:
    case 207:
    case 208:
    case 209:
    case 210:
    case 211:
    case 212:
    case 213:
    case 214:
    case 215:
    case 216:
    case 217:
    case 218:
    case 219:
    case 220:
    case 223:
    case 230:
        // The id itself is the first argument, which lets one operation tell all these messages
        // apart.
        Run(Op::kMiniHouseMessage, static_cast<uintptr_t>(iMessage), uiA);
        return;
    case 221:
        Run(Op::kInventoryCellsDimmed, 1);
        os::OutputDebugStringA("PGFM_CHARINV_LOCK\n");
        return;
    case 222:
        Run(Op::kInventoryCellsDimmed, 0);
        os::OutputDebugStringA("PGFM_CHARINV_UNLOCK\n");
        return;
    case 224:
        // Id 224 takes 5, following the 0 to 4 of the next five ids; the subtraction used there
        // would give -1 for it.
        Run(Op::kWingStoneMenu, 5);
        return;
    case 225:
    case 226:
    case 227:
    case 228:
    case 229:
        Run(Op::kWingStoneMenu, static_cast<uintptr_t>(iMessage - 225));
        return;
    case 232:
        Run(Op::kOpenChatInput, reinterpret_cast<uintptr_t>(kSlashText));
        return;
    case 233:
    case 234:
    case 235:
    case 236:
    case 237:
    {
        static constexpr uintptr_t kTabs[] = {1, 4, 5, 2, 3};
        Run(Op::kToggleSocialTab, kTabs[iMessage - 233]);
        return;
    }
    case 239:
        Exits().SendReturnToServerList();
        return;
    case 240:
        // In house mode the key leaves both auto-run and the followed character as they are.
        if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->IsHouseMode())
            return;
        Action().SetAutoRun(!Action().IsAutoRun());
        // The follow target is cleared whether auto-run was just switched on or off.
        Action().FollowCharacter(nullptr, false);
        return;
    case 241:
    case 242:
        Items().SendDept4Cmd188(iMessage == 241 ? 1 : 0);
        return;
    default:
        break;
    }
    // Only ids without a case label get here, as every case returns; a label added for an id in
    // this range would take that key from its quick slot.
    if (iMessage >= 43 && iMessage <= 90)
    {
        Run(Op::kUseShortCut, QuickSlotOfId(static_cast<uintptr_t>(iMessage)), 1);
        return;
    }
    if (iMessage >= 137 && iMessage <= 150)
    {
        // Ids 137 to 150 select modes 0 to 13 by index.
        const GameDisplaySizes::DisplayMode& rkMode = DisplaySizes().GetDisplayMode(static_cast<uint32_t>(iMessage - 137));
        DisplaySizes().SetDisplaySize(rkMode.uiWidth, rkMode.uiHeight);
        return;
    }
    // Every other id (21, 37-39, 92-94, 119-124, 126, 128, 156-159, 162, 168, 174, 181, 182,
    // 190-192, 195-201, 206, 231) does nothing.
}
