/*
 * Builds a small dialog with a title, a message and one edit box, and passes the typed name to a
 * callback supplied by the caller. OK reads the box, runs the name through the chat filter and
 * calls the callback only when the filter leaves it unchanged. Both buttons end in a posted
 * destroy event, so the window is made anew for each use.
 */
#include "client/windows/guild/npc/GuildNameChangeWin.h"

#include "client/data/text/TextLookup.h"
#include "client/data/text/WordFilter.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/friends/CommunityMenu.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kGncOkKey = 1331644831u;
constexpr uint32_t kGncCancelKey = 2292357089u;
constexpr uint32_t kGncFilteredKey = 610680710u;
constexpr int32_t kGncNameMax = 16;
}  // namespace

bool GuildNameChangeWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildChangeName.nif", "GuildNameChangeWin", pkOwner))
        return false;
    for (const char* pcPanel : {"Panel01", "Panel02"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    kBuild.Image("Theme", kGameWinSkinTexture);
    m_pkTitle = kBuild.TextAtNode("WinTitle", "", 5);
    if (m_pkTitle != nullptr)
        m_pkTitle->SetColorBytes(255, 255, 0, 255);
    m_pkMessage = kBuild.TextAtNode("Text01", "", 5);
    kBuild.Button(kCmdCancel, "Cls");
    TextOverButton(kBuild.Button(kCmdOk, "Btn01"), GetTextByHash(kGncOkKey), 5, 1);
    // The corner button and this one share the cancel command, so both take the same path in
    // OnEvent5.
    TextOverButton(kBuild.Button(kCmdCancel, "Btn02"), GetTextByHash(kGncCancelKey), 5, 1);
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    // Without this node there is no edit box and m_pkName stays null, yet the build still
    // succeeds.
    if (GetNodeScreenRect(kBuild.GetScene(), "Panel03", iX, iY, iW, iH))
    {
        kBuild.Image("Panel03", kGameWinTexture);
        m_pkName = CreateEditBox(iX - kBuild.GetOriginX() + 2, iY - kBuild.GetOriginY() + 4,
                                 static_cast<uint32_t>(std::max(iW + 10, 1)), static_cast<uint32_t>(std::max(iH, 1)),
                                 this, kEditStyleSingleLine, kGncNameMax, 1, false, 0, false);
        if (m_pkName != nullptr)
            m_pkName->SetFocus();
    }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void GuildNameChangeWin::SetTitle(const char* pcText)
{
    if (m_pkTitle != nullptr)
        m_pkTitle->SetText(pcText != nullptr ? pcText : "");
}

void GuildNameChangeWin::SetMessage(const char* pcText)
{
    if (m_pkMessage != nullptr)
        m_pkMessage->SetText(pcText != nullptr ? pcText : "");
}

void GuildNameChangeWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kCmdOk && m_kCallback)
    {
        const char* pcName = m_pkName != nullptr ? m_pkName->GetText() : nullptr;
        // The text is copied and null becomes an empty string, so the filter and the callback both
        // work on a valid string of their own.
        const std::string kName = pcName != nullptr ? pcName : "";
        const char* pcFiltered = ApplySlanderFilter(kName.c_str());
        // The filter reports nothing directly; a result that differs from the input means that it
        // would replace something. A null result counts as unchanged.
        if (pcFiltered != nullptr && kName != pcFiltered)
        {
            const auto& kPrint = GetGuildWinHooks().kPrint;
            if (kPrint)
                kPrint(GetTextByHash(kGncFilteredKey));
            return;
        }
        // The callback runs before the destroy event is posted, while the window and its stored
        // function still exist.
        m_kCallback(kName);
        PostUiEvent(this, UI_EVENT_DESTROY, 0, 0);
        return;
    }
    if (uiA == kCmdOk || uiA == kCmdCancel)
        PostUiEvent(this, UI_EVENT_DESTROY, 0, 0);
}

GuildNameChangeWin* CreateGuildNameChangeWin()
{
    return CreateGameWindow<GuildNameChangeWin>(nullptr);
}

// Returns null when the window cannot be built. The caller sets the message and the callback on
// the returned window; until a callback is set, OK acts like cancel.
GuildNameChangeWin* ShowGuildNameChangeWin(const char* pcTitle)
{
    GuildNameChangeWin* pkWin = CreateGuildNameChangeWin();
    if (pkWin == nullptr)
        return nullptr;
    pkWin->SetTitle(pcTitle);
    UiWindowManager::Get().OpenWindow(pkWin);
    return pkWin;
}
