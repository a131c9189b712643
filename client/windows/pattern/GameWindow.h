#pragma once
// The pattern every game window follows. A window class derives from PgWinFrame and has one build
// operation, LoadFromScene, that loads its UI scene file, makes the frame from the node "Frame"
// and creates its controls at further named nodes; one create function per class makes the
// window through CreateGameWindow:
//
//     class FriendWin : public PgWinFrame
//     {
//     public:
//         virtual bool LoadFromScene(PgEventSink* pkOwner);
//     };
//     FriendWin* CreateFriendWin(PgEventSink* pkOwner) { return CreateGameWindow<FriendWin>(pkOwner); }
//
//     bool FriendWin::LoadFromScene(PgEventSink* pkOwner)
//     {
//         GameWindowBuild kBuild;
//         if (!kBuild.Begin(*this, "Game\\FriendList.nif", "FriendWin", pkOwner) || !kBuild.CommonNodes(kTitleKey))
//             return false;
//         ... the class's own controls at kBuild's nodes ...
//         kBuild.Place(0.5f, 0.5f);
//         return true;
//     }
//
// The create function registers the window with the window manager before the build; a build that
// fails leaves nothing registered (null). The window comes back hidden: its owner opens it
// (UiWindowManager::OpenWindow) and closes it; closing only hides it, and the in-game state
// destroys its windows when it leaves the zone. Buttons post {command id, argument} to their
// window's OnEvent5; a plain close button closes the window. Main thread only.
#include "client/ui/window/PgWinFrame.h"
#include "client/ui/window/UiWindowManager.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

class CloseButton;
class NiTexture;
class PgWinBut;
class PgWinImage;
class PgWinText;

// Makes a window of the class, registers it and runs the build on it: registered and hidden on
// success (OnCreated has run); on failure the window is destroyed with every control and menu the
// build registered before it failed (its OnDestroy runs), so nothing stays registered, and the
// answer is null.
template <class T, class Build>
T* CreateBuiltWindow(Build&& kBuild)
{
    return CreateWindowOf<T>([&](T& kWin) {
        if (kBuild(kWin))
            return true;
        UiWindowManager::Get().DestroyWindow(&kWin);
        return false;
    });
}

// CreateBuiltWindow with the class's LoadFromScene and the arguments.
template <class T, class... Args>
T* CreateGameWindow(Args&&... args)
{
    return CreateBuiltWindow<T>([&](T& kWin) { return kWin.LoadFromScene(std::forward<Args>(args)...); });
}

// A text control laid over a control's rectangle one pixel lower (font 0, centred, taking no
// input), child of the parent; null without the control.
PgWinText* CreateLabelOverControl(PgWin* pkControl, PgWin* pkParent, const char* pcText);
// A white caption over the whole button one pixel lower (font 0, centred, taking no input), child
// of the button; null without the button.
PgWinText* CreateButtonCaption(PgWin* pkButton, const char* pcText);

class GameWindowBuild;
class SlideListWin;
// A list box of scene rows: one row item of the row nodes (normal, clicked, over), one column item
// per column node, placed at the area node's image (moved right by iShiftX); null when a node is
// missing. The column iFitColumn (none when negative) fits its text to the cell: a longer text
// ends in "..." and the whole text is the cell's tooltip.
SlideListWin* BuildColumnList(GameWindowBuild& kBuild, PgWin* pkParent, const char* pcArea,
                              std::initializer_list<const char*> kRow, std::initializer_list<const char*> kColumns,
                              int32_t iShiftX = 0, int32_t iFitColumn = -1);

// UI textures of the game windows.
constexpr uint32_t kGameWinTexture = 4;      // "Game\MainInterface"
constexpr uint32_t kGameWinTabTexture = 19;  // "Game\Maininterface_3"
constexpr uint32_t kGameWinSkinTexture = 20; // the skin sheet

// One window build: the loaded scene, the frame's texture and its corner. The scene is released
// when the build object ends (the state images keep what they need).
class GameWindowBuild
{
public:
    GameWindowBuild() = default;
    GameWindowBuild(const GameWindowBuild&) = delete;
    GameWindowBuild& operator=(const GameWindowBuild&) = delete;

