// Modes and answers of the main character: the refusal mode, sitting, the battle stance, the
// movement and action keys, the current motion, the soul stones, friend and trade answers, the
// event-state and quest-event requests, the item question box, the wing-stone menu and the
// cycling of nearby targets.
#include "client/characters/PartyInfo.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/social/GameSocial.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/frame/GameWorldGroups.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/select/AppearanceLists.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/ExitCountdownTarget.h"
#include "client/windows/worldmap/WingPlaces.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "platform/os/ByteReader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// ToggleSit writes this act mode when the character sits down and reads it back to tell a press
// that sits from one that stands up.
constexpr uint8_t kModeActModeSitting = 4;
// While the playing sequence matches this group the character is walking or running, and a change
// of stance leaves that motion alone.
constexpr int32_t kModeMoveSequenceGroup = 100000;
constexpr int32_t kModeSeatedMotion = 4;
constexpr uint32_t kModeSitBlockingState = 373;
// A press of the sit key within this time of the last accepted one does nothing.
constexpr uint32_t kSitRepeatMs = 2000;
// The refusal mode may change once per this time.
constexpr float kRefusalPeriodSeconds = 5.0f;
// Beginners are shown the move-mode window when they leave the battle stance.
constexpr uint8_t kBeginnerLevel = 20;
// Target cycling: at most this many nearby characters, within this distance of the camera.
constexpr size_t kCycleLimit = 4;
// Measured on the ground plane with ModeFlatDistance, so height differences do not count.
constexpr float kCycleDistance = 900.0f;
// The wing stone's saved places: 10 bytes each, the map id first (-1 empty).
constexpr uintptr_t kMsgWingStonePlace = 225;

// Texts named kText are looked up with GetTextByHash and those named kText2 with GetText2ByHash; a
// hash given to the other lookup would not find its text.
constexpr uint32_t kTextRefusalRefused = 0x304D8A79;
constexpr uint32_t kTextRefusalOn = 0xFFF32441;
constexpr uint32_t kTextRefusalOff = 0x4241667A;
constexpr uint32_t kTextRefusalWait = 0x533C1A49;
constexpr uint32_t kText2SitRiding = 0x3AB2967C;
constexpr uint32_t kText2SitNotStill = 0x9FAA738F;
constexpr uint32_t kTextSitMoving = 0x9BAA7AA1;
constexpr uint32_t kTextSitStore = 0xAAA37ADE;
constexpr uint32_t kText2SitStunned = 0x786078BD;
constexpr uint32_t kText2StanceBeginner = 0xACA48DFD;
constexpr uint32_t kTextWingEmpty = 0x4E3E2E25;
constexpr uint32_t kTextWingEmptyExists = 0x9BEBE5D9;
constexpr uint32_t kText2ItemBoxQuestion = 0x2EB58D86;
constexpr size_t kItemBoxFlagOffset = 379;
// The yes and no buttons of the item question box post these two messages to the state.
constexpr uintptr_t kMsgItemBoxYes = 241;
constexpr uintptr_t kMsgItemBoxNo = 242;

// Both the window manager and the window itself must agree; a null window counts as not shown, so
// callers pass the state's window pointers unchecked.
bool ModeIsShownWin(PgWin* pkWin)
{
    return pkWin != nullptr && UiWindowManager::Get().IsOpen(pkWin) && pkWin->IsVisible();
}

// The two busy states of the main character: gathering from an object and producing.
bool ModeIsGathering(const MainChar* pkMain)
{
    return pkMain->IsCollecting() || pkMain->IsProducing();
}

// Height is left out: points 300 apart in x and 400 in y are 500 apart, whatever their z.
float ModeFlatDistance(const NiPoint3& kA, const NiPoint3& kB)
{
    const float fX = kA.x - kB.x;
    const float fY = kA.y - kB.y;
    return std::sqrt(fX * fX + fY * fY);
}

// Takes the 16-byte name record a question box allocated (null for none).
std::unique_ptr<CharNameKey> TakeNameRecord(uintptr_t uiRecord)
{
    // Ownership passes to the returned pointer, which deletes the record at the end of the
    // caller's scope. A record may therefore be taken only once and not be used through its old
    // address afterwards.
    return std::unique_ptr<CharNameKey>(reinterpret_cast<CharNameKey*>(uiRecord));
}

