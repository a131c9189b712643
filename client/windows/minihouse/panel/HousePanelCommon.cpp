// What the house panel windows share: the owner slot, the tab strip, the count and endurance
// texts, Escape, the common controls and the registration.
#include "client/windows/minihouse/panel/HousePanelParts.h"
#include "client/windows/minihouse/panel/HousePanelWindows.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/system/NiSystem.h"
#include "engine/input/NiInputKeyboard.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32_t kEscapeKey = 1;
// The tooltips of the six tabs: information, guest book, room edit, portal list, settings, leave.
constexpr uint32_t kTabTooltipKeys[6] = {2611541986u, 1279871523u, 3874243620u, 3622977859u, 3739758349u, 4199170623u};
}  // namespace

// Returns a reference, so the program installs its owner by assigning to the call. The slot is a
// plain pointer and does not own the object: clear or replace it before that object is destroyed.
HousePanelOwner*& HousePanelOwnerSlot()
{
    static HousePanelOwner* s_pkOwner = nullptr;
    return s_pkOwner;
}

// A missing button does not stop the loop: the remaining tabs are still built and the result is
// false, so GetButton may return null for single tabs.
bool HouseTabStrip::Build(GameWindowBuild& rkBuild, uintptr_t uiFirstCommand)
{
    bool bAll = true;
    for (uint32_t i = 0; i < 6; ++i)
    {
        // Node names count from 1 but commands from 0: i = 2 reads "BtnNor03" and posts
        // uiFirstCommand + 2.
        const std::string kDigit = std::to_string(i + 1);
        const std::string kNor = "BtnNor0" + kDigit;
        const std::string kClick = "BtnClick0" + kDigit;
        const std::string kOver = "BtnOver0" + kDigit;
        m_apkButtons[i] = rkBuild.ButtonFromNodes(uiFirstCommand + i, {kNor.c_str(), kClick.c_str(), kOver.c_str()});
        if (m_apkButtons[i] == nullptr)
        {
            bAll = false;
            continue;
        }
        m_apkButtons[i]->SetTooltipText(GetText2ByHash(kTabTooltipKeys[i]));
        // The guest book's tab is not offered.
        if (i == 1)
            m_apkButtons[i]->SetEnabled(false);
    }
    return bAll;
}

std::string FormatHouseCount(int32_t iCount, int32_t iMaximum)
{
    return std::to_string(iCount) + "/" + std::to_string(iMaximum);
}

// The percentage is the caller's figure and is not worked out here: 12, 48 and 25 give "12/48
// (25%)".
std::string FormatEndurance(int32_t iHours, int32_t iMaximum, int32_t iPercent)
{
    return std::to_string(iHours) + "/" + std::to_string(iMaximum) + " (" + std::to_string(iPercent) + "%)";
}

// Not a plain query: a true result has already claimed the key. Ask only when the window is ready
// to act on Escape, as a hidden window that asks would take the key from the others.
bool HousePanelTakeEscape()
{
    const NiInputKeyboard* pkKeyboard = UiWindowManager::Get().GetKeyboard();
    uint32_t uiModifiers = 0;
    // The modifiers are filled in but not looked at, so they play no part in the decision here.
    if (pkKeyboard == nullptr || !pkKeyboard->IsKeyJustPressed(kEscapeKey, uiModifiers))
        return false;
    TakeUiEscape();
    return true;
}

