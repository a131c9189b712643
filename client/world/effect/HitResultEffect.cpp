/*
 * Shows the outcome of a hit as digits, words and a flash, drawn by a screen camera at the
 * projected position of the character hit. Init loads glyphs and template controllers; Show picks
 * a word or digit set from the flags, ComposeDigit clones the templates into a small node tree,
 * and Append hands the finished HitNumber to the list and the screen root. Update then drops
 * finished numbers and projects the others, and Draw renders the root. Nothing is added before
 * Init has made the screen root. Start times come from EffectManager's clock, so Update needs
 * times of that same clock.
 */
#include "client/world/effect/HitResultEffect.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/LoadNifAsNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/SoundManager.h"
#include "client/ui/scene/UiOrthoCamera.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/scene/SceneControllerSet.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/EffectManager.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/geometry/NiTriShapeData.h"
#include "engine/core/math/NiFloatPair.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/core/scene/culling/CullAndDrawScene.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/scene/culling/NiVisibleSet.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
// Indexed by digit set, then filled with the digit: set 1 and digit 7 give "R20p07". The order
// must match the set numbers that Show passes to ShowNumber.
constexpr const char* kDigitFormats[HitResultEffect::kDigitSets] = {"W20p%02d", "R20p%02d", "Y20p%02d",
                                                                    "G20p%02d", "S%02d",    "H%02d"};
// In the order of the Word values, because LoadDigits uses one index for both this table and
// m_akWords.
constexpr const char* kWordNames[] = {"Miss", "Block", "Resist"};
// The depth property is left out on purpose of the copy: a glyph takes its depth test and write
// settings from the screen root.
constexpr uint32_t kPropertiesCarried[] = {NiProperty::ALPHA, NiProperty::TEXTURING, NiProperty::MATERIAL,
                                           NiProperty::VERTEX_COLOR};

template <class To>
To* AsKind(NiObject* pkObject)
{
    return static_cast<To*>(CastIfKindOf(&To::ms_kTypeRecord, pkObject));
}

template <class To>
NiRefPtr<To> CloneAs(NiObject* pkSource)
{
    if (pkSource == nullptr)
        return nullptr;
    // spCopy holds the clone while its type is checked, so a clone that is not a To is released
    // here and the caller gets null.
    NiRefPtr<NiObject> spCopy(pkSource->Clone());
    return NiRefPtr<To>(AsKind<To>(spCopy.get()));
}

// A screen glyph of a geometry whose vertices are screen pixels: a copy moved so that its
// smallest corner is (0, 0), reporting its width and height, with clones of the authored alpha,
// texturing, material and vertex-colour properties. Null for anything but a triangle list.
NiRefPtr<NiTriShape> MakeScreenGlyph(NiGeometry* pkSource, int32_t& riWidth, int32_t& riHeight)
{
    auto* pkShape = AsKind<NiTriShape>(pkSource);
    auto* pkData = pkShape ? AsKind<NiTriShapeData>(pkShape->GetModelData()) : nullptr;
    // These tests cover every read below: the vertex loops need at least one vertex, and the index
    // copy reads three entries per triangle, so 2 triangles need a list of 6 or more.
    if (pkData == nullptr || pkData->GetVertices() == nullptr || pkData->GetTriList() == nullptr ||
        pkData->GetVertexCount() == 0 || pkData->GetTriangleCount() == 0 ||
        pkData->GetTriListLength() < uint32_t(pkData->GetTriangleCount()) * 3)
        return nullptr;
    const uint16_t usVertices = pkData->GetVertexCount();
    const NiPoint3* pkFrom = pkData->GetVertices();
    // The minimum starts at the largest float and the maximum at its negative, so the first vertex
    // replaces both.
    float fMinX = std::numeric_limits<float>::max();
    float fMinY = fMinX;
    float fMaxX = -fMinX;
    float fMaxY = -fMinX;
    for (uint16_t i = 0; i < usVertices; ++i)
    {
        // One unsuitable vertex rejects the whole glyph. This happens before the arrays below are
        // allocated, so the early return has nothing to free.
        if (!IsScreenCoordinate(pkFrom[i].x) || !IsScreenCoordinate(pkFrom[i].y))
            return nullptr;
        fMinX = std::min(fMinX, pkFrom[i].x);
        fMinY = std::min(fMinY, pkFrom[i].y);
        fMaxX = std::max(fMaxX, pkFrom[i].x);
        fMaxY = std::max(fMaxY, pkFrom[i].y);
    }
    // The raw arrays made from here on are handed to the NiTriShape constructor, whose geometry
    // data takes them over; they must not be deleted here.
    auto* pkVertices = new NiPoint3[usVertices];
    // With a smallest corner of (100, 40), a vertex at (112, 60) becomes (12, 20). Depth is
    // flattened to 0 because UpdateNumber sets it for the whole number.
    for (uint16_t i = 0; i < usVertices; ++i)
        pkVertices[i] = NiPoint3(pkFrom[i].x - fMinX, pkFrom[i].y - fMinY, 0.0f);
    NiColorRGBA* pkColors = nullptr;
    if (pkData->GetColors() != nullptr)
    {
        pkColors = new NiColorRGBA[usVertices];
        std::copy(pkData->GetColors(), pkData->GetColors() + usVertices, pkColors);
    }
    NiFloatPair* pkTextures = nullptr;
    if (pkData->GetTextures() != nullptr)
    {
        // Just the first usVertices pairs are copied, which agrees with the single texture set
        // declared to the constructor.
        pkTextures = new NiFloatPair[usVertices];
        std::copy(pkData->GetTextures(), pkData->GetTextures() + usVertices, pkTextures);
    }
    const uint16_t usTriangles = pkData->GetTriangleCount();
    auto* pusList = new uint16_t[size_t(usTriangles) * 3];
    std::copy(pkData->GetTriList(), pkData->GetTriList() + size_t(usTriangles) * 3, pusList);
    for (size_t i = 0; i < size_t(usTriangles) * 3; ++i)
        if (pusList[i] >= usVertices)
            pusList[i] = 0; // an index beyond the vertices would be read outside them
    NiRefPtr<NiTriShape> spGlyph(new NiTriShape(usVertices, pkVertices, nullptr, pkColors, pkTextures,
                                                pkTextures ? 1 : 0, 0, usTriangles, pusList));
    // Clones keep the glyph independent of the loaded file's scene, which LoadDigits lets go when
    // it returns. A property type that the source lacks is skipped.
    for (uint32_t uiType : kPropertiesCarried)
        if (NiRefPtr<NiProperty> spCopy = CloneAs<NiProperty>(pkSource->GetProperty(uiType)))
            spGlyph->AttachProperty(spCopy.get());
    riWidth = HalfUp(fMaxX - fMinX);
    riHeight = HalfUp(fMaxY - fMinY);
    return spGlyph;
}