// The running index of target cycling (0 after entering).
size_t& CycleIndex()
{
    // One index for the whole process, not a member, which lets the static ResetTargetCycle reach
    // it without a GameAction.
    static size_t s_uiIndex = 0;
    return s_uiIndex;
}
}  // namespace

// ---- Refusal ------------------------------------------------------------------------------------------------

void GameAction::ToggleRefusal()
{
    if (GameInterface::IsEditFocused())
        return;
    // The first toggle is free; later ones wait for the period. With a start at 100.0 s, a press
    // at 103.0 s is too early and one at 105.0 s passes. The result is only used further down, so
    // a player in a party reads the refusal text even while the wait is running.
    const bool bAllowed = !m_bRefusalTimerStarted || m_rkGame.GetFrameTimeNow() - m_fRefusalStart >= kRefusalPeriodSeconds;
    if (GameAction::RefusalFlag() == 0)
    {
        // These situations block switching the mode on only; a player who already refuses can
        // still switch it off in any of them.
        if (WorldMap::Get().miniHouseMode != 0 || PartyInfo::Get().GetMemberCount() > 0 ||
            ModeIsShownWin(m_rkGame.GetWindows().m_pkPrivateStoreWin) || ModeIsShownWin(m_rkGame.GetWindows().m_pkNPCItemWin) ||
            m_rkGame.Trade().IsStoreQuestionOpen())
        {
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextRefusalRefused));
            return;
        }
        if (!bAllowed)
        {
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextRefusalWait));
            return;
        }
        // The timer starts only with an accepted change, so refused presses do not lengthen the
        // wait.
        m_bRefusalTimerStarted = true;
        m_fRefusalStart = m_rkGame.GetFrameTimeNow();
        // The plates and balloons of the characters start afresh.
        OverheadText::Get().ClearAll();
        // The flag changes here at once, without waiting for an answer to the request sent below.
        GameAction::RefusalFlag() = 1;
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextRefusalOn));
        SendEventState(true);
        return;
    }
    if (!bAllowed)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextRefusalWait));
        return;
    }
    // Switching off restarts the same timer, so switching on again has to wait the full period
    // too.
    m_bRefusalTimerStarted = true;
    m_fRefusalStart = m_rkGame.GetFrameTimeNow();
    GameAction::RefusalFlag() = 0;
    m_rkGame.PrintSystemMessage(GetTextByHash(kTextRefusalOff));
    SendEventState(false);
}

void GameAction::RestartRefusalTimer()
{
    // Setting the flag as well makes even a first toggle wait; the refusal mode itself stays as it
    // is.
    m_bRefusalTimerStarted = true;
    m_fRefusalStart = m_rkGame.GetFrameTimeNow();
}

// Sends the state only; the refusal flag and its timer are left to the caller, as ToggleRefusal
// does.
void GameAction::SendEventState(bool bOn)
{
    m_rkGame.SendRequest(BuildEmptyRequest(2, bOn ? 23 : 24, RequestRoute::Zone));
    // Refusing forgets which guild owns which monster; the map is made afresh when it is next
    // announced.
    if (bOn)
        ReleaseGuildMap();
}

// ---- Sitting and the stance ---------------------------------------------------------------------------------

