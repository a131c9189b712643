// The battle owner's ACT (department 8) handlers of movement, actions, rides and the results of
// the player's own action requests. Every body is read through a bounded reader: a message
// shorter than its fields is dropped, and a server text is never used as a format.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/text/ErrorCodeText.h"
#include "client/data/text/TextLookup.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/handlers/GameHandlerSupport.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/view/GameView.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "engine/core/math/NiPoint3.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cmath>
#include <cstdio>

using namespace game_handlers;

namespace game_handlers
{
namespace
{
// The kText constants are keys for GetTextByHash and the kText2 one is a key for GetText2ByHash; a
// hash has to go to the lookup its prefix names.
constexpr uint32_t kTextMounted = 0x43482579;
constexpr uint32_t kTextRideTired = 0x81A4DDE2;
constexpr uint32_t kTextActivityBusy = 0x3B582498;
constexpr uint32_t kText2ActivityRefused = 0x786078BD;
// 2689 means success both in the answer that starts an activity and in the one that ends it. The
// other two codes matter only to the start answer, where each has its own text.
constexpr uint16_t kResultActivityOk = 2689;
constexpr uint16_t kResultActivityBusy = 2691;
constexpr uint16_t kResultActivityRefused = 2694;

// The point on the ground under (x, y); false when the world has none.
bool GroundPointAt(uint32_t uiX, uint32_t uiY, NiPoint3& rkPoint)
{
    // Map positions arrive as whole numbers and the ground lookup takes floats. Callers use
    // rkPoint only when this returns true.
    return char_world::GetGroundPoint(static_cast<float>(uiX), static_cast<float>(uiY), rkPoint);
}

// Moves the character to a map position at its current gait.
void MoveCharTo(Char& rkChar, uint32_t uiX, uint32_t uiY)
{
    // Where the world has no ground at (x, y), the target keeps the character's present height, so
    // the move still happens. WalkOrRun and the handlers that call MoveToPoint directly give the
    // move up in that case.
    NiPoint3 kPoint;
    if (!GroundPointAt(uiX, uiY, kPoint))
        kPoint = NiPoint3(static_cast<float>(uiX), static_cast<float>(uiY), rkChar.GetPosition().z);
    rkChar.MoveTo(kPoint);
}

// Distance on the ground plane; height is left out, so a slope does not change the speeds
// WalkOrRun derives from it.
float PlanarDistance(float fAx, float fAy, float fBx, float fBy)
{
    return std::sqrt((fAx - fBx) * (fAx - fBx) + (fAy - fBy) * (fAy - fBy));
}

// The act mode of the main character (without one: nothing).
void SetMainActMode(uint8_t ucMode)
{
    if (g_PKMAINCHAR != nullptr)
        g_PKMAINCHAR->SetActMode(ucMode);
}

// The main character's gait: 1 run (the battle stance of the ride), 0 walk.
void SetMainStance(int32_t iStance)
{
    // The gait is compared first, so a message that repeats the current gait does not set it
    // again.
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetRunMode() != iStance)
        g_PKMAINCHAR->SetRunMode(iStance);
}
}  // namespace
}  // namespace game_handlers

int GameBattle::On_NC_ACT_ACTMODE_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint8_t ucMode = rkPayload.U8();
    // All fields are read before Ok() is asked once, and no value is used until it has confirmed
    // that the whole message was there. The other handlers follow the same order.
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 8, 9);
    // A mode the character already has is not set a second time.
    if (pkChar != nullptr && pkChar->GetActMode() != ucMode)
        pkChar->SetActMode(ucMode);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_MOVE_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint32_t uiX = rkPayload.U32();
    const uint32_t uiY = rkPayload.U32();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 8, 19);
    // A character in the middle of a skill cast stays where it is. The position is dropped, not
    // kept for later, so only a following message can move it.
    if (pkChar != nullptr && !pkChar->IsSkillCasting())
        MoveCharTo(*pkChar, uiX, uiY);
    return HandledLength(rkPayload);
}

