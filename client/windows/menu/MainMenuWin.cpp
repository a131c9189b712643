/*
 * Builds the main menu bar from two UI scenes and runs it: ten menu buttons, laid out by a running
 * x, and two panel buttons that switch the layout. The command id ties it together, being the
 * index into the spec table, the button array and the effect records alike. A click goes from the
 * button through its holder to the bar, which posts a framework message and starts a one-shot
 * particle effect. The per-frame update then moves the holder with a noise-driven node until the
 * effect's timer ends. Loading must come first, since it fills the arrays that the other methods
 * read.
 */
#include "client/windows/menu/MainMenuWin.h"

#include "client/app/framework/PgFrameWork.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "engine/animation/controllers/NiTransformController.h"
#include "engine/core/object/NiTimeController.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <string>

namespace
{
// One row per menu button, found by command id. The name is a stem: "Skill" leads to the scene
// nodes "SkillNor" and "SkillOver".
struct MenuButtonSpec
{
    const char* pcName;
    uint32_t uiMessage;
    uint32_t uiTooltipKey;
};
// By command id.
constexpr MenuButtonSpec kMenuButtons[MainMenuWin::kMenuButtonCount] = {
    {"System", 20, 0xF3F7FCFE}, {"MiniHouse", 18, 0xE539444E}, {"Action", 14, 0xDEEFF1FF},
    {"Comu", 17, 0xEA504941},   {"Quest", 15, 0xA204FBF0},     {"Skill", 13, 0x98FEF4F4},
    {"Inventory", 12, 0xEF4F3F50}, {"ItemMall", 19, 0xE2F5413C}, {"Question", 16, 0xD8DC563D},
    {"Status", 11, 0xD8353F40}};
// The order along the bar, from the right edge leftwards.
constexpr uint32_t kBarOrder[MainMenuWin::kMenuButtonCount] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
// The one button whose nodes come from the second menu scene, and so the one drawn with the tab
// texture.
constexpr uint32_t kQuestionButton = 8;
// The "Quest" button, which layout 1 leaves out together with button 1.
constexpr uint32_t kHiddenInNarrowLayout = 4;
// Panel buttons take the indices after the ten menu buttons, so one button array serves both and
// OnEvent5 tells them apart by range.
constexpr uint32_t kPanelButton1 = 10;
constexpr uint32_t kPanelButton2 = 11;
// The particle dummies of buttons 0-6 and 9; buttons 7 and 8 take copies of "Dummy_Status".
constexpr const char* kDummyNames[MainMenuWin::kMenuButtonCount] = {
    "Dummy_System", "Dummy_MiniHouse", "Dummy_Action", "Dummy_Comu",   "Dummy_Quest",
    "Dummy_Skill",  "Dummy_Inventory", "Dummy_Status", "Dummy_Status", "Dummy_Status"};

// A holder of a menu button: an empty 1 x 1 container whose button commands go on to the bar.
class MenuButtonHolder : public PgWin
{
public:
    // Button commands arrive at the holder because it is the button's parent window. Without this
    // step the bar's OnEvent5 would not hear of the click.
    void OnEvent5(uintptr_t uiA, uintptr_t uiB) override
    {
        if (PgWin* pkBar = GetParentWin())
            pkBar->OnEvent5(uiA, uiB);
    }
};

struct NodeRect
{
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
};

// A missing node gives all zeros, whatever the lookup wrote. In the layout loop that means a step
// of 0, so the next button lands on the same x.
NodeRect RectOf(NiNode* pkScene, const std::string& kName)
{
    NodeRect kRect;
    if (!GetNodeScreenRect(pkScene, kName.c_str(), kRect.iX, kRect.iY, kRect.iW, kRect.iH))
        return NodeRect{};
    return kRect;
}

// The three-state image of a menu button: normal, normal again (pressed) and hover. An empty
// image when the normal node is missing.
NiRefPtr<WinStateImage> MenuButtonImage(NiNode* pkScene, const std::string& kStem, NiTexture* pkTexture)
{
    // Making an image takes the node's geometry out of the scene; a copy serves the second state.
    const std::string kNor = kStem + "Nor";
    NiAVObject* pkNor = pkScene->FindObjectByName(kNor.c_str());
    // The copy has to be made before the image is built, because afterwards the node may have lost
    // its geometry. The smart pointer frees the copy if it is not needed.
    NiRefPtr<NiAVObject> spNorCopy = pkNor != nullptr ? static_cast<NiAVObject*>(pkNor->Clone()) : nullptr;
    UiNodeImage kImage;
    if (!BuildUiNodeImage(pkScene, kNor.c_str(), pkTexture, kImage))
        return nullptr;
    // The copy goes back only if the name can no longer be found, so the scene never gets a second
    // node of that name here. The pressed state below then finds its geometry again.
    if (spNorCopy && pkScene->FindObjectByName(kNor.c_str()) == nullptr)
        pkScene->AttachChild(spNorCopy.get());
    AddUiNodeState(kImage.m_spImage.get(), pkScene, kNor.c_str());
    AddUiNodeState(kImage.m_spImage.get(), pkScene, (kStem + "Over").c_str());
    return kImage.m_spImage;
}

// Without an image the button is still made, 1 x 1 in size, so its command id keeps an entry in
// the button array.
MenuHoverButton* MakeMenuButton(int32_t iX, int32_t iY, WinStateImage* pkImage, PgWin* pkParent, uintptr_t uiCommand)
{
    return CreateWindowOf<MenuHoverButton>([&](MenuHoverButton& kButton) {
        if (pkImage != nullptr)
            return kButton.CreateFromImage(iX, iY, pkImage, pkParent, uiCommand, nullptr, 0);
        return kButton.Create(iX, iY, 1, 1, pkParent, uiCommand, nullptr, 0);
    });
}

// Walks the node's controller list from its head and returns the first match. The test is by kind,
// so types derived from the transform controller count too.
NiTimeController* FirstTransformController(NiAVObject* pkNode)
{
    if (pkNode == nullptr)
        return nullptr;
    for (NiTimeController* pkController = pkNode->GetControllerHead(); pkController != nullptr;
         pkController = pkController->GetNext())
        if (IsKindOf(&NiTransformController::ms_kTypeRecord, pkController))
            return pkController;
    return nullptr;
}
}  // namespace

