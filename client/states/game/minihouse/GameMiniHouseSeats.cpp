#include "client/states/game/minihouse/GameMiniHouseSeats.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/character/MainCharOwners.h"
#include "client/characters/manager/CharMgr.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/game/quickslots/GameQuickSlotBars.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/quickslot/ShortCutServices.h"
#include "client/windows/quickslot/ShortCutWin.h"
#include "client/world/map/WorldMap.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/app/framework/FrameWorkMessage.h"
#include "client/world/minihouse/FurnitureObject.h"
#include "client/world/minihouse/MiniHouseEffects.h"
#include "client/world/minihouse/MiniHouseSeats.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

#include <cstdio>
#include <string>

namespace house_seats
{
GameFrameWork* s_pkSeatState = nullptr;

// The in-game state the seats last heard from, while it lives: a state destroyed without leaving
// (its release step never ran) is not used again.
GameFrameWork* SeatState()
{
    return GameFrameWork::IsLive(s_pkSeatState) ? s_pkSeatState : nullptr;
}
// The action the last action-menu choice (message 209) asked for.
uint8_t s_ucPendingAction = 0;

MiniHouseWorld& SeatHouse()
{
    return WorldMap::Get().GetMiniHouse();
}

bool MainSeated()
{
    return g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetMotionMode() == 4;
}

void SendLeaveSeat()
{
    if (SeatState() != nullptr)
        SeatState()->SendRequest(BuildEmptyRequest(35, 101, RequestRoute::Current));
}

// The piece's furniture row through its item.
bool PieceRow(const FurnitureObject& kPiece, MiniHouseFurnitureRow& rkRow)
{
    return minihouse_rows::FindFurnitureOfItem(kPiece.GetItemId(), rkRow);
}

bool GroundUnder(float fX, float fY, NiPoint3& rkPoint)
{
    return WorldMap::Get().GetGroundPoint(fX, fY, rkPoint);
}

// A 35/100 entry: the character placed at its position of the piece, turned as the piece, and
// its action started; nothing when the character, the piece, a row or the node is missing.
void SeatCharacter(Char* pkChar, const HouseSeat& kSeat)
{
    FurnitureMap& rkMap = SeatHouse().GetFurniture();
    FurnitureObject* pkPiece = rkMap.Find(kSeat.usFurnitureHandle);
    if (pkChar == nullptr || pkChar->GetRoot() == nullptr || pkPiece == nullptr)
        return;
    MiniHouseFurnitureRow kRow;
    MHEmotionRow kEmotion;
    if (!PieceRow(*pkPiece, kRow) || !minihouse_rows::FindEmotionByAction(kRow.ucEmotionGroup, kSeat.ucAction, kEmotion))
        return;
    const uint8_t ucActPos = static_cast<uint8_t>(kSeat.usActionPosition);
    NiAVObject* pkRoot = pkPiece->GetRootNode();
    NiAVObject* pkNode = FindActPosNode(pkRoot, ucActPos);
    SeatPose kPose;
    if (!ComputeSeatPose(pkRoot, pkNode, kRow.ucWallFlag != 0, GroundUnder, kPose))
        return;
    if (pkChar != g_PKMAINCHAR)
        pkChar->EnterMotionMode4();
    pkChar->PlaceAt(kPose.kPosition, NiPoint3(1.0f, 1.0f, 1.0f));
    pkChar->GetRoot()->SetRotate(kPose.kRotation);
    pkChar->PlayBaseAndOneShot(static_cast<int32_t>(kEmotion.uiFollowSequence), static_cast<int32_t>(kEmotion.uiSequence));
}

// The entry's seat booked on its piece, whether or not the character could be placed (its model
// may still be missing): the position is held and nobody else is sent to it.
void BookSeat(const HouseSeat& kSeat)
{
    FurnitureMap& rkMap = SeatHouse().GetFurniture();
    FurnitureObject* pkPiece = rkMap.Find(kSeat.usFurnitureHandle);
    if (pkPiece == nullptr)
        return;
    const uint8_t ucActPos = static_cast<uint8_t>(kSeat.usActionPosition);
    char acLine[96];
    std::snprintf(acLine, sizeof(acLine), "Add---Object seats %d. char=%d. ActPos = %d\n", pkPiece->GetHandle(),
                  kSeat.usCharHandle, ucActPos);
    os::OutputDebugStringA(acLine);
    AddSeat(rkMap, ucActPos, kSeat.usCharHandle, pkPiece->GetHandle());
}

// The effect a double click on a piece offers: the confirmation's checks; the box (style 2) whose
// confirmation posts 220; then the piece's action of kind 50000.
minihouse_effects::EffectOffer s_kEffectOffer;
constexpr uint32_t kText2EffectAsk = 727851906u;
constexpr uint16_t kObjAniDoubleClick = 50000;
constexpr uintptr_t kMsgEffectConfirmed = 220;

minihouse_effects::EffectContext EffectContextNow()
{
    minihouse_effects::EffectContext kContext;
    kContext.kPrint = [](const char* pcText) {
        if (SeatState() != nullptr)
            SeatState()->PrintSystemMessage(pcText);
    };
    kContext.iLevel = PlayerCharData::Get().GetLevel();
    kContext.llMoney = PlayerCharData::Get().GetMoney();
    kContext.bOwner = IsMiniHouseOwner();
    return kContext;
}

void OfferFurnitureEffect(FurnitureObject* pkPiece)
{
    if (pkPiece == nullptr)
        return;
    FurnitureItemRow kItem;
    if (!minihouse_rows::FindItem(pkPiece->GetItemId(), kItem))
        return;
    std::string kText = GetText2ByHash(kText2EffectAsk);
    const size_t uiAt = kText.find("%s");
    if (uiAt != std::string::npos)
        kText.replace(uiAt, 2, kItem.ShownName());
    if (s_kEffectOffer.Confirm(EffectContextNow(), pkPiece->GetItemId(), os::GetTickCount()))
    {
        MessageWin* pkBox = ShowMessageWin(2, "%s", kText.c_str());
        if (pkBox != nullptr && SeatState() != nullptr)
        {
            FrameWorkMessage kConfirm;
            kConfirm.auiArgs[0] = kMsgEffectConfirmed;
            pkBox->SetButtonCommands(SeatState(), &kConfirm, nullptr);
            // The house holds the box: leaving the house closes it unanswered.
            SeatHouse().SetEffectBox(pkBox, static_cast<uint16_t>(pkPiece->GetHandle()));
        }
    }
    MiniHouseFurnitureRow kRow;
    MiniHouseObjAniRow kAni;
    MiniHouseRequests* pkRequests = SeatHouse().GetRequests();
    if (pkRequests != nullptr && PieceRow(*pkPiece, kRow) && minihouse_rows::FindObjAni(kRow.usId, kObjAniDoubleClick, 0, kAni))
        pkRequests->SendObjectAction(kAni.usId, static_cast<uint16_t>(pkPiece->GetHandle()));
}

// The confirmed effect: 35/64 with the piece and the effect row; false when anything is gone.
bool SendConfirmedEffect()
{
    const int32_t iHandle = SeatHouse().TakeEffectBoxHandle();
    if (iHandle < 0)
        return false;
    const auto usHandle = static_cast<uint16_t>(iHandle);
    FurnitureObject* pkPiece = SeatHouse().GetFurniture().Find(usHandle);
    FurnitureItemRow kItem;
    FurnitureEffectRow kEffect;
    if (SeatState() == nullptr || pkPiece == nullptr || !minihouse_rows::FindItem(pkPiece->GetItemId(), kItem) ||
        !minihouse_effects::FindEffectRowByName(kItem.acName, kEffect))
        return false;
    const uint8_t aucBody[4] = {static_cast<uint8_t>(usHandle), static_cast<uint8_t>(usHandle >> 8),
                                static_cast<uint8_t>(kEffect.usId), static_cast<uint8_t>(kEffect.usId >> 8)};
    return SeatState()->SendRequest(BuildRawRequest(35, 64, RequestRoute::Current, aucBody, sizeof(aucBody)));
}

// A furniture effect's answer (35/65 with 5831, 5832 or 5839): the message of the code for the
// piece's effect row; nothing for an unknown piece or a piece without one.
bool ApplyFurnitureResult(uint16_t usHandle, uint16_t usResult)
{
    FurnitureObject* pkPiece = SeatHouse().GetFurniture().Find(usHandle);
    FurnitureItemRow kItem;
    FurnitureEffectRow kEffect;
    if (pkPiece == nullptr || !minihouse_rows::FindItem(pkPiece->GetItemId(), kItem) ||
        !minihouse_effects::FindEffectRowByName(kItem.acName, kEffect))
        return false;
    return minihouse_effects::ShowEffectMessage(EffectContextNow(), kEffect.usId, usResult);
}

// Another character taken off its seat (35/103): unless it is moving it walks to the ground one
// unit beside its seat (+1.0 in x) and takes its heading again.
void StepOffSeat(Char* pkChar)
{
    if (pkChar == nullptr || pkChar->IsMoving())
        return;
    const NiPoint3 kAt = pkChar->GetPosition();
    NiPoint3 kGround(kAt.x + 1.0f, kAt.y, kAt.z);
    GroundUnder(kAt.x + 1.0f, kAt.y, kGround);
    pkChar->MoveTo(kGround);
    pkChar->SetHeading(pkChar->GetHeadingVector());
}

// The main character's way off its furniture: it takes its heading again and walks to its action
// position (the position's node of the piece in use), or steps off one unit beside it (+1.0 in x);
// standing still, it stands on the ground under it.
void LeaveFurnitureWay(Char* pkMain, bool bWalkToActionPosition)
{
    if (pkMain == nullptr)
        return;
    pkMain->SetHeading(pkMain->GetHeadingVector());
    const NiPoint3 kAt = pkMain->GetPosition();
    NiPoint3 kTarget(kAt.x + 1.0f, kAt.y, kAt.z);
    if (bWalkToActionPosition)
    {
        kTarget = kAt;
        const FurnitureUseRecord& rkUse = GetMainFurnitureUse();
        FurnitureObject* pkPiece = SeatHouse().GetFurniture().Find(rkUse.usHandle);
        if (NiAVObject* pkNode = pkPiece != nullptr ? FindActPosNode(pkPiece->GetRootNode(), rkUse.ucActPos) : nullptr)
            kTarget = pkNode->GetWorldTranslate();
    }
    NiPoint3 kGround = kTarget;
    GroundUnder(kTarget.x, kTarget.y, kGround);
    const float fDX = kGround.x - kAt.x;
    const float fDY = kGround.y - kAt.y;
    if (fDX * fDX + fDY * fDY > 0.0001f)
        pkMain->MoveTo(kGround);
    if (!pkMain->IsMoving())
    {
        NiPoint3 kUnder = kAt;
        if (GroundUnder(kAt.x, kAt.y, kUnder))
            pkMain->SetPosition(kUnder);
    }
}

// An action view played while seated (the action bar's emotions): without a piece in use the
// character stands up; else the piece's action of that id starts at the position in use (an id
// the piece has no action for does nothing).
void PlayFurnitureEmotion(uint16_t usViewId)
{
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return;
    const FurnitureUseRecord kUse = GetMainFurnitureUse();
    if (kUse.usHandle == 0xFFFF)
    {
        pkMain->SetMotionMode(0);
        pkMain->SetHeading(pkMain->GetHeadingVector());
        return;
    }
    FurnitureObject* pkPiece = SeatHouse().GetFurniture().Find(kUse.usHandle);
    MiniHouseFurnitureRow kRow;
    MHEmotionRow kEmotion;
    if (pkPiece == nullptr || !PieceRow(*pkPiece, kRow) ||
        !minihouse_rows::FindEmotionByAction(kRow.ucEmotionGroup, static_cast<uint8_t>(usViewId), kEmotion))
        return;
    ::UseHouseFurniture(kUse.usHandle, kUse.ucActPos, kEmotion.ucAction);
}

// The own character's furniture use and emotions.
class MainCharFurnitureSeats final : public MiniHouseFurnitureOwner
{
public:
    // A use released any way (getting up, leaving the house seated) ends the furniture lock too,
    // or the bars would stay greyed outside the house.
    bool ReleaseFurnitureUse() override
    {
        const bool bReleased = SetFurnitureUse(GetMainFurnitureUse(), 0xFFFF, 0, nullptr, false, nullptr);
        if (bReleased && SeatState() != nullptr)
            SetFurnitureLock(SeatState()->GetWindows(), false);
        return bReleased;
    }
    void PlayFurnitureEmotion(uint16_t usViewId) override { house_seats::PlayFurnitureEmotion(usViewId); }
};
}  // namespace house_seats

