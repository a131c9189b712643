// The login screen of the account state: overlay images, the panels, the background scene with
// its intro cues and logos, and the scene's drawing.
#include "client/states/AccountFrameWork.h"

#include "client/app/helpers/FormatText.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/MusicBank.h"
#include "client/app/sound/SoundManager.h"
#include "client/states/AccountWin.h"
#include "client/states/FrontEndHelpers.h"
#include "client/states/WorldSelectWin.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/world/map/CharacterShadows.h"
#include "client/world/scene/CollisionProbe.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/ToonShading.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/animation/keys/NiTextKeyExtraData.h"
#include "engine/animation/keys/TextKey.h"
#include "engine/audio/NiAudioSource.h"
#include "engine/audio/NiAudioSystem.h"
#include "engine/core/math/NiSphereBound.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/nodes/NiSortAdjustNode.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <algorithm>
#include <string>

namespace
{
constexpr char kIntroMusic[] = "EFX_Total_master.mp3";
constexpr char kTitleMusic[] = "Title01.mp3";
constexpr float kTitleFadeSeconds = 6.0f;
constexpr char kBackgroundScene[] = "Account\\LoginBackground.nif";
// The order counts: BuildScene lists the casters it finds in this order, and probe i follows list
// entry i. A name the scene lacks is skipped, not left as a gap, so without "cat" the object
// "Sphere01" moves up to index 1 and the third decal stays hidden.
constexpr const char* kCasterNames[] = {"dragon", "cat", "Sphere01"};
constexpr const char* kReceiverNames[] = {"Object05", "Object049", "Object04"};
constexpr int32_t kShadowProbeCount = 3;
// The shadows: the decal scene of the system folder, the look the caster node gives them (the
// frame buffer multiplied by the decal's colour, alpha-tested above 8; emissive vertex colours; no
// fog), and the box of a large caster's probe.
constexpr char kShadowDecalScene[] = "Misc\\DecalPlane_Shadow.nif";
constexpr uint16_t kShadowAlphaFlags = 0x1243;
constexpr uint8_t kShadowAlphaRef = 8;
constexpr float kLargeCasterRadius = 100.0f;
constexpr float kLargeCasterBox = 1200.0f;
constexpr uint32_t kVisibleSetBlock = 1024;

// An overlay image over the whole texture "<menu>Account\<name>.tga", input disabled; null when
// the texture cannot be read.
PgWinImage* CreateOverlay(const char* pcName)
{
    const char* pcPath = FormatText("%sAccount\\%s.tga", GetResMenuPath(), pcName);
    NiRefPtr<NiSourceTexture> spTexture = LoadTextureFromImageFile(pcPath);
    if (!spTexture)
        return nullptr;
    PgWinImage* pkImage = CreateImageControlFromTextureRect(0, 0, spTexture.get(), false, 0, 0, spTexture->GetWidth(),
                                                            spTexture->GetHeight(), nullptr, pcName, 0);
    if (pkImage != nullptr)
        pkImage->SetEnabled(false);
    return pkImage;
}
} // namespace

// Creates all its windows before it opens one, so a failed build opens nothing. The panel is
// required as the overlays are; the world window may be null without failing the build, and it is
// created here but not opened.
bool AccountFrameWork::BuildScreenImages()
{
    UiWindowManager& kUi = UiWindowManager::Get();
    const uint32_t uiW = kUi.GetScreenWidth();
    const uint32_t uiH = kUi.GetScreenHeight();
    m_pkVignette = CreateOverlay("darkround");
    m_pkAgeImage = CreateOverlay("age12");
    m_pkLogoImage = CreateOverlay("pelmor");
    m_pkPublisherImage = CreateOverlay("publisher");
    // The four overlays belong to the screen: without one of them the screen is not built.
    if (m_pkVignette == nullptr || m_pkAgeImage == nullptr || m_pkLogoImage == nullptr || m_pkPublisherImage == nullptr)
        return false;
    m_pkVignette->SetVisibleWidth(uiW);
    m_pkVignette->SetVisibleHeight(uiH);
    m_pkVignette->SetLayer(PgWin::kLayerBackground);
    m_pkAgeImage->PlaceAtFraction(uiW, uiH, 0.9f, 0.1f);
    m_pkLogoImage->PlaceAtFraction(uiW, uiH, 1.0f, 1.0f);
    m_pkPublisherImage->PlaceAtFraction(uiW, uiH, 0.0f, 1.0f);

    m_pkLoginPanel = CreateAccountWin(this);
    if (m_pkLoginPanel == nullptr)
        return false;
    m_pkWorldWindow = CreateWorldSelectWin(this);

    PgWin* apkOpen[] = {m_pkVignette, m_pkAgeImage, m_pkLogoImage, m_pkPublisherImage, m_pkLoginPanel};
    for (PgWin* pkWin : apkOpen)
        kUi.OpenWindow(pkWin);
    return true;
}