// Start-relative and waiting for its start.
void MakeStartRelative(NiTimeController* pkController)
{
    // With APP_INIT, key times count from the moment the controller is started instead of from the
    // application clock, so a number shown late in a session still begins at its first key.
    pkController->SetAnimType(NiTimeController::APP_INIT);
    pkController->SetActive(false);
}

NiTransformController* TransformControllerOf(NiNode* pkScene, const char* pcName)
{
    NiAVObject* pkNode = pkScene->FindObjectByName(pcName);
    if (pkNode == nullptr)
        return nullptr;
    return static_cast<NiTransformController*>(
        pkNode->GetControllerOfType(&NiTransformController::ms_kTypeRecord));
}

// The fade does not sit on the named node itself but on the material of the first geometry found
// under it. Null is returned as soon as one link of that chain is missing.
NiAlphaController* MaterialFadeOf(NiNode* pkScene, const char* pcName)
{
    NiAVObject* pkNode = pkScene->FindObjectByName(pcName);
    if (pkNode == nullptr)
        return nullptr;
    NiGeometry* pkGeometry = nullptr;
    if (!FindFirstGeometry(pkNode, pkGeometry) || pkGeometry == nullptr)
        return nullptr;
    NiProperty* pkMaterial = pkGeometry->GetProperty(NiProperty::MATERIAL);
    if (pkMaterial == nullptr)
        return nullptr;
    return static_cast<NiAlphaController*>(pkMaterial->GetControllerOfType(&NiAlphaController::ms_kTypeRecord));
}

// Shows every hidden digit whose reveal time has come and starts its controllers.
void RevealDigits(NiNode* pkRoot, float fTime, float fRevealTime)
{
    if (fTime < fRevealTime)
        return;
    for (uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i)
    {
        // Child slots can be empty. Digits already visible are passed over, so their controllers
        // start once, and a word, which AddWord leaves visible, is not started again from here.
        NiAVObject* pkDigit = pkRoot->GetAt(i);
        if (pkDigit == nullptr || !pkDigit->GetAppCulled())
            continue;
        pkDigit->SetAppCulled(false);
        SceneControllerSet kControllers;
        kControllers.Collect(pkDigit);
        // Started at the reveal time, not at the current one: a number due at 10.0 but first on
        // screen at 10.3 joins its animation 0.3 in, in step with the lifetime that Update
        // measures.
        kControllers.Start(fRevealTime);
    }
}
}