namespace game_handlers
{
// Walking (bRun false) and running: the speed that brings the character from where it stands to
// the target in the time the server's leg takes, then the move.
void WalkOrRun(GameFrameWork& rkState, ByteReader& rkPayload, bool bRun)
{
    // The body is 20 bytes: the handle (2), the start and end of the leg as four 4-byte
    // coordinates, and the speed (2).
    const uint16_t usHandle = rkPayload.U16();
    const uint32_t uiFromX = rkPayload.U32();
    const uint32_t uiFromY = rkPayload.U32();
    const uint32_t uiToX = rkPayload.U32();
    const uint32_t uiToY = rkPayload.U32();
    const uint16_t usSpeed = rkPayload.U16();
    // The main character is left out here; its server-driven moves come through the handlers that
    // act on g_PKMAINCHAR, and its speeds are not rescaled by these legs.
    if (!rkPayload.Ok() || IsMainCharHandle(usHandle))
        return;
    Char* pkChar = rkState.View().FindCharOrRequest(usHandle, 8, bRun ? 26 : 24);
    if (pkChar == nullptr || pkChar->IsSkillCasting())
        return;
    const NiPoint3 kHere = pkChar->GetPosition();
    const float fToX = static_cast<float>(uiToX);
    const float fToY = static_cast<float>(uiToY);
    // fB is the way the character still has to go from where it is shown, fL the length of the
    // server's leg. For a leg of 100 at speed 50 the server needs 2 seconds; a character shown 120
    // away gets speed 60 and arrives at the same time.
    const float fB = PlanarDistance(kHere.x, kHere.y, fToX, fToY);
    const float fL = PlanarDistance(static_cast<float>(uiFromX), static_cast<float>(uiFromY), fToX, fToY);
    const float fS = static_cast<float>(usSpeed);
    // Each of the three must be non-zero: a zero leg would divide by zero, and a zero distance or
    // speed would leave the character with a speed of 0. The default speed of the gait is used
    // instead.
    if (fB != 0.0f && fL != 0.0f && fS != 0.0f)
    {
        // Both forms give the same value, remaining distance times speed over leg length: 120 *
        // (50 / 100) and 120 / (100 / 50) are both 60. Only the speed of the gait in use is
        // written.
        if (bRun)
            pkChar->SetRunSpeed(fB * (fS / fL));
        else
            pkChar->SetWalkSpeed(fB / (fL / fS));
    }
    else if (bRun)
        pkChar->SetRunSpeed(GetDefaultRunSpeed());
    else
        pkChar->SetWalkSpeed(GetDefaultWalkSpeed());
    // The speed has already been set here, so a target without ground leaves the new speed in
    // place but starts no move and changes no gait.
    NiPoint3 kPoint;
    if (!GroundPointAt(uiToX, uiToY, kPoint))
        return;
    const int32_t iStance = bRun ? 1 : 0;
    // Becomes true only when the gait changes, so a leg that continues the same gait is passed on
    // without asking for a restart.
    bool bRestart = false;
    if (pkChar->GetRunMode() != iStance)
    {
        pkChar->SetRunMode(iStance);
        bRestart = true;
    }
    pkChar->MoveToPoint(kPoint, bRestart, Char::kNoDirection, 1);
}
}  // namespace game_handlers