// Puts the scene together and must succeed before BuildShadows runs, which needs the root, the
// caster node and both object lists. It fails without the background file or a camera; a missing
// caster, receiver, logo, cat or note only drops that part.
bool AccountFrameWork::BuildScene()
{
    m_spSceneRoot = new NiSortAdjustNode();
    m_spShadowCasterNode = new NiNode();
    NiRefPtr<NiAlphaProperty> spAlpha(new NiAlphaProperty());
    spAlpha->SetFlags(kShadowAlphaFlags);
    spAlpha->SetTestRef(kShadowAlphaRef);
    NiRefPtr<NiVertexColorProperty> spColours(new NiVertexColorProperty());
    spColours->SetSourceMode(1);
    spColours->SetLightingMode(1);
    NiRefPtr<NiFogProperty> spFog(new NiFogProperty());
    spFog->SetFog(false);
    spFog->SetDepth(1.0f);
    // A node's properties hold for its whole subtree after UpdateProperties, unless a child has
    // its own of the same type. The decals that BuildShadows attaches here later therefore take
    // this look without being set up one by one.
    m_spShadowCasterNode->AttachProperty(spAlpha.get());
    m_spShadowCasterNode->AttachProperty(spColours.get());
    m_spShadowCasterNode->AttachProperty(spFog.get());
    NiRefPtr<NiNode> spBackground = LoadNifObjectsAsNode(MakePath(GetResMenuPath(), kBackgroundScene));
    if (!spBackground)
        return false;
    m_spSceneRoot->AttachChild(spBackground.get());

    m_kShadowCasters.clear();
    m_kShadowReceivers.clear();
    for (const char* pcName : kCasterNames)
        if (NiAVObject* pkCaster = m_spSceneRoot->FindObjectByName(pcName))
            m_kShadowCasters.push_back(pkCaster);
    for (const char* pcName : kReceiverNames)
        if (NiAVObject* pkReceiver = m_spSceneRoot->FindObjectByName(pcName))
            m_kShadowReceivers.push_back(pkReceiver);
    m_spSceneRoot->AttachChild(m_spShadowCasterNode.get());

    // This controller is the intro's clock: UpdateIntro compares its last time with the cue times.
    // Without it neither the cues nor the logo change happen.
    if (NiAVObject* pkCat = m_spSceneRoot->FindObjectByName("cat_nora"))
        m_pkIntroController = pkCat->GetControllerHead();

    if (NiAVObject* pkNote = m_spSceneRoot->FindObjectByName("Note"))
    {
        // Only the first text key list on the note counts, since the loop ends after it even when
        // its number of keys does not fit. Two keys at 2.0 and 9.5 give those two cues; a single
        // key sets the first and leaves the second as it was.
        for (uint32_t i = 0; i < pkNote->GetExtraDataSize(); ++i)
        {
            NiExtraData* pkExtra = pkNote->GetExtraDataAt(i);
            if (pkExtra == nullptr || !IsKindOf(&NiTextKeyExtraData::ms_kTypeRecord, pkExtra))
                continue;
            auto* pkKeys = static_cast<NiTextKeyExtraData*>(pkExtra);
            const uint32_t uiCount = pkKeys->GetKeyCount();
            if ((uiCount == 1 || uiCount == 2) && pkKeys->GetKeys() != nullptr)
            {
                m_afCueTimes[0] = pkKeys->GetKeys()[0].GetTime();
                if (uiCount == 2)
                    m_afCueTimes[1] = pkKeys->GetKeys()[1].GetTime();
            }
            break;
        }
    }
    // Later entries of the run skip the intro: both cues at once, the second logo shown.
    if (ms_bIntroShown)
        m_afCueTimes[0] = m_afCueTimes[1] = 0.0f;
    // The numbers in the names run against the order on screen: "logo02" is the first logo and
    // "logo01" the one that replaces it. At the start one is shown and the other culled, as
    // ms_bIntroShown decides.
    m_pkFirstLogo = m_spSceneRoot->FindObjectByName("logo02");
    m_pkSecondLogo = m_spSceneRoot->FindObjectByName("logo01");
    if (m_pkFirstLogo != nullptr)
        m_pkFirstLogo->SetAppCulled(ms_bIntroShown);
    if (m_pkSecondLogo != nullptr)
        m_pkSecondLogo->SetAppCulled(!ms_bIntroShown);

    NiCamera* pkCamera = nullptr;
    if (!FindFirstCamera(m_spSceneRoot.get(), pkCamera) || pkCamera == nullptr)
        return false;
    m_spCamera = pkCamera;
    m_spSceneRoot->UpdateProperties();
    m_spSceneRoot->UpdateEffects();
    m_spSceneRoot->Update(0.0f, true);
    return true;
}

