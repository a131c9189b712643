#include "client/characters/CharacterSubsystem.h"

#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/characters/CharEffectOwner.h"
#include "client/characters/CharRequests.h"
#include "client/characters/GameQuestBook.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/WordFilter.h"
#include "client/characters/Screenshot.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundActor.h"
#include "client/characters/action/ActionEffects.h"
#include "client/characters/action/ActionMgr.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/portraits/CharPortraits.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/world/motion/CameraOscillator.h"
#include "client/world/effect/AttachEff.h"
#include "client/world/effect/HitResultEffect.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "client/world/effect/EffectManager.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharModelHooks.h"
#include "client/characters/model/CharModel.h"
#include "client/characters/model/CharShading.h"
#include "client/app/options/OptionServices.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/items/Inventory.h"
#include "client/world/toon/ToonShading.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/controls/SpeechBubbleWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/renderer/NiRenderer.h"
#include "client/world/map/WorldMap.h"
#include "engine/render/renderer/NiDX9Renderer.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// What the world's effects, projectiles and hit display ask of the characters, answered by the
// character manager's characters.
void InstallEffectOwnerHooks()
{
    SetEffectOwner(&GetCharEffectOwner());
}

// What the application's start-up, frame and shut-down ask of the characters.
class CharacterStartupOwner final : public AppCharacterOwner
{
public:
    void SetCharacterDistances(float fNear, float fFar) override { SetCharDistanceSettings(fNear, fFar); }
    // The master loader reads the eight player action files with the data tables; a missing
    // file only leaves that class without actions, so the step always succeeds.
    bool LoadActionFiles() override
    {
        LoadPlayerActionTables();
        return true;
    }
    bool CreateMainChar() override { return CharMgr::Get().CreateMainChar(); }
    bool PreloadBaseModels() override { return CharResourceCache::Get().PreloadBaseModels(); }
    // The overhead texts: set up after the effect manager, released at termination.
    bool InitOverheadText() override { return OverheadText::Get().Init(); }
    void ShutdownOverheadText() override { OverheadText::Get().Shutdown(); }
    void ReleaseCharacters() override
    {
        CharMgr::Get().ReleaseAll();
        ReleaseActionTables();
        // The model cache outlives the states (the selection's figures stay in it): the run's end
        // releases it with the characters.
        ReleaseCharacterModelCaches();
    }
    // After a renderer reset only the portraits, drawn offscreen, are made again; the resource
    // cache keeps the bodies whose sequences the characters still fetch on first play.
    void ReleaseModelCache() override { ReleaseCharModelCache(); }
    // The quest book's time step (loaded on first use).
    void QuestFrame() override
    {
        if (GameQuestBook* pkBook = GetQuestDatabase())
            pkBook->OnTimeTick();
    }
    // The front buffer of the current renderer, cut to the game window, into the next free file.
    void TakeScreenshot() override
    {
        char acName[64] = {};
        ::TakeScreenshot(dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent()),
                         static_cast<d3d9::HWND>(GetAppGlobals().pvGameWindow), acName, sizeof(acName));
    }
    // The window-layout file keys its records with the own character's name.
    const char* GetOwnCharacterName() override { return g_PKMAINCHAR ? g_PKMAINCHAR->GetName() : nullptr; }
};

// The byte of an action record's random-sound flag.
constexpr size_t kActionRandomSoundOffset = 348;

// The nodes a character offers for positioned action sounds: its model's root, and as effect
// attachment nodes 1 to 5 the attach points of the effect kinds 0, 1, 2, 4 and 5 (hat, chest,
// face, mouth, chest), the kinds the sound codes 0, 1, 2, 4 and 5 name.
class CharSoundActor final : public SoundActor
{
public:
    explicit CharSoundActor(const Char& rkChar) : m_pkChar(&rkChar) {}
    NiAVObject* GetSoundRootNode() const override { return m_pkChar->GetRoot(); }
    NiAVObject* GetEffectAttachNode(int iIndex) const override
    {
        static constexpr uint32_t kauiAttach[5] = {CharModel::ATTACH_HAT, CharModel::ATTACH_CHEST,
                                                   CharModel::ATTACH_FACE, CharModel::ATTACH_MOUTH,
                                                   CharModel::ATTACH_CHEST};
        if (iIndex < 1 || iIndex > 5)
            return nullptr;
        return m_pkChar->GetModel().GetAttachPoint(kauiAttach[iIndex - 1]);
    }

private:
    const Char* m_pkChar;
};

CharacterStartupOwner& CharacterStartup()
{
    static CharacterStartupOwner s_kOwner;
    return s_kOwner;
}
}  // namespace

void ReleaseCharacterModelCaches()
{
    CharResourceCache::Get().ReleaseAll();
    ReleaseCharModelCache();
}

