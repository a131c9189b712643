#include "client/states/game/minihouse/GameFurnitureHighlight.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/world/map/WorldMap.h"

namespace gamefurniturehighlight
{
constexpr uint32_t kFurnitureMenuTag = 1000;
constexpr uint16_t kNoPiece = 0xFFFF;
// The piece the step last highlighted (0xFFFF: none): the highlight is switched off once when the
// menu goes, so that the repair mode's own hover is left alone afterwards.
uint16_t s_usHighlighted = kNoPiece;

void SetHover(uint16_t usHandle)
{
    const auto& kHover = GetGameMiniHouseSeams().kSetFurnitureHover;
    if (kHover)
        kHover(usHandle);
    else
        ReportSeam("Furniture hover of the world");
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
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