void GameAction::ToggleSit()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return;
    // The order of the tests decides which text the player reads. Refusals up to the edit-box test
    // come before the time is noted, so they do not use up the repeat period.
    if (pkMain->IsRiding())
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2SitRiding));
        return;
    }
    if (pkMain->IsMoving() || pkMain->HasAbStateOfKind(kModeSitBlockingState))
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2SitNotStill));
        return;
    }
    if (GameInterface::IsEditFocused())
        return;
    const uint32_t uiNow = NowMs();
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x00000100 it gives 512.
    if (m_bSitPressed && uiNow - m_uiLastSitMs < kSitRepeatMs)
        return;
    // Noted before the remaining tests, so a press refused by one of them still silences the key
    // for the next 2000 ms.
    m_bSitPressed = true;
    m_uiLastSitMs = uiNow;
    // A skill request that is still unanswered (mode 2) refuses the press without a text.
    if (CannotActNow() || GetActionMode() == 2)
        return;
    // An action under way is stopped first, so the casting and gathering tests below see the
    // character as it is after the stop.
    if (GetActionMode() == 3)
        pkMain->StopMove(1);
    if (pkMain->IsSkillCasting() || ModeIsGathering(pkMain))
        return;
    const int32_t iActivity = pkMain->GetActivity();
    // Activity 4 is a pending skill that has not started casting, which the casting test above
    // does not catch.
    if (iActivity == 4 || iActivity == 5)
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextSitMoving));
        return;
    }
    if (ModeIsShownWin(m_rkGame.GetWindows().m_pkPrivateStoreWin))
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextSitStore));
        return;
    }
    if (pkMain->GetStopCount(0) > 0)
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2SitStunned));
        return;
    }
    // Standing up only sends the request; the act mode is not changed here, unlike sitting down,
    // which sets it at once.
    if (pkMain->GetActMode() == kModeActModeSitting)
    {
        m_rkGame.SendRequest(BuildEmptyRequest(8, 42, RequestRoute::Zone));
        return;
    }
    // The stop comes before the position is sent, so the server hears the place where the
    // character sits down, and hears it before the request to sit.
    pkMain->StopMove(1);
    pkMain->SetActMode(kModeActModeSitting);
    SendDept8Cmd18();
    m_rkGame.SendRequest(BuildEmptyRequest(8, 39, RequestRoute::Zone));
}

void GameAction::SetStanceOn()
{
    // Calling this while the stance is already on does nothing, so the idle is not started over.
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->GetBattleStance() != 0)
        return;
    pkMain->SetBattleStance(1);
    // The idle is played again to show the new stance; doing so during a walk or run would cut
    // that motion off.
    if (pkMain->MatchSequenceGroup(kModeMoveSequenceGroup) == 0)
        pkMain->ReturnToIdle();
}

void GameAction::SetStanceOff()
{
    MainChar* pkMain = g_PKMAINCHAR;
    // Acts only on a stance of exactly 1, so a repeated call does not restart the idle.
    if (pkMain == nullptr || pkMain->GetBattleStance() != 1)
        return;
    pkMain->SetBattleStance(0);
    if (pkMain->MatchSequenceGroup(kModeMoveSequenceGroup) == 0)
        pkMain->ReturnToIdle();
}

void GameAction::ToggleStance()
{
    MainChar* pkMain = g_PKMAINCHAR;
    // All of these refuse silently. Riding is not among them because a rider may still leave the
    // stance; only entering it is barred, further down.
    if (pkMain == nullptr || GameInterface::IsEditFocused() || pkMain->GetMotionMode() == kModeSeatedMotion || pkMain->IsSkillCasting() ||
        pkMain->GetStopCount(0) >= 1 || pkMain->GetStopCount(1) >= 1 || pkMain->HasLinkedObject() ||
        pkMain->HasPendingActionTarget() || ModeIsGathering(pkMain))
        return;
    // The limit is inclusive: level 20 still counts as a beginner, level 21 does not.
    const bool bBeginner = PlayerCharData::Get().GetLevel() <= kBeginnerLevel;
    UiWindowManager& rkUi = UiWindowManager::Get();
    if (pkMain->GetBattleStance() != 0)
    {
        SetStanceOff();
        // The hint is printed only together with the window it belongs to.
        if (bBeginner && m_rkGame.GetWindows().m_pkMoveModeWin != nullptr)
        {
            rkUi.OpenWindow(m_rkGame.GetWindows().m_pkMoveModeWin);
            m_rkGame.PrintSystemMessage(GetText2ByHash(kText2StanceBeginner));
        }
        return;
    }
    if (pkMain->IsRiding())
        return;
    SetStanceOn();
    if (bBeginner && m_rkGame.GetWindows().m_pkMoveModeWin != nullptr)
        rkUi.CloseWindow(m_rkGame.GetWindows().m_pkMoveModeWin);
}

// ---- Keys of the character ----------------------------------------------------------------------------------

