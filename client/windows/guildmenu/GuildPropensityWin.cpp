/*
 * Builds and runs a small dialog in which the player picks one of two options and confirms it.
 * Opening creates the window from its scene, sets the title and shows it; the caller then supplies
 * the explanation lines and the callback through the returned pointer. Radio clicks only change
 * the stored option and the marks. Confirm hands the option to the callback, and both confirm and
 * cancel end in a posted destroy, so the pointer must not be kept past closing.
 */
#include "client/windows/guildmenu/GuildPropensityWin.h"

#include "client/data/text/TextLookup.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"

namespace
{
constexpr uint32_t kGcpConfirmKey = 1331644831u;
constexpr uint32_t kGcpCancelKey = 2292357089u;
constexpr const char* kGcpMark = "V";
}  // namespace

bool GuildCombatPropensityChangeWin::LoadFromScene()
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildChangeAttribute.nif", "GuildCombatPropensityChangeWin", nullptr) ||
        !kBuild.CommonNodes(0))
        return false;
    m_pkTitle = kBuild.TextAtNode("WinTitle", "", 5);
    if (m_pkTitle != nullptr)
        m_pkTitle->SetColorBytes(255, 255, 0, 255);
    const char* const apcBoxes[2] = {"RadioBox01", "RadioBox02"};
    for (int i = 0; i < 2; ++i)
        if (PgWinBut* pkBox = kBuild.ButtonFromNodes(kCmdFirst + i, {apcBoxes[i]}))
        {
            // The mark is a caption on the box itself, hidden until Choose shows it, so the dialog
            // starts with neither option picked.
            m_apkMarks[i] = CreateButtonCaption(pkBox, kGcpMark);
            if (m_apkMarks[i] != nullptr)
            {
                m_apkMarks[i]->SetColorBytes(255, 255, 0, 255);
                m_apkMarks[i]->SetVisible(false);
            }
        }
    if (PgWinBut* pkConfirm = kBuild.ButtonFromNodes(kCmdConfirm, {"Btn01"}))
        CreateButtonCaption(pkConfirm, GetTextByHash(kGcpConfirmKey));
    if (PgWinBut* pkCancel = kBuild.ButtonFromNodes(kCmdCancel, {"Btn02"}))
        CreateButtonCaption(pkCancel, GetTextByHash(kGcpCancelKey));
    const char* const apcLines[3] = {"Text01", "Text02", "Text03"};
    const char* const apcPlaceholders[3] = {"test", "test2", "test3"};
    // The placeholder words stay on screen until SetTexts replaces them.
    for (int i = 0; i < 3; ++i)
        m_apkLines[i] = kBuild.TextAtNode(apcLines[i], apcPlaceholders[i], 5);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void GuildCombatPropensityChangeWin::SetTitle(const char* pcTitle)
{
    if (m_pkTitle != nullptr)
        m_pkTitle->SetText(pcTitle != nullptr ? pcTitle : "");
}

void GuildCombatPropensityChangeWin::SetTexts(const char* pcFirst, const char* pcSecond, const char* pcThird)
{
    const char* const apcTexts[3] = {pcFirst, pcSecond, pcThird};
    for (int i = 0; i < 3; ++i)
        if (m_apkLines[i] != nullptr)
            m_apkLines[i]->SetText(apcTexts[i] != nullptr ? apcTexts[i] : "");
}

void GuildCombatPropensityChangeWin::Choose(int32_t iOption)
{
    m_iOption = iOption;
    // Box 0 stands for option 1 and box 1 for option 2: with iOption 2 the first mark is hidden
    // and the second shown.
    for (int i = 0; i < 2; ++i)
        if (m_apkMarks[i] != nullptr)
            m_apkMarks[i]->SetVisible(i + 1 == iOption);
}

void GuildCombatPropensityChangeWin::CloseSelf()
{
    // Closing destroys the window (posted: it is made anew for every use).
    PostUiEvent(this, UI_EVENT_DESTROY, 0, 0);
}

void GuildCombatPropensityChangeWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kCmdFirst: Choose(1); break;
    case kCmdSecond: Choose(2); break;
    case kCmdConfirm:
    {
        // The callback is taken out first: it runs at most once, even when it opens another window.
        std::function<void(int32_t)> kCallback = std::move(m_kCallback);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly; a
        // second confirm before the posted destroy arrives then finds nothing to call.
        m_kCallback = nullptr;
        const int32_t iOption = m_iOption;
        CloseSelf();
        // Confirming with no box picked (option 0) still closes the window, but the callback is
        // dropped uncalled.
        if (kCallback && iOption != 0)
            kCallback(iOption);
        break;
    }
    case kCmdCancel: CloseSelf(); break;
    default: break;
    }
}

void GuildCombatPropensityChangeWin::OnDestroy()
{
    // Releases whatever the callback captured when the window goes without a confirm.
    m_kCallback = nullptr;
}

GuildCombatPropensityChangeWin* CreateGuildCombatPropensityChangeWin()
{
    return CreateGameWindow<GuildCombatPropensityChangeWin>();
}

GuildCombatPropensityChangeWin* OpenGuildCombatPropensityChangeWin(const char* pcTitle)
{
    GuildCombatPropensityChangeWin* pkWin = CreateGuildCombatPropensityChangeWin();
    if (pkWin == nullptr)
        return nullptr;
    pkWin->SetTitle(pcTitle);
    UiWindowManager::Get().OpenWindow(pkWin);
    return pkWin;
}