namespace house_panel
{
// Returns false both for a scene that does not load and for a loaded scene whose frame fails, but
// reports only the first. The caller must stop on false.
bool Begin(GameWindowBuild& rkBuild, PgWinFrame& rkWin, const char* pcFile, const char* pcName, PgEventSink* pkOwner)
{
    if (rkBuild.Begin(rkWin, pcFile, pcName, pkOwner))
        return true;
    // The message string is a temporary that lives until the end of this statement, so the hook
    // must not keep the pointer.
    if (rkBuild.GetScene() == nullptr && GetEngineMessageHook())
        GetEngineMessageHook()((std::string(pcFile) + " load fail").c_str(), "LoadFail");
    return false;
}

PgWinText* Title(GameWindowBuild& rkBuild, const char* pcText)
{
    PgWinText* pkTitle = rkBuild.TextAtNode("WinTitle", pcText, 1);
    if (pkTitle != nullptr)
    {
        pkTitle->SetColorBytes(255, 255, 0, 255);
        pkTitle->SetEnabled(false);
    }
    return pkTitle;
}

PgWinText* Label(GameWindowBuild& rkBuild, const char* pcNode, const char* pcText, int32_t iAlign)
{
    // The text is null when it could not be made, and callers get that null back.
    PgWinText* pkText = rkBuild.TextAtNode(pcNode, pcText, iAlign);
    if (pkText != nullptr)
    {
        pkText->SetColorBytes(255, 255, 255, 255);
        pkText->SetEnabled(false);
    }
    return pkText;
}

PgWinBut* Captioned(GameWindowBuild& rkBuild, uintptr_t uiCommand, const char* pcNor, const char* pcClick,
                    const char* pcOver, const char* pcCaption, PgWinText** ppkCaption)
{
    PgWinBut* pkButton = rkBuild.ButtonFromNodes(uiCommand, {pcNor, pcClick, pcOver});
    PgWinText* pkCaption = CreateButtonCaption(pkButton, pcCaption);
    // The caller's pointer is overwritten with whatever came back, null included; pass no pointer
    // when the caption need not be changed later.
    if (ppkCaption != nullptr)
        *ppkCaption = pkCaption;
    return pkButton;
}

NodeBox BoxOf(GameWindowBuild& rkBuild, const char* pcNode)
{
    NodeBox kBox;
    int32_t iX = 0, iY = 0;
    // The rectangle comes in screen coordinates, while child controls are placed relative to the
    // window. A node at (300, 200) with the build's origin at (250, 180) becomes (50, 20).
    kBox.bFound = GetNodeScreenRect(rkBuild.GetScene(), pcNode, iX, iY, kBox.iW, kBox.iH);
    // Computed even when the node was not found, so the position means something only while bFound
    // is true.
    kBox.iX = iX - rkBuild.GetOriginX();
    kBox.iY = iY - rkBuild.GetOriginY();
    return kBox;
}

// The offsets move the box without changing its size, so a positive iDx also pushes its right edge
// past the node's.
EditBoxWin* EditAt(PgWin* pkParent, const NodeBox& kBox, uint32_t uiStyle, int32_t iMax, int32_t iDx, int32_t iDy)
{
    if (!kBox.bFound)
        return nullptr;
    // Sizes are clamped before the cast, because a width of -1 would turn into 4294967295 as an
    // unsigned value.
    EditBoxWin* pkBox = CreateEditBox(kBox.iX + iDx, kBox.iY + iDy, static_cast<uint32_t>(std::max(kBox.iW, 0)),
                                      static_cast<uint32_t>(std::max(kBox.iH, 0)), pkParent, uiStyle, iMax, 1, false, 0,
                                      true);
    if (pkBox != nullptr)
    {
        pkBox->SetImeNativeMode(1);
        pkBox->ClearText();
    }
    return pkBox;
}

SlideBarWin* SlideBar(GameWindowBuild& rkBuild, PgWin* pkParent, uintptr_t uiCommand)
{
    UiNodeImage kThumb;
    // The thumb image is made first because CreateSlideBar takes it as an argument; without it no
    // bar is made. kThumb stays in scope, so the image is held throughout that call.
    if (!BuildUiNodeImage(rkBuild.GetScene(), "SlideBar_SlideBtnMiddle", FindUiTexture(kGameWinTexture), kThumb))
        return nullptr;
    SlideBarWin* pkBar = CreateSlideBar(rkBuild.GetScene(), "SlideBar", "SlideBar_UpBtn", "SlideBar_DnBtn",
                                        kThumb.m_spImage.get(), 0, pkParent);
    if (pkBar != nullptr)
    {
        // Set after creation, since CreateSlideBar is given neither the orientation nor the
        // command; a bar without the command could not be told apart by its parent's event
        // handler.
        pkBar->m_uiOrientation = 1;
        pkBar->m_uiCommandId = uiCommand;
    }
    return pkBar;
}

void Show(PgWin* pkWin, bool bShown)
{
    if (pkWin != nullptr)
        pkWin->SetVisible(bShown);
}
}  // namespace house_panel

void RegisterHousePanelWindows()
{
    // The owner's interface, else the one the program installed.
    auto With = [](PgEventSink* pkOwner) {
        // The cast gives null for a null owner as well as for one without the interface, and both
        // fall back to the slot. The slot is read when a window is created, not at registration,
        // so the program may install its owner after this function has run.
        HousePanelOwner* pkGame = dynamic_cast<HousePanelOwner*>(pkOwner);
        return pkGame != nullptr ? pkGame : HousePanelOwnerSlot();
    };
    // Each factory returns null when neither source offers an owner, so whoever asks for a window
    // by name must expect null. The names are the lookup keys of the registry.
    RegisterGameWindow("mhInfoWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<mhInfoWin>(pkOwner, With(pkOwner)) : nullptr;
    });
    RegisterGameWindow("MiniHomeSetting", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<MiniHomeSetting>(pkOwner, With(pkOwner)) : nullptr;
    });
    RegisterGameWindow("mhPortalListWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<mhPortalListWin>(pkOwner, With(pkOwner)) : nullptr;
    });
    RegisterGameWindow("mhRepairObjWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<mhRepairObjWin>(pkOwner, With(pkOwner)) : nullptr;
    });
    RegisterGameWindow("mhEmotionWin", [With](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return With(pkOwner) ? CreateGameWindow<mhEmotionWin>(pkOwner, With(pkOwner)) : nullptr;
    });
}