// The shifted place is computed from the rest position, not the current one, so going from hover
// to pressed does not add the offset twice. With rest 100 and offset -4, both looks give 96. A
// look other than these three leaves the button where it is.
void MenuHoverButton::OnButtonState(uint32_t uiLook)
{
    if (uiLook == LOOK_PRESSED || uiLook == LOOK_HOVER)
    {
        if (m_bOffset)
            SetPosition(m_iRestX + m_iOffsetX, m_iRestY + m_iOffsetY);
    }
    else if (uiLook == LOOK_NORMAL)
        SetPosition(m_iRestX, m_iRestY);
}

// Home is the full layout's place and is kept for the return to layout 0. Rest is the place in the
// current layout, which SetRest alone changes.
void MenuHoverButton::SetHome(int32_t iX, int32_t iY)
{
    m_iHomeX = iX;
    m_iHomeY = iY;
    SetRest(iX, iY);
}

void MenuHoverButton::SetRest(int32_t iX, int32_t iY)
{
    m_iRestX = iX;
    m_iRestY = iY;
    SetPosition(iX, iY);
}

MainMenuWin::MainMenuWin() = default;

MainMenuWin::~MainMenuWin() = default;

uint32_t MainMenuWin::MessageOf(uint32_t uiCommand)
{
    return uiCommand < kMenuButtonCount ? kMenuButtons[uiCommand].uiMessage : 0;
}