// The root begins without a parent; Append hangs it under the screen root once all glyphs are in.
HitNumber::HitNumber() : spRoot(new NiNode()) {}

// Erasing a HitNumber from the list is enough to take it off the screen, because it detaches its
// own root. The spRoot member keeps the node alive through the DetachChild call.
HitNumber::~HitNumber()
{
    if (spRoot && spRoot->GetParent() != nullptr)
        spRoot->GetParent()->DetachChild(spRoot.get());
}

void HitNumber::AddDigit(NiNode* pkGlyph, int32_t iAdvance, int32_t iGlyphHeight)
{
    // Glyphs are laid out left to right at the width so far: with advances of 12, three digits
    // stand at 0, 12 and 24, and the total of 36 is later used to centre the number.
    pkGlyph->SetTranslate(static_cast<float>(iTotalWidth), 0.0f, 0.0f);
    iTotalWidth += iAdvance;
    if (iHeight < iGlyphHeight)
        iHeight = iGlyphHeight + iHeight;
    // Hidden until RevealDigits finds the start time reached. That function recognises waiting
    // digits by this flag, so clearing it earlier would leave their controllers unstarted.
    pkGlyph->SetAppCulled(true);
    spRoot->AttachChild(pkGlyph);
    // Controllers are left out of this update, since they have not been started yet.
    pkGlyph->Update(0.0f, false);
}

namespace
{
// Sets frequency 1.0 on the alpha controllers of the materials in the subtree.
void SetMaterialFadesToNormalPace(NiAVObject* pkObject)
{
    // The recursion below passes child slots on unchecked, so an empty slot arrives here as null.
    if (pkObject == nullptr)
        return;
    if (NiProperty* pkMaterial = pkObject->GetProperty(NiProperty::MATERIAL))
        for (NiTimeController* pkController = pkMaterial->GetControllerHead(); pkController != nullptr;
             pkController = pkController->GetNext())
            if (IsKindOf(&NiAlphaController::ms_kTypeRecord, pkController))
                pkController->SetFrequency(1.0f);
    if (auto* pkNode = static_cast<NiNode*>(CastIfKindOf(&NiNode::ms_kTypeRecord, pkObject)))
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            SetMaterialFadesToNormalPace(pkNode->GetAt(i));
}
}  // namespace

void HitNumber::AddWord(NiNode* pkGlyph, int32_t iAdvance, int32_t iGlyphHeight)
{
    // A word fades at the fixed pace, whatever the numbers' fade runs at.
    SetMaterialFadesToNormalPace(pkGlyph);
    pkGlyph->SetTranslate(static_cast<float>(iTotalWidth), 0.0f, 0.0f);
    iTotalWidth += iAdvance;
    if (iHeight < iGlyphHeight)
        iHeight = iGlyphHeight + iHeight;
    // Visible at once, unlike a digit, because ShowWord has already started the word's
    // controllers.
    pkGlyph->SetAppCulled(false);
    spRoot->AttachChild(pkGlyph);
    pkGlyph->Update(0.0f, true);
}

HitResultEffect& HitResultEffect::Get()
{
    static HitResultEffect s_kEffect;
    return s_kEffect;
}

HitResultEffect::HitResultEffect() = default;
HitResultEffect::~HitResultEffect() = default;

// The folders are read by LoadDigits and LoadHitControllers, so a change takes effect at the next
// Init. File names are appended directly, so a folder must end with its separator. Null is turned
// into an empty string because std::string cannot be assigned from a null pointer.
void HitResultEffect::SetFolders(const char* pcEffectFolder, const char* pcControlFolder)
{
    m_kEffectFolder = pcEffectFolder ? pcEffectFolder : "";
    m_kControlFolder = pcControlFolder ? pcControlFolder : "";
}