bool GameAction::CanMoveByKeys() const
{
    const MainChar* pkMain = g_PKMAINCHAR;
    // Both stop counts must be zero; a single remaining hold of either kind blocks the keys.
    return pkMain != nullptr && pkMain->GetStopCount(0) < 1 && pkMain->GetStopCount(1) < 1 && !pkMain->IsSkillCasting();
}

void GameAction::PressMoveKey(int32_t iDirection)
{
    // The range test also guards the index into the four direction entries.
    if (GameInterface::IsEditFocused() || !CanMoveByKeys() || iDirection < 0 || iDirection > 3)
        return;
    // Only records the key; nothing moves here. Keys of the same frame add up: forward and left
    // set entries 0 and 2.
    m_kPointerState.ucPressed = 1;
    m_kPointerState.aucDirections[iDirection] = 1;
}

void GameAction::PressActionKey()
{
    if (GameInterface::IsEditFocused() || !CanMoveByKeys() || g_PKMAINCHAR == nullptr)
        return;
    // The action key acts on the current target as a click on it would.
    AttackTarget();
}

void GameAction::SendCurrentMotion()
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->GetMotionMode() == kModeSeatedMotion || GameInterface::IsEditFocused())
        return;
    // A playing motion is held where it is (and told with its time); a held one ends.
    const bool bHeld = pkMain->SetMotionTimeout(false, -1.0f);
    const float fElapsed = pkMain->GetMotionSequenceTime();
    // A held motion needs a time to send, so a negative one ends here; a motion that was released
    // goes on without it.
    if (bHeld && fElapsed < 0.0f)
        return;
    const int32_t iSequence = pkMain->GetMotionSequenceId();
    if (iSequence < 0)
        return;
    // The sequence id leads to the action row, whose first byte is the action number both requests
    // carry.
    const uint8_t* pucRow = FindActionViewInfoByMotionKey(static_cast<uint32_t>(iSequence));
    if (pucRow == nullptr)
        return;
    if (bHeld)
    {
        // The cap keeps the value within the 16 bits sent: 1.5 s becomes 1500, while 70 s would be
        // 70000 and goes out as 65535.
        const float fMs = std::fmin(fElapsed * 1000.0f, 65535.0f);
        m_rkGame.SendRequest(BuildDept8Cmd34(pucRow[0], static_cast<uint16_t>(fMs)));
        return;
    }
    m_rkGame.SendRequest(BuildActionRequest(pucRow[0]));
}

// ---- Soul stones and quest events ---------------------------------------------------------------------------

void GameAction::UseHpStone()
{
    if (GameInterface::IsEditFocused())
        return;
    // A quest script watching the stones hears of the press before the use is tested.
    GetQuestScriptRunner().GetState().FireHpStone();
    m_rkGame.Hud().UseStatusStone(true);
}

void GameAction::UseSpStone()
{
    if (GameInterface::IsEditFocused())
        return;
    // As with the HP stone, the script event fires before the stone's use is tried, so it fires
    // even if that use is refused.
    GetQuestScriptRunner().GetState().FireSpStone();
    m_rkGame.Hud().UseStatusStone(false);
}

void GameQuests::ReportWeaponTitleEvent()
{
    // The event fires whether or not the window exists.
    GetQuestScriptRunner().GetState().FireWeaponTitle();
    if (m_rkGame.GetWindows().m_pkWeaponTitleWin != nullptr)
        UiWindowManager::Get().OpenWindow(m_rkGame.GetWindows().m_pkWeaponTitleWin);
}

void GameQuests::SendDept17Cmd2(uint16_t usId, uint8_t ucByte, uint32_t uiValue)
{
    // Seven bytes, low byte first: the id, the single byte, then the value. Id 0x1234 goes out as
    // 34 12 and value 0x01020304 as 04 03 02 01; writing them singly keeps struct padding and host
    // byte order out of the message.
    const uint8_t aucBody[7] = {static_cast<uint8_t>(usId & 0xFF), static_cast<uint8_t>(usId >> 8), ucByte,
                                static_cast<uint8_t>(uiValue & 0xFF), static_cast<uint8_t>(uiValue >> 8),
                                static_cast<uint8_t>(uiValue >> 16), static_cast<uint8_t>(uiValue >> 24)};
    m_rkGame.SendRequest(BuildRawRequest(17, 2, RequestRoute::Zone, aucBody, sizeof(aucBody)));
}