using namespace house_seats;

FurnitureUseRecord& GetMainFurnitureUse()
{
    static FurnitureUseRecord s_kUse;
    return s_kUse;
}

bool UseHouseFurniture(uint16_t usHandle, uint8_t ucActPos, uint8_t ucAction)
{
    FurnitureUseRecord& rkUse = GetMainFurnitureUse();
    // Seated, the piece in use unless the action menu shows another one.
    int32_t iHandle = usHandle;
    if (MainSeated() && rkUse.usHandle != 0xFFFF)
    {
        iHandle = rkUse.usHandle;
        const uint16_t usMenuPiece = GameMiniHouseState::Get().usEmotionFurniture;
        if (usMenuPiece != 0xFFFF && usMenuPiece != rkUse.usHandle && SeatHouse().GetFurniture().Find(usMenuPiece) != nullptr)
            iHandle = usMenuPiece;
    }
    char acLine[64];
    std::snprintf(acLine, sizeof(acLine), "--ACTPOS%d-- TARID %d\n", rkUse.ucActPos, rkUse.usHandle);
    os::OutputDebugStringA(acLine);
    FurnitureObject* pkPiece = SeatHouse().GetFurniture().Find(iHandle);
    if (pkPiece == nullptr || g_PKMAINCHAR == nullptr)
        return false;
    g_PKMAINCHAR->SetActivity(7);
    MiniHouseFurnitureRow kRow;
    if (!PieceRow(*pkPiece, kRow))
        return false;
    MHEmotionRow kEmotion;
    const bool bEmotion = minihouse_rows::FindEmotionByAction(kRow.ucEmotionGroup, ucAction, kEmotion);
    SetFurnitureUse(rkUse, iHandle, ucActPos, bEmotion ? &kEmotion : nullptr, MainSeated(), SendLeaveSeat);
    return true;
}

