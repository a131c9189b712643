// The in-game frame's world steps and drawing, and the world camera following the main character.
#include "client/states/game/frame/GameWorldSteps.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/hud/OverheadGaugeWin.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/HitResultEffect.h"
#include "engine/core/renderer/NiRenderTargetGroup.h"
#include "engine/core/renderer/NiRenderer.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <functional>
#include <utility>
#include <vector>

namespace
{
bool WorldReady()
{
    return WorldMap::Get().IsInitialized();
}

// "World, sound, overhead texts and effects": the world map's scene (its camera follows the main
// character; its effects run, the zone's placed effects among them), the listener of the sounds at
// the main character (or the camera), the overhead texts and the hit numbers through the world
// camera; the two overhead gauge windows are placed after it.
void UpdateWorldAndEffects(float fTime)
{
    WorldMap& rkWorld = WorldMap::Get();
    NiCamera* pkCamera = nullptr;
    if (WorldReady())
    {
        rkWorld.Update(fTime);
        pkCamera = rkWorld.GetCamera();
    }
    NiAVObject* pkListener = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetRoot() : nullptr;
    if (pkListener == nullptr)
        pkListener = pkCamera;
    SoundManager::GetInstance().Update(fTime, pkListener);
    // The overhead texts follow a change of the screen size (a new display mode).
    OverheadText& rkOverhead = OverheadText::Get();
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        if (NiRenderTargetGroup* pkGroup = pkRenderer->GetDefaultRenderTargetGroup())
            rkOverhead.FollowRenderTarget(pkGroup->GetWidth(0), pkGroup->GetHeight(0));
    rkOverhead.Update(fTime, pkCamera);
    HitResultEffect::Get().Update(fTime, pkCamera);
}

// The two overhead gauges (the main character's and its target's) over their name plates, after
// the world moved the camera.
void PlaceOverheadGauges(GameFrameWork* pkState)
{
    if (pkState == nullptr)
        return;
    const GameWindows& rkWindows = pkState->GetWindows();
    for (PgWin* pkWin : {rkWindows.m_pkMainCharGaugeWin, rkWindows.m_pkTargetGaugeWin})
    {
        if (auto* pkGauge = dynamic_cast<OverheadGaugeWin*>(pkWin))
            pkGauge->Place();
    }
}


void DrawWorld()
{
    if (WorldReady())
        WorldMap::Get().Render();
}

void DrawOverheadTexts()
{
    OverheadText::Get().Draw();
}
}  // namespace

// The gauges' subject: the main character or its target, as the gauge sees it.
OverheadGaugeSubject GetGaugeSubject(bool bMainChar)
{
    OverheadGaugeSubject kSubject;
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return kSubject;
    const Char* pkChar = bMainChar ? static_cast<const Char*>(pkMain) : pkMain->GetTarget();
    if (pkChar == nullptr)
        return kSubject;
    kSubject.bExists = true;
    kSubject.bIsMainChar = pkChar == pkMain;
    kSubject.bIsMob = pkChar->IsMob();
    kSubject.bIsNpc = pkChar->IsNpc();
    if (kSubject.bIsMainChar)
    {
        // The own gauge shows the own character's data: its maxima follow the stat messages and
        // the level-up's status block, which do not reach the character object.
        const PlayerCharData& rkOwn = PlayerCharData::Get();
        kSubject.iHp = rkOwn.GetHP();
        kSubject.iMaxHp = rkOwn.GetMaxHP();
        kSubject.iSp = rkOwn.GetSP();
        kSubject.iMaxSp = rkOwn.GetMaxSP();
    }
    else
    {
        kSubject.iHp = pkChar->GetHp();
        kSubject.iMaxHp = pkChar->GetMaxHp();
        kSubject.iSp = pkChar->GetSp();
        kSubject.iMaxSp = pkChar->GetMaxSp();
    }
    kSubject.kNamePlate = OverheadText::NamePlatePosOf(*pkChar);
    return kSubject;
}

// A world point on the screen (pixels, y downwards) through the world camera.
bool ProjectWorldToScreen(const NiPoint3& kWorld, float& rfX, float& rfY)
{
    NiCamera* pkCamera = WorldMap::Get().IsInitialized() ? WorldMap::Get().GetCamera() : nullptr;
    float fX = 0.0f;
    float fY = 0.0f;
    if (pkCamera == nullptr || !pkCamera->WorldToScreen(kWorld, fX, fY, 1e-5f))
        return false;
    const UiWindowManager& rkUi = UiWindowManager::Get();
    rfX = fX * static_cast<float>(rkUi.GetScreenWidth());
    rfY = (1.0f - fY) * static_cast<float>(rkUi.GetScreenHeight());
    return true;
}

bool GetWorldPlayerPosition(NiPoint3& rkPoint)
{
    const MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr || pkMain->GetRoot() == nullptr)
        return false;
    rkPoint = pkMain->GetLookAtCameraPoint();
    return true;
}

void InstallGameWorldSteps()
{
    // The world's camera, sky and near cells follow the main character.
    WorldMap::GetHooks().kPlayerPosition = &GetWorldPlayerPosition;
    // The camera's segment stops at the characters whose blocking record is on.
    WorldMap::GetHooks().kBlockingCharacters = [](std::vector<NiAVObject*>& rkNodes) {
        for (Char* pkChar : CharMgr::Get().GetChars())
            if (pkChar != nullptr && pkChar->IsBlocking() && pkChar->GetRoot() != nullptr)
                rkNodes.push_back(pkChar->GetRoot());
    };
    // The overhead gauges follow the main character and its target through the world camera; the
    // system options' "HpName" and "SpName" switches show their HP and SP bars.
    OverheadGaugeHooks kGauges;
    kGauges.kSubject = &GetGaugeSubject;
    kGauges.kProject = &ProjectWorldToScreen;
    kGauges.kShowHpBars = [] { return GetSystemOptions().ucHpName != 0; };
    kGauges.kShowSpBars = [] { return GetSystemOptions().ucSpName != 0; };
    SetOverheadGaugeHooks(std::move(kGauges));
    GameSeams& kSeams = GetGameSeams();
    // Steps this part does not take go on to the receiver installed before it.
    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        switch (eStep)
        {
        case GameStep::kWorldAndEffects:
            UpdateWorldAndEffects(fTime);
            PlaceOverheadGauges(pkState);
            return;
        case GameStep::kDrawWorld:
            DrawWorld();
            return;
        case GameStep::kDrawCharacters:
            DrawOverheadTexts();
            return;
        case GameStep::kDrawEffects:
            HitResultEffect::Get().Draw();
            return;
        case GameStep::kCollisionGroup:
            if (pkState != nullptr)
                pkState->BuildCollisionGroup();
            return;
        case GameStep::kOxQuizMark:
            if (pkState != nullptr)
                pkState->Events().ShowOxQuizMark(fTime);
            return;
        default:
            break;
        }
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