bool HitResultEffect::Init()
{
    // Releases whatever an earlier Init loaded, so Init can be called again.
    Shutdown();
    m_spScreenCamera = new UiOrthoCamera();
    if (m_spScreenCamera->GetRenderer() == nullptr)
    {
        // Without a renderer the camera is dropped and m_spScreenRoot stays null, which makes
        // ShowNumber, ShowWord, StartOverlay and Draw return early.
        m_spScreenCamera = nullptr;
        return false;
    }
    const NiViewFrustum& kFrustum = m_spScreenCamera->GetViewFrustum();
    // These extents turn the screen fractions from WorldToScreen into positions under the screen
    // root, for the numbers and the overlay alike.
    m_fScreenWidth = kFrustum.m_fRight - 0.5f;
    m_fScreenHeight = kFrustum.m_fTop + 0.5f;
    m_spScreenRoot = m_spScreenCamera->GetNode();
    auto* pkDepth = static_cast<NiZBufferProperty*>(m_spScreenRoot->GetProperty(NiProperty::ZBUFFER));
    if (pkDepth == nullptr)
    {
        pkDepth = new NiZBufferProperty();
        m_spScreenRoot->AttachProperty(pkDepth);
    }
    // Testing depth lets what is already in the depth buffer cover a number, using the depth
    // UpdateNumber works out. Not writing it keeps overlapping glyphs from cutting into each
    // other.
    pkDepth->SetZBufferTest(true);
    pkDepth->SetZBufferWrite(false);
    NiRefPtr<NiAlphaProperty> spBlend(new NiAlphaProperty());
    spBlend->SetAlphaBlending(true);
    // The old property goes first so that the root carries one of this type; the material below is
    // replaced in the same way.
    m_spScreenRoot->RemoveProperty(NiProperty::ALPHA);
    m_spScreenRoot->AttachProperty(spBlend.get());
    NiRefPtr<NiMaterialProperty> spWhite(new NiMaterialProperty());
    spWhite->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
    m_spScreenRoot->RemoveProperty(NiProperty::MATERIAL);
    m_spScreenRoot->AttachProperty(spWhite.get());
    // Properties are inherited down the tree, and this call makes the changes above reach the
    // nodes and geometry under the root.
    m_spScreenRoot->UpdateProperties();
    // Both run: a glyph file cut short leaves the later sets empty but the loaded ones work.
    const bool bDigits = LoadDigits();
    const bool bControllers = LoadHitControllers();
    return bDigits && bControllers;
}

bool HitResultEffect::LoadDigits()
{
    const std::string kEffects = m_kEffectFolder.empty() ? GetResEffectPath() : m_kEffectFolder;
    NiRefPtr<NiNode> spNumbers;
    // Only copies made by MakeScreenGlyph outlive this function; the loaded scene itself is
    // released on return.
    if (!LoadNifRoot((kEffects + "Number.nif").c_str(), spNumbers) || !spNumbers)
        return false;
    auto LoadGlyph = [&](const char* pcName, Glyph& rkGlyph) {
        NiAVObject* pkNode = spNumbers->FindObjectByName(pcName);
        NiGeometry* pkGeometry = nullptr;
        if (pkNode == nullptr || !FindFirstGeometry(pkNode, pkGeometry) || pkGeometry == nullptr)
            return false;
        rkGlyph.spGeometry = MakeScreenGlyph(pkGeometry, rkGlyph.iWidth, rkGlyph.iHeight);
        return rkGlyph.spGeometry != nullptr;
    };
    // Stops at the first glyph that cannot be made. Sets finished before that stay usable, and
    // IsSetLoaded keeps the incomplete ones from being shown.
    for (uint32_t uiSet = 0; uiSet < kDigitSets; ++uiSet)
        for (uint32_t uiDigit = 0; uiDigit < 10; ++uiDigit)
        {
            char acName[16];
            std::snprintf(acName, sizeof(acName), kDigitFormats[uiSet], static_cast<int>(uiDigit));
            if (!LoadGlyph(acName, m_akDigits[uiSet][uiDigit]))
                return false;
        }
    for (uint32_t uiWord = 0; uiWord < WORD_COUNT; ++uiWord)
        if (!LoadGlyph(kWordNames[uiWord], m_akWords[uiWord]))
            return false;
    // Reached only when every digit and word has loaded. A missing overlay file does not fail the
    // load; the scene is then null and StartOverlay does nothing.
    m_kOverlay.SetScene(LoadNifAsNode((kEffects + "CriticalEffect.nif").c_str()).get());
    return true;
}