bool FindFurnitureActionPlace(FurnitureActionPlace& rkPlace)
{
    FurnitureUseRecord& rkUse = GetMainFurnitureUse();
    FurnitureMap& rkMap = SeatHouse().GetFurniture();
    FurnitureObject* pkPiece = rkMap.Find(rkUse.usHandle);
    MiniHouseFurnitureRow kRow;
    if (pkPiece == nullptr || g_PKMAINCHAR == nullptr || !PieceRow(*pkPiece, kRow))
        return false;
    rkPlace.usHandle = rkUse.usHandle;
    rkPlace.ucPosition = FindFreeActPos(rkMap, rkUse.usHandle, g_PKMAINCHAR->GetHandle(), rkUse.ucActPos);
    if (rkPlace.ucPosition == FurnitureActionPlace::kNoPosition)
        return true;
    NiAVObject* pkNode = FindActPosNode(pkPiece->GetRootNode(), rkPlace.ucPosition);
    rkPlace.bHasNode = pkNode != nullptr;
    if (pkNode != nullptr)
    {
        rkPlace.kNode = pkNode->GetWorldTranslate();
        rkPlace.kGround = rkPlace.kNode;
        NiPoint3 kGround;
        if (GroundUnder(rkPlace.kNode.x, rkPlace.kNode.y, kGround))
        {
            rkPlace.kGround = kGround;
            if (kRow.ucWallFlag != 0)
                rkPlace.kNode = kGround;
        }
    }
    rkPlace.bHasAction = rkUse.bRow;
    rkPlace.ucAction = rkUse.kRow.ucAction;
    return true;
}