    // Loads the scene file (a name under the menu resource folder), takes UI texture 4 and makes
    // the window hidden from the frame node with the root name and the owner. False when the scene,
    // the texture or the frame node is missing.
    bool Begin(PgWinFrame& kWin, const char* pcFile, const char* pcRootName, PgEventSink* pkOwner,
               const char* pcFrameNode = "Frame");
    // Before Begin: the frame takes the texture the named node carries itself (the base map of its
    // texturing property) in place of UI texture 4, and Begin fails when the scene lacks that
    // node; a node without a texture of its own leaves the frame on UI texture 4.
    void UseFrameTextureOfNode(const char* pcNode) { m_pcFrameTextureNode = pcNode; }
    // The texture the frame was made with (null before Begin).
    NiTexture* GetFrameTexture() const { return m_pkTexture; }
    // The common nodes: "Theme" (texture 20), "IconSlot", "Panel01" and "Panel02" (input
    // disabled), "Num01", "Title01", "Title02", each when present; the title "WinTitle" (font 0,
    // centred, yellow, the text of the key; a missing node fails) unless the key is 0; and the
    // close button "ClsNor"/"ClsClick"/"ClsOver" when present. Without bNumberMark "Num01" is left
    // to the window (a window that lays it over controls made later).
    bool CommonNodes(uint32_t uiTitleKey, bool bNumberMark = true);
    // The tab pair of a tab index: the command button "TabNNOff" (texture 19, tooltip from the
    // second text table) and the image "TabNNOn", shown for the current tab only.
    bool AddTab(uint32_t uiTab, uintptr_t uiCommand, uint32_t uiTooltipKey, bool bCurrent);
    // Puts the window's centre at the fractions of the screen, kept inside it.
    void Place(float fX, float fY);

    // Controls at nodes, relative to the frame's corner; null when the node is missing.
    PgWinImage* Image(const char* pcNode, uint32_t uiTexture, PgWin* pkParent = nullptr);
    // The same with the frame's texture.
    PgWinImage* FrameTextureImage(const char* pcNode, PgWin* pkParent = nullptr);
    // The node's image with the picture the node carries itself (its base texture: a map drawn
    // for it), else with the UI texture; null when the node is missing.
    PgWinImage* Picture(const char* pcNode, uint32_t uiTexture);
    // A button of the stem's "Nor", "Click" and "Over" nodes (in that state order).
    PgWinBut* Button(uintptr_t uiCommand, const char* pcStem, uint32_t uiTexture = kGameWinTexture,
                     PgWin* pkParent = nullptr);
    PgWinText* TextAtNode(const char* pcNode, const char* pcText, int32_t iAlign, PgWin* pkParent = nullptr);
    // An empty notice over the node's rectangle less 8 pixels each side: white, centred both
    // ways, wrapped at the rectangle's width, no input.
    PgWinText* NoticeAtNode(const char* pcNode);
    // A button whose states are the named nodes in the given order (texture 4).
    PgWinBut* ButtonFromNodes(uintptr_t uiCommand, std::initializer_list<const char*> kNodes, PgWin* pkParent = nullptr);

    // A node's screen rectangle as the scene placed it. An image made from a node takes the node's
    // quad over (its rectangle then stands at the window's corner), so the rectangle of a node made
    // into an image by this build is the one read before the image was made. False when missing.
    bool NodeScreenRect(const char* pcNode, int32_t& riX, int32_t& riY, int32_t& riW, int32_t& riH) const;
    NiNode* GetScene() const { return m_spScene.get(); }
    int32_t GetOriginX() const { return m_iOriginX; }
    int32_t GetOriginY() const { return m_iOriginY; }
    PgWinFrame* GetWindow() const { return m_pkWin; }
    CloseButton* GetCloseButton() const { return m_pkClose; }
    PgWinText* GetTitle() const { return m_pkTitle; }
    // The "Panel01" and "IconSlot" images CommonNodes made (null when missing), for a window
    // whose panel takes input or whose icon slot does not.
    PgWinImage* GetPanelImage() const { return m_pkPanel; }
    PgWinImage* GetIconSlotImage() const { return m_pkIconSlot; }
    PgWinBut* GetTabButton(uint32_t uiTab) const { return uiTab < kMaxTabs ? m_apkTabOff[uiTab] : nullptr; }
    PgWinImage* GetTabImage(uint32_t uiTab) const { return uiTab < kMaxTabs ? m_apkTabOn[uiTab] : nullptr; }

    static constexpr uint32_t kMaxTabs = 16;

private:

    struct ScreenRect
    {
        int32_t iX = 0;
        int32_t iY = 0;
        int32_t iW = 0;
        int32_t iH = 0;
    };
    PgWinImage* ImageWith(const char* pcNode, NiTexture* pkTexture, PgWin* pkParent);

    std::map<std::string, ScreenRect> m_kImagedRects;
    const char* m_pcFrameTextureNode = nullptr;
    PgWinFrame* m_pkWin = nullptr;
    NiRefPtr<NiNode> m_spScene;
    NiTexture* m_pkTexture = nullptr;
    PgWinImage* m_pkPanel = nullptr;
    PgWinImage* m_pkIconSlot = nullptr;
    int32_t m_iOriginX = 0;
    int32_t m_iOriginY = 0;
    CloseButton* m_pkClose = nullptr;
    PgWinText* m_pkTitle = nullptr;
    PgWinBut* m_apkTabOff[kMaxTabs] = {};
    PgWinImage* m_apkTabOn[kMaxTabs] = {};
};

// A frame's mouse handling that sees each left and right press once more than it holds (a press
// its slots took still reaches the frame's own tests); the counts come back down afterwards and
// the presses are no longer marked as taken.
void ProcessFrameMouseWithRaisedPresses(PgWinFrame& rkFrame, bool& rbHovered);