// Makes the decals, gathers the receivers under a single node and points all probes at it. It has
// to follow BuildScene; without a scene it leaves the probe list empty and UpdateShadows has
// nothing to place.
void AccountFrameWork::BuildShadows()
{
    m_iShadowProbeCount = kShadowProbeCount;
    m_kShadowProbes.clear();
    if (!m_spSceneRoot || !m_spShadowCasterNode)
        return;
    // Decals of an earlier call go first; otherwise a second call would leave six under the node,
    // three of which no list entry moves any more.
    m_spShadowCasterNode->RemoveAllChildren();
    // Three decals without terrain or target, under the caster node.
    const std::string kDecalScene = MakePath(GetResSystemPath(), kShadowDecalScene);
    for (int32_t i = 0; i < kShadowProbeCount; ++i)
    {
        NiRefPtr<ShadowDecal> spDecal(new ShadowDecal(nullptr, nullptr, kDecalScene.c_str()));
        m_spShadowCasterNode->AttachChild(spDecal->GetRoot());
        m_kShadowProbes.push_back(spDecal);
    }
    // The receivers under one node, which every probe tests against.
    NiRefPtr<NiNode> spShadowNode(new NiNode());
    spShadowNode->SetName("ShadowNode");
    for (NiAVObject* pkReceiver : m_kShadowReceivers)
    {
        // The old parent may hold the last reference, and detaching would then delete the
        // receiver. This pointer keeps it alive until the new node has taken it over.
        NiRefPtr<NiAVObject> spKeep(pkReceiver);
        if (NiNode* pkParent = pkReceiver->GetParent())
            pkParent->DetachChild(pkReceiver);
        spShadowNode->AttachChild(pkReceiver);
    }
    m_spSceneRoot->AttachChild(spShadowNode.get());
    // Needed after the move: it refreshes the world bounds that the radius test below reads, and
    // UpdateProperties then hands the caster node's look down to the new decals.
    m_spSceneRoot->Update(0.0f, true);
    m_spSceneRoot->UpdateProperties();
    m_spSceneRoot->UpdateEffects();
    // Probe i follows caster i; a caster larger than 100 gets a box of 1200 x 1200.
    for (size_t i = 0; i < m_kShadowProbes.size(); ++i)
    {
        CollisionProbe& rkProbe = m_kShadowProbes[i]->GetProbe();
        rkProbe.SetCollidee(spShadowNode.get());
        // The list of casters can be shorter than that of probes, hence the index test. The
        // comparison is strict: a radius of exactly 100 keeps the probe's own box, 101 gets the
        // large one.
        if (i < m_kShadowCasters.size() && m_kShadowCasters[i]->GetWorldBound().m_fRadius > kLargeCasterRadius)
            rkProbe.SetBoxSize(kLargeCasterBox, kLargeCasterBox);
    }
}

void AccountFrameWork::UpdateShadows()
{
    // The outline switch is off while the shadows are laid and back as it was after.
    NsPgToonExtraData* pkToon = GetToonParameters();
    const uint8_t ucOutline = pkToon != nullptr ? pkToon->m_bOn : 0;
    if (pkToon != nullptr)
        pkToon->m_bOn = 0;
    // A probe without its caster (the scene lacks one) stays hidden like those beyond the count.
    const size_t uiUsed = std::min({static_cast<size_t>(std::max<int32_t>(m_iShadowProbeCount, 0)),
                                    m_kShadowProbes.size(), m_kShadowCasters.size()});
    // The lower limit of 0 keeps a negative probe count from turning into a huge unsigned number.
    // With a count of 3, three probes and two casters, uiUsed is 2: decals 0 and 1 are placed and
    // decal 2 is hidden.
    for (size_t i = 0; i < m_kShadowProbes.size(); ++i)
    {
        ShadowDecal& rkDecal = *m_kShadowProbes[i];
        if (i >= uiUsed)
        {
            rkDecal.GetRoot()->SetAppCulled(true);
            continue;
        }
        NiAVObject* pkCaster = m_kShadowCasters[i];
        rkDecal.Place(pkCaster, pkCaster->GetWorldBound().m_kCenter);
        rkDecal.GetRoot()->SetAppCulled(false);
    }
    if (pkToon != nullptr)
        pkToon->m_bOn = ucOutline;
}

