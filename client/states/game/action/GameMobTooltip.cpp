// The monster tooltip of the cursor logic: the quest lines a hostile monster under the cursor is
// still needed for, shown in the in-game state's plain text tooltip over the monster's name
// plate, and the tooltip hooks of the quest texts installed on that window.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/Char.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/states/game/action/GameMouseState.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/map/WorldMap.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"

namespace
{
constexpr char kMobTooltipSeam[] = "Text tooltip window";

PgWin* MobTooltipWindow()
{
    return GameTooltips::Get().pkText;
}

// The back buffer's size (the default render target's; 1024 x 768 without a renderer).
void MobTooltipScreenSize(uint32_t& ruiWidth, uint32_t& ruiHeight)
{
    ruiWidth = 1024;
    ruiHeight = 768;
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        if (NiRenderTargetGroup* pkGroup = pkRenderer->GetDefaultRenderTargetGroup())
            if (pkGroup->GetWidth(0) != 0 && pkGroup->GetHeight(0) != 0)
            {
                ruiWidth = pkGroup->GetWidth(0);
                ruiHeight = pkGroup->GetHeight(0);
            }
}
}  // namespace

void InstallGameMobTooltip()
{
    MobTooltipHooks& kHooks = GetMobTooltipHooks();
    kHooks.kClear = [] {
        if (PgWin* pkTip = MobTooltipWindow())
            pkTip->SetTooltipContent("");
    };
    kHooks.kSetText = [](const char* pcText) {
        PgWin* pkTip = MobTooltipWindow();
        if (pkTip == nullptr)
        {
            ReportSeam(kMobTooltipSeam);
            return false;
        }
        pkTip->SetTooltipContent(pcText);
        // Fitted to the new lines before its size centres it over the plate (otherwise the window
        // keeps the size of whatever it showed last).
        pkTip->PrepareTooltip();
        return true;
    };
    kHooks.kGetSize = [](int32_t& riWidth, int32_t& riHeight) {
        PgWin* pkTip = MobTooltipWindow();
        riWidth = pkTip != nullptr ? pkTip->GetWidth() : 0;
        riHeight = pkTip != nullptr ? pkTip->GetHeight() : 0;
    };
    kHooks.kMoveTo = [](int32_t iX, int32_t iY) {
        if (PgWin* pkTip = MobTooltipWindow())
            pkTip->SetPosition(iX, iY);
    };
    kHooks.kProject = [](const NiPoint3& kPoint, float& rfX, float& rfY) {
        const NiCamera* pkCamera = WorldMap::Get().IsInitialized() ? WorldMap::Get().GetCamera() : nullptr;
        if (pkCamera == nullptr)
            return false;
        uint32_t uiWidth = 0;
        uint32_t uiHeight = 0;
        MobTooltipScreenSize(uiWidth, uiHeight);
        float fDepth = 0.0f;
        return ProjectPointToScreen(pkCamera, uiWidth, uiHeight, kPoint, rfX, rfY, fDepth);
    };
}

void UpdateCursorMobTooltip(Char* pkHostileMob)
{
    GameMouseState& rkMouse = GameMouseState::Get();
    if (pkHostileMob != nullptr)
    {
        QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
        rkBuilder.UpdateMobTooltip(*pkHostileMob);
        if (!rkBuilder.GetText().empty())
        {
            const NiPoint3 kAt = pkHostileMob->GetNamePlatePos();
            if (rkBuilder.DrawMobTooltip(kAt.x, kAt.y, kAt.z))
            {
                if (PgWin* pkTip = MobTooltipWindow())
                    pkTip->SetVisible(true);
                rkMouse.bMobTooltipShown = true;
                return;
            }
        }
    }
    // The pointer left the monster (or it is needed for no quest): the tooltip it showed goes.
    if (rkMouse.bMobTooltipShown)
    {
        if (PgWin* pkTip = MobTooltipWindow())
            pkTip->SetVisible(false);
        rkMouse.bMobTooltipShown = false;
    }
}