void MarkMainFurnitureUse(uint16_t usHandle, uint8_t ucPosition)
{
    FurnitureUseRecord& rkUse = GetMainFurnitureUse();
    const MHEmotionRow kRow = rkUse.kRow;
    SetFurnitureUse(rkUse, usHandle, ucPosition, rkUse.bRow ? &kRow : nullptr, MainSeated(), SendLeaveSeat);
}

bool FindCurrentFurnitureEmotion(uint8_t ucActionId, uint8_t& rucAction)
{
    const FurnitureUseRecord& kUse = GetMainFurnitureUse();
    FurnitureObject* pkPiece = kUse.usHandle != 0xFFFF ? SeatHouse().GetFurniture().Find(kUse.usHandle) : nullptr;
    MiniHouseFurnitureRow kRow;
    MHEmotionRow kEmotion;
    if (pkPiece == nullptr || !PieceRow(*pkPiece, kRow) ||
        !minihouse_rows::FindEmotionByAction(kRow.ucEmotionGroup, ucActionId, kEmotion))
        return false;
    rucAction = kEmotion.ucAction;
    return true;
}

void SetFurnitureLock(GameWindows& rkWindows, bool bLock)
{
    if (auto* pkAction = dynamic_cast<ActionWin*>(rkWindows.m_pkActionWin))
        pkAction->SetFurnitureMode(bLock);
    ForEachShortCutBar(rkWindows, [bLock](ShortCutWin& rkBar) { rkBar.SetActionsRestricted(bLock); });
}

void LiftFurnitureLock()
{
    if (SeatState() != nullptr)
        SetFurnitureLock(SeatState()->GetWindows(), false);
}

void SeatHouseCharacter(Char* pkChar, const HouseSeat& kSeat)
{
    SeatCharacter(pkChar, kSeat);
    if (pkChar != nullptr)
        BookSeat(kSeat);
}