bool HitResultEffect::LoadHitControllers()
{
    const std::string kControls = m_kControlFolder.empty() ? GetResCtrlPath() : m_kControlFolder;
    NiRefPtr<NiNode> spNormal = LoadNifAsNode((kControls + "NormalHitCtrl.nif").c_str());
    if (!spNormal)
        return false;
    // The members hold references to the controllers, so these survive the loaded scene, which
    // goes when the function ends. From then on they serve as templates for ComposeDigit to clone.
    m_spNormalMove = TransformControllerOf(spNormal.get(), "Move");
    m_spNormalFade = MaterialFadeOf(spNormal.get(), "Plane01");
    if (!m_spNormalMove || !m_spNormalFade)
        return false;
    // The last key of the movement decides how long a number lives: ShowNumber copies this into
    // fLifetime.
    m_fNormalLength = m_spNormalMove->GetEndKeyTime();
    NiRefPtr<NiNode> spCritical = LoadNifAsNode((kControls + "CriticalHitCtrl.nif").c_str());
    if (!spCritical)
        return false;
    m_spCriticalMove = TransformControllerOf(spCritical.get(), "Move");
    m_spCriticalNoise = TransformControllerOf(spCritical.get(), "noise");
    m_spCriticalSize = TransformControllerOf(spCritical.get(), "size");
    m_spCriticalFade = MaterialFadeOf(spCritical.get(), "Plane01");
    if (!m_spCriticalMove || !m_spCriticalNoise || !m_spCriticalSize || !m_spCriticalFade)
        return false;
    m_fCriticalLength = m_spCriticalMove->GetEndKeyTime();
    // Set on the templates so that the clones begin inactive and start-relative, as RevealDigits
    // and ShowWord expect when they start them.
    for (NiTimeController* pkController : {static_cast<NiTimeController*>(m_spNormalMove.get()),
                                           static_cast<NiTimeController*>(m_spNormalFade.get()),
                                           static_cast<NiTimeController*>(m_spCriticalMove.get()),
                                           static_cast<NiTimeController*>(m_spCriticalNoise.get()),
                                           static_cast<NiTimeController*>(m_spCriticalSize.get()),
                                           static_cast<NiTimeController*>(m_spCriticalFade.get())})
        MakeStartRelative(pkController);
    return true;
}

void HitResultEffect::Shutdown()
{
    // The overlay scene may still hang under the screen root from its last Play, so it is detached
    // before the reference to it is given up.
    if (NiNode* pkScene = m_kOverlay.GetScene(); pkScene != nullptr && pkScene->GetParent() != nullptr)
        pkScene->GetParent()->DetachChild(pkScene);
    m_kOverlay.SetScene(nullptr);
    m_kOverlay.Update(std::numeric_limits<float>::max());
    for (auto& rkSet : m_akDigits)
        for (Glyph& rkGlyph : rkSet)
            rkGlyph = Glyph();
    for (Glyph& rkGlyph : m_akWords)
        rkGlyph = Glyph();
    m_spNormalMove = nullptr;
    m_spNormalFade = nullptr;
    m_spCriticalMove = nullptr;
    m_spCriticalNoise = nullptr;
    m_spCriticalSize = nullptr;
    m_spCriticalFade = nullptr;
    // The numbers go while the screen root is still held, because each destructor detaches its
    // node from that parent.
    m_kNumbers.clear();
    m_spScreenRoot = nullptr;
    m_spScreenCamera = nullptr;
    m_spWorldCamera = nullptr;
    m_usOverlayOwner = 0xFFFF;
}

// True only when all ten digits have geometry, so a number can never come out with some of its
// digits missing from the set. A set index out of range counts as not loaded.
bool HitResultEffect::IsSetLoaded(uint32_t uiSet) const
{
    if (uiSet >= kDigitSets)
        return false;
    return std::all_of(m_akDigits[uiSet].begin(), m_akDigits[uiSet].end(),
                       [](const Glyph& kGlyph) { return kGlyph.spGeometry != nullptr; });
}

bool HitResultEffect::FindNearTarget(uint16_t usHandle, HitTarget& rkTarget) const
{
    if (!GetEffectOwner().FindHitTarget(usHandle, rkTarget))
        return false;
    // Uses the camera of the latest Update, or the map's camera when there is none. With no camera
    // at all the distance cannot be judged and the target is accepted. A target at exactly
    // kMaxDistance is still near enough.
    NiCamera* pkCamera = m_spWorldCamera ? m_spWorldCamera.get() : WorldMap::Get().GetCamera();
    if (pkCamera == nullptr)
        return true;
    return !(rkTarget.kLookAt.Subtract(pkCamera->GetWorldTranslate()).Length() > kMaxDistance);
}