void InstallCharacterSubsystem()
{
    InstallEffectOwnerHooks();
    SetAppCharacterOwner(&CharacterStartup());
    // Emote words typed in the chat: none while the own character sits or keeps a store (act
    // modes 4 and 5); the emote goes out as the action request (8, 32).
    WordFilterHooks kWords;
    kWords.kGetMainCharActMode = []() -> int { return g_PKMAINCHAR ? g_PKMAINCHAR->GetActMode() : 0; };
    kWords.kSendEmoteRequest = [](uint8_t uiActionId) { SendCharRequest(8, 32, &uiActionId, 1); };
    SetWordFilterHooks(std::move(kWords));
    // A maximum HP stored for the player (a stat list's id 16) is the own character's as well.
    PlayerCharData::SetMainCharMaxHpHook([](int32_t iMaxHp) {
        if (g_PKMAINCHAR != nullptr)
            g_PKMAINCHAR->SetMaxHp(iMaxHp);
    });
    // The NPC speech bubble points at the character the player talks to (the own character's
    // target): its name plate, 3 lower, projected to the screen through the world camera.
    SpeechBubbleWin::SetSpeakerLocator([](NiCamera* pkCamera, float& rfX, float& rfY) {
        const Char* pkPartner = g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetTarget() : nullptr;
        if (pkCamera == nullptr || pkPartner == nullptr)
            return false;
        NiPoint3 kPlate = pkPartner->GetNamePlatePos();
        kPlate.z -= 3.0f;
        const UiWindowManager& kUi = UiWindowManager::Get();
        float fDepth = 0.0f;
        return ProjectPointToScreen(pkCamera, kUi.GetScreenWidth(), kUi.GetScreenHeight(), kPlate, rfX, rfY, fDepth);
    });
    // A plate needs no name option over the main character's target or the character under the
    // mouse cursor.
    OverheadText::GetHooks().kIsPinned = [](const Char* pkChar) {
        return pkChar != nullptr && ((g_PKMAINCHAR != nullptr && g_PKMAINCHAR->GetTarget() == pkChar) ||
                                     CharMgr::Get().GetCursorChar() == pkChar);
    };
    // The effects and sounds of actions play through the world's effect manager and the sound
    // manager.
    ActionEventHooks& kActions = GetActionEventHooks();
    kActions.kPlayEffect = [](const ActionRecord& kRecord, uint32_t uiIndex, Char& rkOwner, Char* pkTarget,
                              bool bUseGroundTarget) {
        PlayActionEffect(kRecord, uiIndex, rkOwner, pkTarget, bUseGroundTarget);
    };
    // An action sound plays at the node its attachment code names (the actor's or the target's
    // attachment nodes or roots); the action manager has already drawn between the two names of a
    // random record, so the record goes to the sound manager with its random flag cleared.
    kActions.kPlaySound = [](const ActionRecord& kRecord, uint32_t uiIndex, Char& rkOwner, Char* pkTarget) {
        if (kRecord.GetSound(uiIndex) == nullptr)
            return;
        std::vector<uint8_t> kBytes;
        kRecord.Write(kBytes);
        if (kBytes.size() < SoundManager::kActionRecordSize)
            return;
        std::fill(kBytes.begin() + kActionRandomSoundOffset, kBytes.begin() + kActionRandomSoundOffset + 4, uint8_t{0});
        const CharSoundActor kActor(rkOwner);
        const std::optional<CharSoundActor> kTarget =
            pkTarget != nullptr ? std::optional<CharSoundActor>(*pkTarget) : std::nullopt;
        SoundManager::GetInstance().PlayActionSound(kBytes, static_cast<int32_t>(uiIndex), &kActor,
                                                    kTarget ? &*kTarget : nullptr);
    };
    // A new action or motion rebuilds the character's camera-shake notes.
    kActions.kRefreshOscillation = [](Char& rkOwner) { rkOwner.LoadCamOscNotes(); };
    // The character option's outline switch re-shades every character.
    OptionServices& kOptions = GetOptionServices();
    // The outline option switches the characters' shading choice and every outline through the
    // world's shared toon parameters.
    kOptions.setOutlineShading = [](uint8_t ucOutline) {
        GetCharShadingHelper().SetOutline(ucOutline != 0);
        SetToonOutlineOn(ucOutline != 0);
    };
    kOptions.reapplyOutlineShading = [](uint8_t ucOutline) { CharMgr::Get().ReapplyOutlineShading(ucOutline != 0); };
    // The skill cool-downs run on the frame clock and show on the skill slot buttons.
    SkillHooks kSkills;
    kSkills.kGetFrameTime = [] { return GetFrameTime().fTime; };
    kSkills.kStartCoolTimeForKey = [](uint16_t uiSkillId, float fNow, float fDuration, float fElapsed) {
        StartCoolTimeForKey(uiSkillId, fNow, fDuration, fElapsed);
    };
    kSkills.kRefreshAllLevelBars = [] { RefreshAllLevelBars(); };
    // A slot given a new key stopped its sweep: the frame's cool-down step starts it again.
    kSkills.kTakeRefreshMarks = [] { return TakeCoolTimeRefreshMarks(); };
    SetSkillHooks(std::move(kSkills));
}