void RemoveHouseSeatObject(uint16_t usCharHandle)
{
    RemoveSeatOfChar(SeatHouse().GetFurniture(), usCharHandle);
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetHandle() == usCharHandle)
        SetFurnitureUse(GetMainFurnitureUse(), 0xFFFF, 0, nullptr, false, nullptr);
}

void StepOffHouseSeat(Char* pkChar)
{
    StepOffSeat(pkChar);
}

// Getting up ends the furniture lock of the bars.
void LeaveHouseFurniture(Char* pkMain, bool bWalkToActionPosition)
{
    if (SeatState() != nullptr)
        SetFurnitureLock(SeatState()->GetWindows(), false);
    LeaveFurnitureWay(pkMain, bWalkToActionPosition);
}

void UseHouseFurnitureNear(uint16_t usHandle, const float (&afPoint)[3])
{
    FurnitureObject* pkPiece = SeatHouse().GetFurniture().Find(usHandle);
    if (pkPiece == nullptr)
        return;
    const uint8_t ucActPos = FindNearestActPos(pkPiece->GetRootNode(), NiPoint3(afPoint[0], afPoint[1], afPoint[2]));
    UseHouseFurniture(usHandle, ucActPos, s_ucPendingAction);
}

bool ApplyHouseFurnitureResult(uint16_t usHandle, uint16_t usResult)
{
    return ApplyFurnitureResult(usHandle, usResult);
}

// The action menu's "put back" (message 216): the selected piece. The room edit window's "Put
// back" of a placed item (message 185): the piece placed from it (the item's furniture value names
// the piece, which must be of the item); a stale value or another item's piece sends nothing.
bool TakeBackHouseFurniture(bool bSelected, uint32_t uiItemId)
{
    MiniHouseRequests* pkRequests = SeatHouse().GetRequests();
    if (pkRequests == nullptr)
        return false;
    if (bSelected)
    {
        const uint32_t uiValue = GameMiniHouseState::Get().uiFurnitureMenuValue;
        const FurnitureObject* pkPiece = uiValue < 0xFFFF ? SeatHouse().GetFurniture().Find(uiValue) : nullptr;
        if (pkPiece == nullptr || pkPiece->GetItemId() != uiItemId)
            return false;
        pkRequests->SendTakeBackFurniture(static_cast<uint16_t>(uiValue));
        return true;
    }
    const FurnitureObject* pkPiece = SeatHouse().GetSelected();
    if (pkPiece == nullptr)
        return false;
    pkRequests->SendTakeBackFurniture(static_cast<uint16_t>(pkPiece->GetHandle()));
    return true;
}

void InstallGameMiniHouseSeats()
{
    // The bars keep an action of the piece in use while locked.
    GetShortCutServices().kMiniHouseActionListed = [](uint32_t uiActionId) {
        uint8_t ucAction = 0;
        return uiActionId <= 0xFF && FindCurrentFurnitureEmotion(static_cast<uint8_t>(uiActionId), ucAction);
    };
    // The main character's furniture: the use cleared when it gets up, the emotions of the action
    // bar while seated (the leave request goes through the in-game state's own owner).
    static MainCharFurnitureSeats s_kFurniture;
    SetMiniHouseFurnitureOwner(&s_kFurniture);
    MiniHouseWorld::GetHooks().kOfferFurnitureEffect = [](FurnitureObject* pkPiece) { OfferFurnitureEffect(pkPiece); };
    GameSeams& rkGame = GetGameSeams();
    auto kNextOperation = rkGame.kOperation;
    rkGame.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (pkState != nullptr)
            s_pkSeatState = pkState;
        // The action menu's choice carries the action value the use takes.
        if (eOperation == GameOperation::kMiniHouseMessage && uiA == 209)
            s_ucPendingAction = static_cast<uint8_t>(uiB);
        // The effect box's confirmation sends the effect of its piece.
        if (eOperation == GameOperation::kMiniHouseMessage && uiA == kMsgEffectConfirmed && SeatHouse().GetEffectBoxHandle() >= 0)
            return SendConfirmedEffect();
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
    auto kNextStep = rkGame.kStep;
    rkGame.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kListenerManagers)
        {
            s_pkSeatState = pkState;
            GetMainFurnitureUse() = FurnitureUseRecord{};
            s_kEffectOffer.Reset();
            SeatHouse().CloseEffectBox();
        }
        if (eStep == GameStep::kReleaseListenerManagers)
        {
            s_pkSeatState = nullptr;
            SeatHouse().CloseEffectBox();
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else if (eStep != GameStep::kListenerManagers && eStep != GameStep::kReleaseListenerManagers)
            ReportSeam(GetGameStepName(eStep));
    };
}