// Textures and scenes are checked before Create, so a missing one fails the load with no window
// made. A button that cannot be made is not a failure: its entry stays null, and later users of
// the array test for that.
bool MainMenuWin::LoadFromScene(PgEventSink* pkOwner)
{
    NiTexture* pkTexture = FindUiTexture(kGameWinTexture);
    if (pkTexture == nullptr)
        return false;
    NiRefPtr<NiNode> spMenu = LoadUiScene("Game\\Menu.nif");
    if (!spMenu)
        return false;
    NiTexture* pkTabTexture = FindUiTexture(kGameWinTabTexture);
    if (pkTabTexture == nullptr)
        return false;
    NiRefPtr<NiNode> spMenu01 = LoadUiScene("Game\\Menu01.nif");
    if (!spMenu01)
        return false;
    if (!Create(0, 0, nullptr, pkOwner, "MainMenuWin", 0))
        return false;

    const NodeRect kBase = RectOf(spMenu.get(), "SystemNor");
    int32_t iX = 0;
    for (uint32_t uiCommand : kBarOrder)
    {
        const bool bQuestion = uiCommand == kQuestionButton;
        NiNode* pkScene = bQuestion ? spMenu01.get() : spMenu.get();
        const std::string kStem = kMenuButtons[uiCommand].pcName;
        // Both rectangles must be read before MenuButtonImage runs, since making the images takes
        // geometry out of the scene.
        const NodeRect kNor = RectOf(pkScene, kStem + "Nor");
        const NodeRect kOver = RectOf(pkScene, kStem + "Over");
        NiRefPtr<WinStateImage> spImage = MenuButtonImage(pkScene, kStem, bQuestion ? pkTabTexture : pkTexture);
        PgWin* pkHolder = CreateWindowOf<MenuButtonHolder>(
            [&](MenuButtonHolder& kHolder) { return kHolder.Create(0, 0, 1, 1, this, nullptr, 0); });
        m_akEffects[uiCommand].pkHolder = pkHolder;
        // Lines up the bottom edges with the "System" button. If that is 40 high and this one 46,
        // y is -6 and both end at 40.
        const int32_t iY = kBase.iH - kNor.iH;
        MenuHoverButton* pkButton = MakeMenuButton(iX, iY, spImage.get(), pkHolder != nullptr ? pkHolder : this, uiCommand);
        m_apkButtons[uiCommand] = pkButton;
        if (pkButton != nullptr)
        {
            pkButton->SetTooltipText(GetTextByHash(kMenuButtons[uiCommand].uiTooltipKey));
            pkButton->SetTooltipWindow(GetSharedUiTooltip());
            pkButton->SetOffsetFlag(true);
            // Sets home and rest to the place of creation. OnButtonState positions the button from
            // rest, so this must be done before the first change of look.
            pkButton->SetHome(iX, iY);
            pkButton->SetHoverOffset(kOver.iX - kNor.iX, kOver.iY - kNor.iY);
        }
        // A node's left coordinate is the step to the next button, not a place on the bar. With
        // lefts of -40 and -35 for the first two, the buttons stand at 0, -40 and -75.
        iX += kNor.iX;
    }

    // Both panel buttons sit where the first one's own left coordinate puts it.
    const int32_t iPanelX = iX - RectOf(spMenu.get(), "PanelBtn01Nor").iX;
    m_iPanel2Left = RectOf(spMenu.get(), "PanelBtn02Nor").iX;
    for (uint32_t uiPanel : {kPanelButton1, kPanelButton2})
    {
        const std::string kStem = uiPanel == kPanelButton1 ? "PanelBtn01" : "PanelBtn02";
        const NodeRect kNor = RectOf(spMenu.get(), kStem + "Nor");
        const NodeRect kOver = RectOf(spMenu.get(), kStem + "Over");
        const int32_t iPanelY = kBase.iH - kNor.iH;
        NiRefPtr<WinStateImage> spImage = MenuButtonImage(spMenu.get(), kStem, pkTexture);
        // Panel buttons are children of the bar itself, with no holder, so their commands arrive
        // directly and no effect moves them.
        MenuHoverButton* pkButton = MakeMenuButton(iPanelX, iPanelY, spImage.get(), this, uiPanel);
        m_apkButtons[uiPanel] = pkButton;
        if (pkButton == nullptr)
            continue;
        pkButton->SetOffsetFlag(true);
        pkButton->SetHome(iPanelX, iPanelY);
        pkButton->SetHoverOffset(kOver.iX - kNor.iX, kOver.iY - kNor.iY);
        if (uiPanel == kPanelButton2)
            pkButton->SetVisible(false);
    }

    m_uiLayoutMode = 0;
    const UiWindowManager& kUi = UiWindowManager::Get();
    SetPosition(static_cast<int32_t>(kUi.GetScreenWidth()) - 44, static_cast<int32_t>(kUi.GetScreenHeight()) + kBase.iY - 3);
    SetMovable(false);
    return LoadParticles();
}