int GameBattle::On_NC_ACT_WALK_CMD(ByteReader& rkPayload)
{
    // WalkOrRun may leave early at several points; the handled length is returned the same way
    // whichever it took.
    WalkOrRun(m_rkGame, rkPayload, false);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_RUN_CMD(ByteReader& rkPayload)
{
    WalkOrRun(m_rkGame, rkPayload, true);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_MAINMOVE_CMD(ByteReader& rkPayload)
{
    const uint32_t uiX = rkPayload.U32();
    const uint32_t uiY = rkPayload.U32();
    // A main character already on its way is not redirected: the position applies only while it
    // stands still.
    if (rkPayload.Ok() && g_PKMAINCHAR != nullptr && !g_PKMAINCHAR->IsMoving())
        MoveCharTo(*g_PKMAINCHAR, uiX, uiY);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_NPCDIALOG_CMD(ByteReader& rkPayload)
{
    // The NPC's menu: its script's first section.
    const uint16_t usNpcId = rkPayload.U16();
    // The cast gives null both for a missing window and for one of another type; the message then
    // has no effect.
    auto* pkDialog = dynamic_cast<NPCDialogWin*>(m_rkGame.GetWindows().m_pkNPCDialogWin);
    if (rkPayload.Ok() && pkDialog != nullptr)
    {
        // The menu is filled before the window opens, so it does not appear with the previous
        // NPC's content.
        pkDialog->OpenMenu(usNpcId, 0);
        UiWindowManager::Get().OpenWindow(pkDialog);
    }
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_ACTION_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint8_t ucAction = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    // The action number comes from the server, so it is looked up first and an unknown one is
    // ignored. Unlike the timed action below, this one also plays on the main character.
    if (pkChar != nullptr && FindActionViewInfoById(ucAction) != nullptr)
        pkChar->PlayActionView(ucAction);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_TIMEDACTION_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint8_t ucAction = rkPayload.U8();
    const uint16_t usMilliseconds = rkPayload.U16();
    if (!rkPayload.Ok() || IsMainCharHandle(usHandle))
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr || FindActionViewInfoById(ucAction) == nullptr)
        return HandledLength(rkPayload);
    pkChar->PlayActionView(ucAction);
    // The message counts in milliseconds and the timeout in seconds: 1500 becomes 1.5. With 16
    // bits the longest time is about 65.5 seconds.
    pkChar->SetMotionTimeout(true, usMilliseconds * 0.001f);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_DAMAGEREACT_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        pkChar->TryActDamage(0, false);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_RUNSPEED_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint16_t usSpeed = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // The speed is taken as sent, with no scaling to a leg. For other characters the next run
    // message replaces it with the value WalkOrRun works out.
    if (Char* pkChar = CharMgr::Get().FindByHandle(usHandle))
        pkChar->SetRunSpeed(usSpeed);
    return HandledLength(rkPayload);
}


int GameBattle::On_NC_ACT_ACTIVITY_ACK(ByteReader& rkPayload)
{
    const uint16_t usResult = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    if (usResult == kResultActivityOk)
    {
        // Auto-run and following end first; otherwise they could go on steering a character that
        // is now sitting or keeping a store.
        m_rkGame.Action().StopAutoRunAndFollow();
        // The kind, taken from the inventory, is set before the life state changes, in the same
        // order as for other characters in On_NC_ACT_ACTIVITY_CMD.
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SetActivityKind(Inventory::Get().GetActivityKind());
        // This turns the life state on with mode 4 and plays the act sound; without a main
        // character it does nothing.
        m_rkGame.Action().SetMainCharActMode(true, 4);
        return HandledLength(rkPayload);
    }
    // Every code other than success puts the main character back to act mode 1. Only the two known
    // refusals print a text; the rest pass silently.
    SetMainActMode(1);
    if (usResult == kResultActivityBusy)
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextActivityBusy));
    else if (usResult == kResultActivityRefused)
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2ActivityRefused));
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_ACTIVITY_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint8_t ucKind = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    // The character is halted before its model is replaced, and the kind is set before the life
    // state. No sound is played here, unlike for the player's own activity.
    pkChar->StopMove(1);
    pkChar->SetActivityKind(ucKind);
    pkChar->SetLifeState(true, 4);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_ACTIVITYEND_ACK(ByteReader& rkPayload)
{
    const uint16_t usResult = rkPayload.U16();
    // Only success brings the body back; with any other code the main character stays in its
    // activity. Turning the state off plays no sound.
    if (rkPayload.Ok() && usResult == kResultActivityOk)
        m_rkGame.Action().SetMainCharActMode(false, 4);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_APPEARANCE_CMD(ByteReader& rkPayload)
{
    constexpr size_t kShapeSize = 4;
    constexpr size_t kEquipmentSize = 43;
    const uint16_t usHandle = rkPayload.U16();
    // A span is a view into the message, not a copy. SetAppearance receives bare pointers without
    // lengths, so the Ok() check below is what guarantees the 4 and 43 bytes behind them.
    const std::span<const uint8_t> kShape = rkPayload.Span(kShapeSize);
    const std::span<const uint8_t> kEquipment = rkPayload.Span(kEquipmentSize);
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    // The new look is set before the life state ends, so the body that returns already wears it.
    pkChar->SetAppearance(kShape.data(), kEquipment.data());
    pkChar->SetLifeState(false, 4);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_SPEED_CMD(ByteReader& rkPayload)
{
    const uint16_t usWalk = rkPayload.U16();
    const uint16_t usRun = rkPayload.U16();
    if (rkPayload.Ok() && g_PKMAINCHAR != nullptr)
    {
        // WalkOrRun skips the main character, so its two speeds are set here exactly as the server
        // sends them.
        g_PKMAINCHAR->SetWalkSpeed(usWalk);
        g_PKMAINCHAR->SetRunSpeed(usRun);
    }
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_MOUNT_ACK(ByteReader& rkPayload)
{
    const uint16_t usRide = rkPayload.U16();
    if (!rkPayload.Ok() || g_PKMAINCHAR == nullptr)
        return HandledLength(rkPayload);
    // The ride is attached before act mode 6 is set. The pet window, the running gait and the
    // message that follow belong to the player's own ride; On_NC_ACT_MOUNT_CMD leaves them out for
    // others.
    g_PKMAINCHAR->Mount(usRide);
    g_PKMAINCHAR->SetActMode(6);
    PlayEffectAtChar("Pet_St01", *g_PKMAINCHAR, m_rkGame.GetFrameTimeNow());
    m_rkGame.Hud().OpenRidePetWin(usRide);
    SetMainStance(1);
    m_rkGame.PrintSystemMessage(GetTextByHash(kTextMounted));
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_MOUNT_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    const uint16_t usRide = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 8, 64);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    pkChar->Mount(usRide);
    pkChar->SetActMode(6);
    PlayEffectAtChar("Pet_St01", *pkChar, m_rkGame.GetFrameTimeNow());
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_RIDEERROR_CMD(ByteReader& rkPayload)
{
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_DISMOUNT_ACK(ByteReader& rkPayload)
{
    // No field is read: the arrival of the message is itself the order to dismount.
    if (g_PKMAINCHAR == nullptr)
        return HandledLength(rkPayload);
    g_PKMAINCHAR->Dismount();
    g_PKMAINCHAR->SetActMode(1);
    PlayEffectAtChar("Pet_Fi01", *g_PKMAINCHAR, m_rkGame.GetFrameTimeNow());
    m_rkGame.Hud().CloseRidePetWin();
    // The running gait is restored because a tired ride may have been slowed to a walk by
    // On_NC_ACT_RIDEVALUE_CMD.
    SetMainStance(1);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_DISMOUNT_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = m_rkGame.View().FindCharOrRequest(usHandle, 8, 67);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    pkChar->Dismount();
    pkChar->SetActMode(1);
    PlayEffectAtChar("Pet_Fi01", *pkChar, m_rkGame.GetFrameTimeNow());
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_RIDEVALUE_CMD(ByteReader& rkPayload)
{
    const uint16_t usValue = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // The display is updated before the zero test, so it also shows a value of 0. Above 0 nothing
    // else happens; at 0 the ride drops to walking and the tired text is printed, again for each
    // such message.
    m_rkGame.Hud().SetRideHunger(usValue);
    if (usValue != 0)
        return HandledLength(rkPayload);
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetRunMode() == 1)
        g_PKMAINCHAR->SetRunMode(0);
    m_rkGame.PrintSystemMessage(GetTextByHash(kTextRideTired));
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_CASTBAR_CMD(ByteReader& rkPayload)
{
    const uint16_t usMilliseconds = rkPayload.U16();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    // Auto-run and following are stopped before the bar starts, so the character does not keep
    // travelling by itself during the cast.
    m_rkGame.Action().StopAutoRunAndFollow();
    StartCastingBar(usMilliseconds);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_PUSH_CMD(ByteReader& rkPayload)
{
    constexpr size_t kPushSize = 8;
    const uint32_t uiX = rkPayload.U32();
    const uint32_t uiY = rkPayload.U32();
    // The body has to be exactly 8 bytes; a longer one is dropped as well as a shorter one.
    if (!rkPayload.Ok() || rkPayload.Size() != kPushSize || g_PKMAINCHAR == nullptr)
        return HandledLength(rkPayload);
    const GameViewSeams& kSeams = GetGameViewSeams();
    // The probe can be unset, so it is tested before it is called. Without it the gap is reported
    // and the push is dropped.
    if (!kSeams.kMainCharPushActive)
    {
        ReportViewSeam("Push counters of the main character");
        return HandledLength(rkPayload);
    }
    NiPoint3 kPoint;
    // The push moves the main character only while the probe says one is active and the target has
    // ground under it. The running gait is set before the move so that the move uses it.
    if (!kSeams.kMainCharPushActive() || !GroundPointAt(uiX, uiY, kPoint))
        return HandledLength(rkPayload);
    SetMainStance(1);
    g_PKMAINCHAR->MoveToPoint(kPoint, false, Char::kNoDirection, 1);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_REINFORCE_STOP_CMD(ByteReader& rkPayload)
{
    const uint32_t uiX = rkPayload.U32();
    const uint32_t uiY = rkPayload.U32();
    if (!rkPayload.Ok() || g_PKMAINCHAR == nullptr)
        return HandledLength(rkPayload);
    // The move is ordered even if the main character is already moving, unlike in
    // On_NC_ACT_MAINMOVE_CMD, and it also works where there is no ground.
    MoveCharTo(*g_PKMAINCHAR, uiX, uiY);
    char acLine[128];
    // The coordinates are cast because %f expects a double. Two of the largest 32-bit values give
    // a line of 82 characters, well within the 128 bytes.
    std::snprintf(acLine, sizeof(acLine), "g_PKMAINCHAR_On_NC_ACT_REINFORCE_STOP_CMD : %f,  %f\n", static_cast<double>(uiX),
                  static_cast<double>(uiY));
    os::OutputDebugStringA(acLine);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_RESULT76_CMD(ByteReader& rkPayload)
{
    const uint16_t usCode = rkPayload.U16();
    // 1792 is the one code that stays silent; any other is turned into its error text and printed.
    // On_NC_ACT_RESULT104_CMD does the same with 7208.
    if (rkPayload.Ok() && usCode != 1792)
        m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode));
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_MAINSTOP_CMD(ByteReader& rkPayload)
{
    const uint32_t uiX = rkPayload.U32();
    const uint32_t uiY = rkPayload.U32();
    if (!rkPayload.Ok() || g_PKMAINCHAR == nullptr)
        return HandledLength(rkPayload);
    // The gait drops to walking first, so the last stretch to the stop position is walked. This
    // happens even where the position has no ground and no move follows.
    SetMainStance(0);
    NiPoint3 kPoint;
    if (GroundPointAt(uiX, uiY, kPoint))
        g_PKMAINCHAR->MoveToPoint(kPoint, false, Char::kNoDirection, 1);
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_RESULT104_CMD(ByteReader& rkPayload)
{
    const uint16_t usCode = rkPayload.U16();
    if (rkPayload.Ok() && usCode != 7208)
        m_rkGame.PrintSystemMessage(GetErrorCodeText(usCode));
    return HandledLength(rkPayload);
}

int GameBattle::On_NC_ACT_DASH_CMD(ByteReader& rkPayload)
{
    const uint16_t usHandle = rkPayload.U16();
    // These 8 bytes are not used, but they must be stepped over for the target, speed and flags to
    // be read from their places. The whole body is 21 bytes.
    rkPayload.Skip(8);
    const uint32_t uiX = rkPayload.U32();
    const uint32_t uiY = rkPayload.U32();
    const uint16_t usSpeed = rkPayload.U16();
    const uint8_t ucFlags = rkPayload.U8();
    if (!rkPayload.Ok())
        return HandledLength(rkPayload);
    Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
    if (pkChar == nullptr)
        return HandledLength(rkPayload);
    // Both speeds take the dash's value, so it holds whichever gait the character is in. They stay
    // changed even if the target turns out to have no ground.
    pkChar->SetWalkSpeed(usSpeed);
    pkChar->SetRunSpeed(usSpeed);
    NiPoint3 kPoint;
    if (!GroundPointAt(uiX, uiY, kPoint))
        return HandledLength(rkPayload);
    // Only the main character records the dash target, and it does so before the move begins.
    if (pkChar == g_PKMAINCHAR)
        g_PKMAINCHAR->SetDashTarget(kPoint);
    // The lowest flag bit decides the direction argument: flags 1 or 3 pass the target point
    // itself, 0 or 2 pass none.
    pkChar->MoveToPoint(kPoint, false, (ucFlags & 1) != 0 ? kPoint : Char::kNoDirection, 0);
    return HandledLength(rkPayload);
}