void GameQuests::SendDept17Cmd7(uint16_t usId)
{
    // The id goes low byte first: 300 is sent as 2C 01.
    const uint8_t aucBody[2] = {static_cast<uint8_t>(usId & 0xFF), static_cast<uint8_t>(usId >> 8)};
    m_rkGame.SendRequest(BuildRawRequest(17, 7, RequestRoute::Zone, aucBody, sizeof(aucBody)));
}

void GameQuests::SendDept17Cmd11(uint16_t usId)
{
    // Same two-byte body as command 7; only the command number differs.
    const uint8_t aucBody[2] = {static_cast<uint8_t>(usId & 0xFF), static_cast<uint8_t>(usId >> 8)};
    m_rkGame.SendRequest(BuildRawRequest(17, 11, RequestRoute::Zone, aucBody, sizeof(aucBody)));
}

// ---- Friend answers ---------------------------------------------------------------------------------------------

void GameSocial::AnswerFriendRequest(uintptr_t uiNameRecord, bool bYes)
{
    // Taken before anything else so that the record is freed on every path, for a no as well as a
    // yes.
    const std::unique_ptr<CharNameKey> upName = TakeNameRecord(uiNameRecord);
    if (!upName)
        return;
    m_rkGame.SendRequest(BuildDept21Cmd4(GetOwnCharacterName(), upName->aucBytes, bYes ? 1 : 0));
}

void GameSocial::RemoveFriend(uintptr_t uiNameRecord)
{
    // The record is consumed here too, even though no answer value is sent.
    const std::unique_ptr<CharNameKey> upName = TakeNameRecord(uiNameRecord);
    if (!upName)
        return;
    m_rkGame.SendRequest(BuildDept21Cmd5(GetOwnCharacterName(), upName->aucBytes));
}

// ---- The wing stone's places --------------------------------------------------------------------------------

std::string GameHud::WingStoneMenuRowText(uint32_t uiRow, int32_t iMapId)
{
    char acLine[GameFrameWork::kFormatBytes] = {};
    const std::string kMapName = iMapId >= 0 ? MapDisplayNameById(iMapId) : std::string();
    // The upper bound must be tested before the cast: 65541 would otherwise shrink to 5 and find
    // another map's row.
    const bool bMap = iMapId >= 0 && iMapId <= 0xFFFF && FindMapInfoById(static_cast<uint16_t>(iMapId)) != nullptr;
    if (bMap)
        std::snprintf(acLine, sizeof(acLine), " %u. %s", uiRow, kMapName.c_str());
    else if (GetTextByHash(kTextWingEmptyExists)[0] != '\0')
    {
        // The table's text takes the place number in its first "%d"; never used as a format.
        std::string kText = GetTextByHash(kTextWingEmpty);
        // Only the first "%d" is replaced, so "%d. Free" in row 3 reads "3. Free"; a text without
        // one is shown unchanged.
        const size_t uiAt = kText.find("%d");
        if (uiAt != std::string::npos)
            kText.replace(uiAt, 2, std::to_string(uiRow));
        std::snprintf(acLine, sizeof(acLine), "%s", kText.c_str());
    }
    else
        std::snprintf(acLine, sizeof(acLine), " %u. Empty Space", uiRow);
    return acLine;
}

void GameHud::ShowWingStoneMenu()
{
    StackPanelWin* pkPanel = m_rkGame.GetWindows().m_pkPopupMenuPanel;
    if (pkPanel == nullptr)
        return;
    // The panel is shared by the popup menus, so entries of the last one must go first.
    pkPanel->Clear();
    // The wing's places, never more than the five its record holds; row i posts 225 + i, which
    // makes that place the wing-stone window's choice.
    WingPlaces kPlaces;
    // Rows are numbered from 1 but messages from 0: the third place is shown as 3 and posts 227.
    // If the places cannot be read the panel stays empty, and opening it below closes it.
    if (ReadOwnWingPlaces(kPlaces))
        for (uint32_t i = 0; i < kPlaces.uiCount; ++i)
            m_rkGame.Action().AddPopupMessageEntry(WingStoneMenuRowText(i + 1, kPlaces.akPlaces[i].sMapId).c_str(),
                                                   kMsgWingStonePlace + i);
    m_rkGame.Action().OpenPopupMenuAtMouse();
}