// The effects are optional as a whole: without the particle scene the bar loads and clicks simply
// play nothing. If the scene is there, it must hold the noise controller, or the load fails.
bool MainMenuWin::LoadParticles()
{
    NiRefPtr<NiNode> spParticles = LoadUiScene("Game\\Menu_Particle.nif");
    if (!spParticles)
        return true;
    for (uint32_t i = 0; i < kMenuButtonCount; ++i)
    {
        NiAVObject* pkDummy = spParticles->FindObjectByName(kDummyNames[i]);
        auto* pkNode = IsKindOf(&NiNode::ms_kTypeRecord, pkDummy) ? static_cast<NiNode*>(pkDummy)
                                                                                         : nullptr;
        if (pkNode == nullptr)
            continue;
        // Buttons 7 and 8 share the status dummy; each takes its own copy.
        if (i == 7 || i == 8)
        {
            pkNode = static_cast<NiNode*>(pkNode->Clone());
            if (pkNode == nullptr)
                continue;
        }
        m_aspParticles[i] = pkNode;
        // The order matters: 7 and 8 copy "Dummy_Status" before button 9 shifts the original. With
        // the dummy at (3, 4), buttons 7 and 9 end at (53, 64), while 8 keeps (3, 4). If 9 came
        // first, the copies would carry its shift as well.
        if (i != 8)
        {
            const NiPoint3 kAt = pkNode->GetTranslate();
            pkNode->SetTranslate(kAt.x + 50.0f, kAt.y + 60.0f, kAt.z);
        }
    }
    NiTimeController* pkNoise = FirstTransformController(spParticles->FindObjectByName("dummy_noise"));
    if (pkNoise == nullptr)
        return false;
    // Each holder gets its own copy of the noise controller, driving an empty node of its own, so
    // effects on several buttons can run at the same time.
    for (EffectRecord& kRecord : m_akEffects)
    {
        if (kRecord.pkHolder == nullptr)
            continue;
        kRecord.bActive = false;
        kRecord.spAnimated = new NiNode();
        kRecord.spController = static_cast<NiTimeController*>(pkNoise->Clone());
        if (kRecord.spController)
        {
            kRecord.spController->SetTarget(kRecord.spAnimated.get());
            kRecord.spController->SetActive(true);
        }
    }
    return true;
}

void MainMenuWin::SetButtonTooltip(uint32_t uiIndex, const char* pcText)
{
    if (MenuHoverButton* pkButton = GetButton(uiIndex))
        pkButton->SetTooltipText(pcText);
}

// If the listener is not a framework state, no message is posted, but the effect still plays.
void MainMenuWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA < kMenuButtonCount)
    {
        if (auto* pkState = dynamic_cast<PgFrameWork*>(GetListener()))
            pkState->PostFrameWorkMessage(MessageOf(static_cast<uint32_t>(uiA)), 0, 0);
        PlayButtonEffect(static_cast<uint32_t>(uiA));
    }
    else if (uiA == kPanelButton1 || uiA == kPanelButton2)
        CycleLayout();
}

void MainMenuWin::PlayButtonEffect(uint32_t uiIndex)
{
    if (uiIndex >= kButtonCount || !m_aspParticles[uiIndex] || m_apkButtons[uiIndex] == nullptr)
        return;
    EffectRecord& kRecord = m_akEffects[uiIndex];
    NiNode* pkParticle = m_aspParticles[uiIndex].get();
    const float fNow = GetWindowClock().fNow;
    kRecord.kControllers.Collect(pkParticle);
    kRecord.kControllers.Start(fNow);
    // The timer lasts as long as the collected controllers' time range: 0.5 to 2.0 gives 1.5. A
    // range that does not end after it begins counts as 0.
    const float fLength = kRecord.kControllers.endTime - kRecord.kControllers.beginTime;
    kRecord.kTimer.m_fDuration = fLength > 0.0f ? fLength : 0.0f;
    kRecord.kTimer.Start(fNow, OneShotTimer::kPassed);
    kRecord.bActive = true;
    NiTimeController::StartAnimations(pkParticle, fNow);
    MenuHoverButton* pkButton = m_apkButtons[uiIndex];
    // A second click while it plays restarts it: the nodes are attached once.
    if (pkParticle->GetParent() != pkButton)
        pkButton->AttachChild(pkParticle);
    if (kRecord.spAnimated && kRecord.spAnimated->GetParent() != pkButton)
        pkButton->AttachChild(kRecord.spAnimated.get());
    // The scene takes its own looks (materials, blending) under the button; without this its
    // shapes were drawn with whatever state the renderer held last.
    pkButton->UpdateProperties();
    pkButton->UpdateEffects();
}

void MainMenuWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // Must be the same clock that PlayButtonEffect starts the timer with, so the passed-in time is
    // not used for it.
    const float fNow = GetWindowClock().fNow;
    for (uint32_t i = 0; i < kButtonCount; ++i)
    {
        EffectRecord& kRecord = m_akEffects[i];
        if (!kRecord.bActive)
            continue;
        if (kRecord.kTimer.Update(fNow) == OneShotTimer::kPassed)
        {
            if (m_apkButtons[i] != nullptr && m_aspParticles[i] && m_aspParticles[i]->GetParent() == m_apkButtons[i])
                m_apkButtons[i]->DetachChild(m_aspParticles[i].get());
            kRecord.bActive = false;
        }
        // This also runs in the frame in which the timer ends; after that the holder keeps its
        // place until the next click. Moving the holder rather than the button leaves the button's
        // rest and hover positions untouched. Fractions are cut towards zero, so -1.7 becomes -1.
        if (kRecord.pkHolder != nullptr && kRecord.spAnimated)
        {
            const NiPoint3& kAt = kRecord.spAnimated->GetTranslate();
            kRecord.pkHolder->SetPosition(static_cast<int32_t>(kAt.x), static_cast<int32_t>(kAt.y));
        }
    }
}

// Steps through the layouts 0, 1, 2 and back to 0: full, narrow, and collapsed to the first
// button. Layout 1 shifts the current rest positions, which works because it is entered only from
// layout 0, where they equal home.
void MainMenuWin::CycleLayout()
{
    m_uiLayoutMode = (m_uiLayoutMode + 1) % 3;
    auto Show = [](MenuHoverButton* pkButton, bool bShown) {
        if (pkButton != nullptr)
            pkButton->SetVisible(bShown);
    };
    MenuHoverButton* pkPanel2 = m_apkButtons[kPanelButton2];
    if (m_uiLayoutMode == 0)
    {
        for (MenuHoverButton* pkButton : m_apkButtons)
            if (pkButton != nullptr)
            {
                pkButton->SetRest(pkButton->GetHomeX(), pkButton->GetHomeY());
                pkButton->SetVisible(true);
            }
        // The loop above has just shown all buttons, so the second panel button must be hidden
        // after it.
        Show(pkPanel2, false);
        return;
    }
    if (m_uiLayoutMode == 1)
    {
        Show(m_apkButtons[0], true);
        Show(m_apkButtons[1], false);
        if (m_apkButtons[1] == nullptr || m_apkButtons[2] == nullptr)
            return;
        // The width of button 1's slot, negative when the bar runs leftwards. With rests of -40
        // and -75 it is -35, and subtracting it moves button 2 to -40, into the gap.
        int32_t iShift = m_apkButtons[2]->GetRestX() - m_apkButtons[1]->GetRestX();
        for (uint32_t i = 2; i < kButtonCount; ++i)
        {
            MenuHoverButton* pkButton = m_apkButtons[i];
            if (pkButton == nullptr)
                continue;
            if (i == kHiddenInNarrowLayout)
            {
                pkButton->SetVisible(false);
                // Buttons handled after this one must also close its gap. With a shift of -35 and
                // a width of 30 the shift becomes -65, so a rest of -180 becomes -115.
                iShift -= pkButton->GetWidth();
                continue;
            }
            pkButton->SetRest(pkButton->GetRestX() - iShift, pkButton->GetRestY());
            pkButton->SetVisible(true);
        }
        Show(pkPanel2, false);
        return;
    }
    Show(m_apkButtons[0], true);
    for (uint32_t i = 1; i < kButtonCount; ++i)
        Show(m_apkButtons[i], false);
    if (pkPanel2 != nullptr && m_apkButtons[1] != nullptr)
    {
        // Button 1 is hidden, but layout 1 did not move it, so its rest still marks the slot next
        // to the first button. Returning to layout 0 puts the panel button back to its home.
        pkPanel2->SetRest(m_apkButtons[1]->GetRestX() - m_iPanel2Left, pkPanel2->GetRestY());
        pkPanel2->SetVisible(true);
    }
}

MainMenuWin* CreateMainMenuWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<MainMenuWin>(pkOwner);
}
