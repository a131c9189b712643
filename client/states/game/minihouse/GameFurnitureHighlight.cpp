#include "client/states/game/minihouse/GameFurnitureHighlight.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"

namespace gamefurniturehighlight
{
constexpr uint32_t kFurnitureMenuTag = 1000;
constexpr uint16_t kNoPiece = 0xFFFF;
// The piece the step last highlighted (0xFFFF: none): the highlight is switched off once when the
// menu goes, so that the repair mode's own hover is left alone afterwards.
uint16_t s_usHighlighted = kNoPiece;

void SetHover(uint16_t usHandle)
{
    WorldMap::Get().GetMiniHouse().SetFurnitureHover(usHandle);
    s_usHighlighted = usHandle;
}

void UpdateFurnitureHighlight(GameFrameWork& rkState)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    const bool bInHouse = WorldMap::Get().miniHouseMode != 0;
    const auto* pkPanel = dynamic_cast<const StackPanelWin*>(rkState.GetWindows().m_pkPopupMenuPanel);
    if (bInHouse && pkPanel != nullptr && pkPanel->HasTag(kFurnitureMenuTag))
    {
        if (s_usHighlighted != rkHouse.usSelectedObject)
            SetHover(rkHouse.usSelectedObject);
        return;
    }
    if (s_usHighlighted != kNoPiece)
        SetHover(kNoPiece);
    if (bInHouse)
        rkHouse.usSelectedObject = kNoPiece;
}

// The piece whose item an inventory's item tooltip shows is marked in the room while the tooltip
// is up (the window manager shows it this frame over the hovered cell); otherwise the mark is off
// and names no piece. The room edit window's cells are left out: a click on one of them opens the
// item's menu only for a piece other than the marked one, so a mark of the hovered cell's own
// piece would refuse every placed piece its menu ("Put back").
void UpdateInfoMark(const GameFrameWork* pkState)
{
    MiniHouseWorld& rkHouse = WorldMap::Get().GetMiniHouse();
    const ItemToolTipWin* pkTip = GetItemToolTipWin();
    const PgWin* pkEditRoom = pkState != nullptr ? pkState->GetWindows().m_pkMHEditRoomWin : nullptr;
    const bool bShown = pkTip != nullptr && pkTip->IsVisible() && UiWindowManager::Get().IsAlive(pkTip) &&
                        pkTip->GetShownFor() != nullptr &&
                        (pkEditRoom == nullptr || !pkEditRoom->IsSelfOrAncestorOf(pkTip->GetShownFor()));
    const int32_t iPiece = bShown && WorldMap::Get().miniHouseMode != 0 ? pkTip->GetComposedLines().GetFurnitureMark() : -1;
    if (iPiece == -1)
    {
        rkHouse.SetInfoMarkActive(0);
        rkHouse.SetInfoMarkHandle(-1);
        return;
    }
    if (rkHouse.GetInfoMarkHandle() != iPiece)
    {
        // Another piece: the one marked so far is unmarked first.
        rkHouse.SetInfoMarkActive(0);
        rkHouse.SetInfoMarkHandle(iPiece);
    }
    rkHouse.SetInfoMarkActive(1);
}
}  // namespace gamefurniturehighlight

void InstallGameFurnitureHighlight()
{
    using namespace gamefurniturehighlight;
    s_usHighlighted = kNoPiece;
    GameSeams& rkSeams = GetGameSeams();
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kFurnitureHighlight)
        {
            if (pkState != nullptr)
                UpdateFurnitureHighlight(*pkState);
            UpdateInfoMark(pkState);
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