// The order of the tests decides what wins when several flags are set. Block shows its word and
// ends; resist shows its word and goes on, so a number can follow it; miss ends after its word, so
// resist and miss together give two words; kNothing ends without adding anything more.
void HitResultEffect::Show(uint16_t usHandle, uint32_t uiFlags)
{
    if (uiFlags & kBlock)
    {
        ShowBlock(usHandle);
        return;
    }
    if (uiFlags & kResist)
        ShowResist(usHandle);
    if (uiFlags & kMiss)
    {
        ShowMiss(usHandle);
        return;
    }
    if (uiFlags & kNothing)
        return;
    HitTarget kTarget;
    EffectOwner& rkOwner = GetEffectOwner();
    if (!rkOwner.FindHitTarget(usHandle, kTarget))
        return;
    // The amount sits in the low 16 bits, so at most 65535 is shown, which is five digits.
    const uint32_t uiValue = uiFlags & 0xFFFF;
    if (uiFlags & kCritical)
    {
        // A critical hit on anything but a monster gets the wider critical digits from set 2 and
        // nothing else: no overlay, sound or body effect.
        if (!kTarget.bMonster)
        {
            ShowNumber(usHandle, uiValue, 2, true);
            return;
        }
        ShowNumber(usHandle, uiValue, 0, true);
        // The steps from here on do not depend on ShowNumber, which may have added nothing because
        // the target is too far away or the set is not loaded.
        StartOverlay(usHandle);
        SoundManager::GetInstance().PlayUiSound(31);
        if (!rkOwner.AttachCriticalEffect(usHandle))
            os::OutputDebugStringA("don't exist Critical Effect by /resmenu/critical_chest.nif");
        rkOwner.CriticalOnStateKind307(usHandle);
        return;
    }
    // Plain hits use set 1 on a monster and 2 otherwise. kSetFive overrides both and also wins
    // over kSetThreeOrFour, which gives 3 on a monster and 4 otherwise.
    uint32_t uiSet = kTarget.bMonster ? 1 : 2;
    if (uiFlags & kSetFive)
        uiSet = 5;
    else if (uiFlags & kSetThreeOrFour)
        uiSet = kTarget.bMonster ? 3 : 4;
    ShowNumber(usHandle, uiValue, uiSet, false);
}

void HitResultEffect::StartOverlay(uint16_t usHandle)
{
    if (!m_spScreenRoot || m_kOverlay.GetScene() == nullptr)
        return;
    m_kOverlay.Play(m_spScreenRoot.get(), EffectManager::Get().Now());
    // There is one overlay for all hits, so a later critical hit takes it over and Update then
    // follows the new character.
    m_usOverlayOwner = usHandle;
}

// Builds outer node, moved node, optional sized node, glyph. The outer node stays free of
// controllers because AddDigit and AddWord write the glyph's offset there, and a movement
// controller on the same node would overwrite it. A null pkMove or pkSize leaves out that
// animation, as for words.
NiRefPtr<NiNode> HitResultEffect::ComposeDigit(NiTransformController* pkMove, NiTransformController* pkSize,
                                               NiAlphaController* pkFade, const Glyph& kGlyph) const
{
    CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
    NiRefPtr<NiTriShape> spGlyph = CloneAs<NiTriShape>(kGlyph.spGeometry.get());
    if (!spGlyph)
        return nullptr;
    NiRefPtr<NiNode> spOuter(new NiNode());
    NiRefPtr<NiNode> spMoved(new NiNode());
    spOuter->AttachChild(spMoved.get());
    // The local reference ends with this statement; the clone lives on in the controller list of
    // the node it is targeted at. The size and fade clones below work the same way.
    if (NiRefPtr<NiTransformController> spMove = CloneAs<NiTransformController>(pkMove))
        spMove->SetTarget(spMoved.get());
    NiNode* pkHolder = spMoved.get();
    if (pkSize != nullptr)
    {
        NiRefPtr<NiNode> spSized(new NiNode());
        spMoved->AttachChild(spSized.get());
        if (NiRefPtr<NiTransformController> spSize = CloneAs<NiTransformController>(pkSize))
            spSize->SetTarget(spSized.get());
        pkHolder = spSized.get();
    }
    pkHolder->AttachChild(spGlyph.get());
    NiProperty* pkMaterial = spGlyph->GetProperty(NiProperty::MATERIAL);
    // The fade needs a material to act on, so a glyph without one gets its own, white by
    // emittance. The glyph's property list keeps it alive after spOwn goes, so pkMaterial stays
    // valid.
    if (pkMaterial == nullptr)
    {
        NiRefPtr<NiMaterialProperty> spOwn(new NiMaterialProperty());
        spOwn->SetEmittance(NiColorRGB(1.0f, 1.0f, 1.0f));
        spGlyph->AttachProperty(spOwn.get());
        pkMaterial = spOwn.get();
    }
    if (NiRefPtr<NiAlphaController> spFade = CloneAs<NiAlphaController>(pkFade))
        spFade->SetTarget(pkMaterial);
    spOuter->UpdateProperties();
    return spOuter;
}