// Goes from the users to the owner: the controller is stopped while the scene still keeps it
// alive, the plain pointers are cleared next, and the root goes last, so none of them outlives its
// object.
void AccountFrameWork::ReleaseScene()
{
    if (m_pkIntroController != nullptr)
        m_pkIntroController->Stop();
    m_pkIntroController = nullptr;
    m_kShadowCasters.clear();
    m_kShadowReceivers.clear();
    m_kShadowProbes.clear();
    m_pkFirstLogo = m_pkSecondLogo = nullptr;
    m_spShadowCasterNode = nullptr;
    m_spCamera = nullptr;
    m_spSceneRoot = nullptr;
}

// Only prepares the intro music; UpdateIntro starts it at the first cue. The member is set at the
// very end, so if the audio system, the source or the file is missing, the intro goes on without
// this music.
void AccountFrameWork::StartIntroMusic()
{
    NiAudioSystem* pkAudio = NiAudioSystem::GetAudioSystem();
    if (pkAudio == nullptr)
        return;
    NiRefPtr<NiAudioSource> spSource(pkAudio->CreateSource(NiAudioSource::TYPE_PLAIN));
    if (!spSource)
        return;
    spSource->SetFilename(MakePath(GetResSoundPath(), kIntroMusic));
    spSource->SetStreamed(true);
    if (!spSource->Load())
        return;
    spSource->SetLoopCount(1);
    // At the player's music volume (the music bank's; full without banks).
    const MusicBank* pkMusic = SoundManager::GetInstance().GetMusicBank();
    spSource->SetGain(pkMusic != nullptr ? pkMusic->GetVolume() : 1.0f);
    spSource->Update(0.0f);
    pkAudio->Update(0.0f, true);
    m_spIntroMusic = spSource;
}

void AccountFrameWork::UpdateIntro(float fFrameTime)
{
    if (m_pkIntroController == nullptr)
        return;
    const float fLast = m_pkIntroController->GetLastTime();
    // The flag is set even when there is no music to play, so each cue is dealt with once. With
    // cues at 2.0 and 9.5, a last time of 2.1 fires the first alone; a long frame that jumps to
    // 10.0 fires both in one call.
    if (!m_abCuePlayed[0] && fLast >= m_afCueTimes[0])
    {
        if (m_spIntroMusic && m_spIntroMusic->GetStatus() != NiAudioSource::PLAYING)
            m_spIntroMusic->Play();
        m_abCuePlayed[0] = true;
    }
    if (!m_abCuePlayed[1] && fLast >= m_afCueTimes[1])
    {
        // The title music cuts in at once (no crossfade); later changes fade over 6 seconds.
        MusicBank* pkMusic = SoundManager::GetInstance().GetMusicBank();
        if (pkMusic != nullptr)
            pkMusic->SetFadeTime(0.0f);
        SoundManager::GetInstance().PlayMusic(kTitleMusic);
        if (pkMusic != nullptr)
            pkMusic->SetFadeTime(kTitleFadeSeconds);
        m_abCuePlayed[1] = true;
    }
    // The logos go by another clock than the cues: frame time since the scene started. With a
    // start at 20 and an end key time of 12 they change at frame time 32. The culled test makes
    // this happen once, and skips it on later entries, where the first logo starts hidden.
    if (m_pkFirstLogo != nullptr && !m_pkFirstLogo->GetAppCulled() &&
        fFrameTime - m_fSceneStartTime >= m_pkIntroController->GetEndKeyTime())
    {
        m_pkFirstLogo->SetAppCulled(true);
        if (m_pkSecondLogo != nullptr)
            m_pkSecondLogo->SetAppCulled(false);
    }
}

void AccountFrameWork::DrawLoginScene()
{
    if (!m_spCamera || !m_spSceneRoot)
        return;
    // The scene goes through the screen effects that the screen's settings file switches on.
    BeginScreenEffectFrame();
    // The set is local to the call, so no object seen in one frame carries over to the next.
    NiVisibleSet kVisible(kVisibleSetBlock, kVisibleSetBlock);
    NiSceneCuller kCuller(&kVisible);
    CullAndDrawScene(m_spCamera.get(), m_spSceneRoot.get(), kCuller, &kVisible);
    EndScreenEffectFrame();
}