// ---- Target cycling -----------------------------------------------------------------------------------------

void GameAction::CycleNearbyTarget()
{
    // The list is gathered afresh on each call, so the running index means a position in it, not a
    // particular character.
    CycleTargetAmong(NearbyTargetCharacters());
}

void GameAction::CycleTargetAmong(const std::vector<Char*>& kNearby)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || m_bNearbyTargetLock)
        return;
    // The index names the next choice. With three characters in reach, successive calls take
    // entries 0, 1 and 2; then 3 reaches the list's size and the walk returns to 0.
    size_t& ruiIndex = CycleIndex();
    // A missing target, the own character chosen as target, or an NPC starts the walk afresh.
    Char* pkTarget = pkMain->GetTarget();
    // The limit itself is still a valid index, so entries 0 to 4, five characters, can be visited.
    // The size test keeps the index valid when the list has become shorter since the last call.
    if (pkTarget == nullptr || pkTarget == pkMain || pkTarget->IsNpc() || ruiIndex >= kNearby.size() ||
        ruiIndex > kCycleLimit)
        ruiIndex = 0;
    // Must come before the list is indexed, since the fallback below reads entry 0.
    if (kNearby.empty())
    {
        InteractWithCharacter(nullptr);
        return;
    }
    // The own position stands in when the world or its camera is not there.
    NiPoint3 kEye = pkMain->GetPosition();
    if (WorldMap::Get().IsInitialized())
        if (const NiCamera* pkCamera = WorldMap::Get().GetCamera())
            kEye = pkCamera->GetWorldTranslate();
    Char* pkChoice = kNearby[ruiIndex];
    // An entry out of reach ends the round early and the first one is tried instead; only if that
    // fails too is the target cleared.
    if (pkChoice == nullptr || ModeFlatDistance(kEye, pkChoice->GetPosition()) > kCycleDistance)
    {
        ruiIndex = 0;
        pkChoice = kNearby[0];
        if (pkChoice == nullptr || ModeFlatDistance(kEye, pkChoice->GetPosition()) > kCycleDistance)
        {
            InteractWithCharacter(nullptr);
            ++ruiIndex;
            return;
        }
    }
    // This does more than select: an NPC monster chosen here is also walked up to.
    InteractWithCharacter(pkChoice);
    ++ruiIndex;
}

void GameAction::ResetTargetCycle()
{
    // The current target stays; only the next choice starts again from the first entry.
    CycleIndex() = 0;
}

// ---- The item question box ----------------------------------------------------------------------------------

bool GameItems::AskItemMessageBox(uint16_t usItemId)
{
    // Only items whose row asks for it (its byte 379 is 1), and one box at a time.
    const ItemInfoTable* pkItems = ItemInfoTable::GetInstance();
    if (pkItems == nullptr || m_bItemBoxOpen)
        return false;
    ByteReader kRow = pkItems->GetReaderById(usItemId);
    // The row must hold at least 380 bytes; the test after the read turns a shorter one into a no.
    if (!kRow.Seek(kItemBoxFlagOffset) || kRow.U8() != 1 || !kRow.Ok())
        return false;
    // The text is passed as an argument, so a percent sign in it is not taken as a format.
    MessageWin* pkBox = ShowMessageWin(2, "%s", GetText2ByHash(kText2ItemBoxQuestion));
    if (pkBox == nullptr)
        return false;
    FrameWorkMessage kYes;
    kYes.auiArgs[0] = kMsgItemBoxYes;
    FrameWorkMessage kNo;
    kNo.auiArgs[0] = kMsgItemBoxNo;
    pkBox->SetButtonCommands(&m_rkGame, &kYes, &kNo);
    // Set only once the box exists, so a box that could not be made does not block the next
    // question.
    m_bItemBoxOpen = true;
    return true;
}