// Turns the value into decimal text and adds one composed glyph per character. Nothing is added
// when Init has not run, the target is missing or too far, or the set is incomplete.
void HitResultEffect::ShowNumber(uint16_t usHandle, uint32_t uiValue, uint32_t uiSet, bool bCritical)
{
    HitTarget kTarget;
    if (!m_spScreenRoot || !FindNearTarget(usHandle, kTarget) || !IsSetLoaded(uiSet))
        return;
    auto spNumber = std::make_unique<HitNumber>();
    spNumber->usOwner = usHandle;
    spNumber->fLifetime = m_fNormalLength;
    // Sixteen characters hold any 32-bit value, which has at most ten digits and a terminator.
    char acDigits[16];
    std::snprintf(acDigits, sizeof(acDigits), "%u", uiValue);
    for (const char* pc = acDigits; *pc >= '0' && *pc <= '9'; ++pc)
    {
        const Glyph& kGlyph = m_akDigits[uiSet][static_cast<uint32_t>(*pc - '0')];
        if (bCritical)
        {
            NiRefPtr<NiNode> spDigit =
                ComposeDigit(m_spCriticalMove.get(), m_spCriticalSize.get(), m_spCriticalFade.get(), kGlyph);
            // Critical digits get 10 extra units each: at a glyph width of 12 they stand at 0, 22
            // and 44 instead of 0, 12 and 24.
            if (spDigit)
                spNumber->AddDigit(spDigit.get(), kGlyph.iWidth + 10, kGlyph.iHeight);
        }
        else
        {
            NiRefPtr<NiNode> spDigit = ComposeDigit(m_spNormalMove.get(), nullptr, m_spNormalFade.get(), kGlyph);
            if (spDigit)
                spNumber->AddDigit(spDigit.get(), kGlyph.iWidth, kGlyph.iHeight);
        }
    }
    // Taken from the effect clock; RevealDigits waits for this time and Update counts the lifetime
    // from it.
    spNumber->fStartTime = EffectManager::Get().Now();
    Append(std::move(spNumber));
}

void HitResultEffect::ShowWord(uint16_t usHandle, Word eWord)
{
    HitTarget kTarget;
    const Glyph& kGlyph = m_akWords[eWord];
    if (!m_spScreenRoot || !kGlyph.spGeometry || !FindNearTarget(usHandle, kTarget))
        return;
    // No movement or size controller is passed, so a word only fades while UpdateNumber keeps it
    // over its character.
    NiRefPtr<NiNode> spWord = ComposeDigit(nullptr, nullptr, m_spNormalFade.get(), kGlyph);
    if (!spWord)
        return;
    auto spNumber = std::make_unique<HitNumber>();
    spNumber->usOwner = usHandle;
    // A word has no movement whose last key could set its length, so its lifetime is fixed.
    spNumber->fLifetime = 1.0f;
    // The word's fade runs at once.
    spWord->SetAppCulled(false);
    SceneControllerSet kControllers;
    kControllers.Collect(spWord.get());
    kControllers.Start(EffectManager::Get().Now());
    spNumber->AddWord(spWord.get(), kGlyph.iWidth, kGlyph.iHeight);
    spNumber->fStartTime = EffectManager::Get().Now();
    Append(std::move(spNumber));
}

void HitResultEffect::ShowMiss(uint16_t usHandle)
{
    ShowWord(usHandle, WORD_MISS);
}

void HitResultEffect::ShowBlock(uint16_t usHandle)
{
    ShowWord(usHandle, WORD_BLOCK);
}

void HitResultEffect::ShowResist(uint16_t usHandle)
{
    ShowWord(usHandle, WORD_RESIST);
}

// Takes ownership of the number. The callers have checked m_spScreenRoot, which is used here
// without a test.
void HitResultEffect::Append(std::unique_ptr<HitNumber> spNumber)
{
    m_spScreenRoot->AttachChild(spNumber->spRoot.get());
    // The new glyphs inherit the root's depth settings only through this call, so it has to follow
    // the attachment.
    m_spScreenRoot->UpdateProperties();
    m_spScreenRoot->UpdateEffects();
    spNumber->spRoot->Update(0.0f, true);
    m_kNumbers.push_back(std::move(spNumber));
}

void HitResultEffect::UpdateNumber(HitNumber& rkNumber, float fTime, NiCamera* pkCamera)
{
    // The number goes once its owner is gone or the point it hangs at (the name plate raised
    // by 10) is beyond the display range.
    HitTarget kTarget;
    if (pkCamera == nullptr || !GetEffectOwner().FindHitTarget(rkNumber.usOwner, kTarget))
    {
        // The number is only marked here, because Update is looping over the list; the erase at
        // the start of the next Update removes it. A null camera ends a number too.
        rkNumber.bAlive = false;
        return;
    }
    const NiPoint3 kPoint = kTarget.kNamePlate.Add(NiPoint3(0.0f, 0.0f, 10.0f));
    if (kPoint.Subtract(pkCamera->GetWorldTranslate()).Length() > kMaxDistance)
    {
        rkNumber.bAlive = false;
        return;
    }
    float fX = 0.0f;
    float fY = 0.0f;
    if (!pkCamera->WorldToScreen(kPoint, fX, fY, 0.00001f))
    {
        // A point that cannot be projected hides the number but does not end it. Its lifetime runs
        // on, and it returns if the point can be projected again in time.
        rkNumber.spRoot->SetAppCulled(true);
        return;
    }
    rkNumber.spRoot->SetAppCulled(false);
    const float fDistance = kPoint.Subtract(pkCamera->GetWorldTranslate()).Length();
    const NiViewFrustum& kWorld = pkCamera->GetViewFrustum();
    // The screen camera is set here whenever a number exists: numbers are added only while the
    // screen root is held, and Shutdown clears them together with both.
    const NiViewFrustum& kScreen = m_spScreenCamera->GetViewFrustum();
    float fDepth = kScreen.m_fNear;
    // Maps the perspective depth of the world camera onto the screen camera's range: the world
    // near plane gives the screen near plane, and far gives far. With near 1, far 1000 and
    // distance 2 the share is 1000 * 1 / (2 * 999), about 0.5. The test avoids a division by zero
    // and leaves the near depth.
    if (fDistance > 0.0f && kWorld.m_fFar != kWorld.m_fNear)
        fDepth = kScreen.m_fNear + (kScreen.m_fFar - kScreen.m_fNear) * kWorld.m_fFar * (fDistance - kWorld.m_fNear) /
                                       (fDistance * (kWorld.m_fFar - kWorld.m_fNear));
    // Centres the number over the point and lifts it by its height. At a screen width of 1024,
    // fraction 0.5 and total width 36 it starts at 512 - 18 = 494. The vertical fraction is turned
    // over because it runs opposite to the root's coordinates.
    rkNumber.spRoot->SetTranslate(m_fScreenWidth * fX - static_cast<float>(rkNumber.iTotalWidth / 2),
                                  m_fScreenHeight * (1.0f - fY) - static_cast<float>(rkNumber.iHeight), fDepth);
    // Digits must be revealed and started before the Update below, so that their first visible
    // frame already has its animated pose.
    RevealDigits(rkNumber.spRoot.get(), fTime, rkNumber.fStartTime);
    rkNumber.fLastUpdate = fTime;
    rkNumber.spRoot->Update(fTime, true);
}

void HitResultEffect::Update(float fTime, NiCamera* pkCamera)
{
    // Kept for FindNearTarget, which is called between updates when hits arrive.
    m_spWorldCamera = pkCamera;
    // Drops numbers marked by the previous UpdateNumber pass and those past their time. A word
    // started at 10.0 with lifetime 1.0 is still kept at 11.0 and goes at the first later update.
    std::erase_if(m_kNumbers, [fTime](const std::unique_ptr<HitNumber>& spNumber) {
        return !spNumber->bAlive || fTime - spNumber->fStartTime > spNumber->fLifetime;
    });
    for (const std::unique_ptr<HitNumber>& spNumber : m_kNumbers)
        UpdateNumber(*spNumber, fTime, pkCamera);
    if (!m_spScreenCamera)
        return;
    m_spScreenCamera->Update(fTime, true);
    m_spScreenRoot->Update(fTime, true);
    m_kOverlay.Update(fTime);
    if (!m_kOverlay.IsPlaying() || m_kOverlay.GetScene() == nullptr)
        return;
    HitTarget kTarget;
    // Without its character or a camera the overlay is not hidden; it keeps the position and
    // visibility it last had.
    if (!GetEffectOwner().FindHitTarget(m_usOverlayOwner, kTarget) || pkCamera == nullptr)
        return;
    float fX = 0.0f;
    float fY = 0.0f;
    NiNode* pkOverlay = m_kOverlay.GetScene();
    // The overlay hangs 10 units higher than the numbers, and it is hidden in the same way while
    // its point cannot be projected.
    if (!pkCamera->WorldToScreen(kTarget.kNamePlate.Add(NiPoint3(0.0f, 0.0f, 20.0f)), fX, fY, 0.00001f))
    {
        pkOverlay->SetAppCulled(true);
        return;
    }
    pkOverlay->SetAppCulled(false);
    pkOverlay->SetTranslate(m_fScreenWidth * fX, m_fScreenHeight * (1.0f - fY), 0.0f);
}

void HitResultEffect::Draw()
{
    if (!m_spScreenCamera || !m_spScreenRoot)
        return;
    // Both objects last for this call only. The culler keeps a pointer to the set, so the set is
    // declared first and destroyed last.
    NiVisibleSet kSet(1024, 1024);
    NiSceneCuller kCuller(&kSet);
    CullAndDrawScene(m_spScreenCamera.get(), m_spScreenRoot.get(), kCuller, &kSet);
}
