// The dice table's side windows: the minimised button, the rules page, the payout sheet and the two
// money reports of a dice reward item; and the registration of every dice window.
#include "client/windows/dice/DiceWindows.h"

#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"
#include "engine/core/system/NiSystem.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace
{
constexpr uint32_t kTextOk = 1331644831u;
// One text hash per line, in display order. The array is sized by DiceHelp::kLines, so a surplus
// entry does not compile, while a missing one would become hash 0.
constexpr uint32_t kHelpLines[DiceHelp::kLines] = {1076959369u, 1194398532u, 1261774232u, 2156364509u, 1064731273u,
                                                   1064796809u, 1064862345u, 1064927881u, 1064993417u, 1756617379u};
constexpr uint32_t kSheetMenus[4] = {2861720692u, 3754999529u, 2380964551u, 2123874505u};
// Entry i here and entry i of kSheetRates form one row of the sheet, so the two tables must be
// reordered together.
constexpr uint32_t kSheetCases[DiceRateSheet::kRows] = {1955976654u, 2406384082u, 2105045221u, 894205563u,
                                                        2493892035u, 672549397u,  655772182u,  638994967u,
                                                        622217752u,  605440537u,  839274086u,  777027188u,
                                                        2532359645u, 2616248294u, 2297480411u};
// Repeated hashes are cases with the same rate text: rows 1, 2 and 13 share one, and rows 3 and 10
// another.
constexpr uint32_t kSheetRates[DiceRateSheet::kRows] = {4076346413u, 4076346413u, 4076348205u, 573381677u,
                                                        4062977325u, 4062715949u, 4062715437u, 4063239213u,
                                                        4062845997u, 4076348205u, 4076347693u, 4076347437u,
                                                        4076346413u, 4076346669u, 4076346925u};
constexpr uint32_t kRewardLines[3] = {2531705054u, 2291837901u, 2708699877u};
// The third entry is a format that takes three item counts; ShowExpected() uses the others as they
// are.
constexpr uint32_t kExpectLines[4] = {2340913102u, 842412080u, 3419405878u, 4159246617u};
constexpr uint32_t kExpectValue = 624918410u;

void CloseIfShown(PgWin* pkWin)
{
    if (pkWin != nullptr && pkWin->IsVisible())
        UiWindowManager::Get().CloseWindow(pkWin);
}

// A scene that does not load is reported with its path; a missing node fails quietly.
bool BeginOrReport(GameWindowBuild& rkBuild, PgWinFrame& rkWin, const char* pcFile, const char* pcName,
                   PgEventSink* pkOwner, const char* pcFrame = "Frame")
{
    if (rkBuild.Begin(rkWin, pcFile, pcName, pkOwner, pcFrame))
        return true;
    // Begin() can fail with the scene loaded, so the scene itself is tested to tell the two
    // failures apart. The hook is optional, and without one the failure shows only in the return
    // value.
    if (!rkBuild.GetScene())
        if (EngineMessageHook pfnHook = GetEngineMessageHook())
            pfnHook((std::string(pcFile) + " load fail").c_str(), "LoadFail");
    return false;
}

// Returns null when the node gives no text control; each caller decides whether that fails its
// load.
PgWinText* Label(GameWindowBuild& rkBuild, const char* pcNode, const char* pcText, int32_t iAlign, bool bYellow)
{
    PgWinText* pkText = rkBuild.TextAtNode(pcNode, pcText, iAlign);
    if (pkText == nullptr)
        return nullptr;
    if (bYellow)
        pkText->SetColorBytes(255, 255, 0, 255);
    else
        pkText->SetColorBytes(255, 255, 255, 255);
    pkText->SetEnabled(false);
    return pkText;
}

// The result lets a caller insist on the button, as DiceHelp does; the payout sheet and the money
// reports ignore it.
PgWinBut* CaptionedButton(GameWindowBuild& rkBuild, uintptr_t uiCommand, const char* pcStem, const char* pcText)
{
    PgWinBut* pkButton = rkBuild.Button(uiCommand, pcStem);
    CreateButtonCaption(pkButton, pcText);
    return pkButton;
}

// Sets the window's position to a fraction of the screen and drops the part after the decimal
// point: on a 1024 by 768 screen, 0.1 and 0.3 give 102 and 230.
void PlaceAt(PgWin& rkWin, float fX, float fY)
{
    UiWindowManager& kUi = UiWindowManager::Get();
    rkWin.SetPosition(static_cast<int32_t>(static_cast<float>(kUi.GetScreenWidth()) * fX),
                      static_cast<int32_t>(static_cast<float>(kUi.GetScreenHeight()) * fY));
}

std::string MoneyText(int64_t ll)
{
    // The longest 64-bit value takes 20 characters with its sign, so 32 bytes hold it and the
    // terminator.
    char ac[32];
    std::snprintf(ac, sizeof(ac), "%" PRId64, ll);
    return ac;
}
}  // namespace

// ---- The minimised table -----------------------------------------------------------------------------

bool DiceGameMainMin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    // This scene's frame node is the button's normal picture, so its name replaces the default
    // "Frame".
    if (!BeginOrReport(kBuild, *this, "Game\\DiceGameMainMin.nif", "DiceGameMainMin", pkOwner, "100CopperNor"))
        return false;
    // The window is the button's picture: the button lies over it at its origin.
    PgWinBut* pkButton = kBuild.Button(0, "100Copper");
    if (pkButton == nullptr)
        return false;
    pkButton->SetPosition(0, 0);
    pkButton->SetTooltipWindow(GetSharedUiTooltip());
    pkButton->SetTooltipText(GetText2ByHash(3623433806u));
    PlaceAt(*this, 0.1f, 0.3f);
    return true;
}

void DiceGameMainMin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA != 0)
        return;
    // The slot can be empty, in which case the click does nothing.
    if (DiceTableOwner* pkOwner = DiceTableOwnerSlot())
        pkOwner->ToggleMinimized();
}

// Passes the frame step on to the table only while the table is hidden. Without this its clock
// would stand still when minimised; without the visibility test a shown table would get an extra
// step from here.
void DiceGameMainMin::Update(float fTime)
{
    DiceGameWin* pkTable = DiceGameWinSlot();
    if (pkTable != nullptr && !pkTable->IsVisible())
        pkTable->Update(fTime);
}

// ---- The rules page -------------------------------------------------------------------------------------

bool DiceHelp::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!BeginOrReport(kBuild, *this, "Game\\DiceGameHelp.nif", "DiceHelp", pkOwner))
        return false;
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    if (Label(kBuild, "WinTitle", GetText2ByHash(875959699u), 5, true) == nullptr)
        return false;
    // Only the first line has a node in the scene. Its position and size are the pattern for the
    // other nine, so a failure here ends the load.
    PgWinText* pkFirst = Label(kBuild, "txtPanel", GetText2ByHash(kHelpLines[0]), 0, false);
    if (pkFirst == nullptr)
        return false;
    m_apkLines[0] = pkFirst;
    for (uint32_t i = 1; i < kLines; ++i)
    {
        m_apkLines[i] = CreateTextControl(pkFirst->GetX(), pkFirst->GetY() + 20 * static_cast<int32_t>(i),
                                          static_cast<uint32_t>(pkFirst->GetWidth()),
                                          static_cast<uint32_t>(pkFirst->GetHeight()), FindUiFont(0), this, nullptr, 0);
        if (m_apkLines[i] == nullptr)
            return false;
        m_apkLines[i]->SetAlign(0);
        m_apkLines[i]->SetColorBytes(255, 255, 255, 255);
        m_apkLines[i]->SetText(GetText2ByHash(kHelpLines[i]));
        m_apkLines[i]->SetEnabled(false);
    }
    // All three buttons are required. They post 0 for OK, 1 for close and 2 for the payout sheet,
    // the values OnEvent5() tests.
    if (kBuild.Button(1, "Cls") == nullptr)
        return false;
    if (CaptionedButton(kBuild, 0, "Btn01", GetTextByHash(kTextOk)) == nullptr ||
        CaptionedButton(kBuild, 2, "Btn02", GetText2ByHash(3807222486u)) == nullptr)
        return false;
    PlaceAt(*this, 0.1f, 0.3f);
    return true;
}

void DiceHelp::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // Command 2 first asks the table's owner to open the payout sheet and then falls through to
    // the closing test, so the rules page gives way to the sheet. Without an owner the page still
    // closes.
    if (uiA == 2)
        if (DiceTableOwner* pkOwner = DiceTableOwnerSlot())
            pkOwner->OpenRateSheet();
    if (uiA <= 2)
        CloseIfShown(this);
}

// ---- The payout sheet -----------------------------------------------------------------------------------

bool DiceRateSheet::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!BeginOrReport(kBuild, *this, "Game\\DiceGameRateSheet.nif", "DiceGaemRateSheet", pkOwner))
        return false;
    for (const char* pcPanel : {"Panel01", "Plane02"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    if (Label(kBuild, "WinTitle", GetText2ByHash(372323684u), 5, true) == nullptr)
        return false;
    // Both buttons post 0, the single command this window handles, and the load goes on if either
    // is missing.
    kBuild.Button(0, "Cls");
    CaptionedButton(kBuild, 0, "Btn01", GetTextByHash(kTextOk));
    char acNode[32];
    for (uint32_t i = 0; i < 4; ++i)
    {
        // The nodes are numbered from 01 with two digits, so index 0 becomes "Text_menu01" and, in
        // the loop below, index 14 becomes "Text_case15".
        std::snprintf(acNode, sizeof(acNode), "Text_menu%.2u", i + 1);
        // A missing menu heading is skipped, unlike the case and rate texts below, which fail the
        // load.
        if (PgWinImage* pkMenu = kBuild.Image(acNode, kGameWinTexture))
        {
            pkMenu->SetEnabled(false);
            CreateLabelOverControl(pkMenu, this, GetText2ByHash(kSheetMenus[i]));
        }
    }
    for (uint32_t i = 0; i < kRows; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "Text_case%.2u", i + 1);
        m_apkCases[i] = Label(kBuild, acNode, GetText2ByHash(kSheetCases[i]), 5, true);
        if (m_apkCases[i] == nullptr)
            return false;
        std::snprintf(acNode, sizeof(acNode), "Text_rate%.2u", i + 1);
        m_apkRates[i] = Label(kBuild, acNode, GetText2ByHash(kSheetRates[i]), 5, true);
        if (m_apkRates[i] == nullptr)
            return false;
    }
    if (Label(kBuild, "Text_caseNum", GetText2ByHash(3891451368u), 5, true) == nullptr)
        return false;
    PlaceAt(*this, 0.1f, 0.3f);
    return true;
}

void DiceRateSheet::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == 0)
        CloseIfShown(this);
}

// ---- The money reports --------------------------------------------------------------------------------

bool MHDiceMoneyWin::LoadFromScene(PgEventSink* pkOwner, bool bReward)
{
    GameWindowBuild kBuild;
    // Must be set at load, because OnEvent5() accepts the claim command only in the reward window.
    m_bReward = bReward;
    // Both reports use the same scene file; the flag chooses the window name and, further down,
    // which buttons and texts are built.
    if (!BeginOrReport(kBuild, *this, "Game\\DiceGameReport.nif",
                       bReward ? "MHDiceRewardMoneyWin" : "MHDiceExpectMoneyWin", pkOwner, "Plane01"))
        return false;
    // The reward window has claim (0) and close (1), while the expected-money window has a single
    // OK button that posts 2. The separate numbers let OnEvent5() serve both.
    if (bReward)
    {
        CaptionedButton(kBuild, 0, "Btn01", GetText2ByHash(2526314465u));
        CaptionedButton(kBuild, 1, "Btn02", GetText2ByHash(2358563810u));
    }
    else
        CaptionedButton(kBuild, 2, "OK", GetTextByHash(kTextOk));
    // The coin icons are pictures only: they are disabled, and 99 is a command OnEvent5() ignores.
    for (const char* pcIcon : {"MyCopperBtn", "MySilverBtn", "MyGoldBtn", "MyGemBtn"})
        if (PgWinBut* pkIcon = kBuild.ButtonFromNodes(99, {pcIcon}))
            pkIcon->SetEnabled(false);
    // This order fixes the meaning of m_apkAmounts, gem first and copper last. SetMoney() fills
    // its parts in the same order, so both must change together.
    const char* const apcInputs[4] = {"MyGemInput", "MyGoldInput", "MySilverInput", "MyCopperInput"};
    for (uint32_t i = 0; i < 4; ++i)
    {
        PgWinImage* pkInput = kBuild.Image(apcInputs[i], kGameWinTexture);
        // A missing input box leaves its amount null, and SetMoney() skips it.
        if (pkInput == nullptr)
            continue;
        pkInput->SetEnabled(false);
        // The text is a child of its input box, so 2 and 4 are offsets inside the box and not
        // window coordinates.
        m_apkAmounts[i] = CreateTextControl(2, 4, static_cast<uint32_t>(pkInput->GetWidth()),
                                            static_cast<uint32_t>(pkInput->GetHeight()), FindUiFont(0), pkInput, nullptr, 0);
        if (m_apkAmounts[i] != nullptr)
        {
            m_apkAmounts[i]->SetAlign(5);
            m_apkAmounts[i]->SetColorBytes(255, 255, 255, 255);
            m_apkAmounts[i]->SetEnabled(false);
        }
    }
    if (PgWinImage* pkBox = kBuild.Image("TextBox", kGameWinTexture))
    {
        pkBox->SetEnabled(false);
        m_pkMessage = CreateTextControl(0, 0, static_cast<uint32_t>(pkBox->GetWidth()),
                                        static_cast<uint32_t>(pkBox->GetHeight()), FindUiFont(0), pkBox, nullptr, 0);
        if (m_pkMessage != nullptr)
        {
            m_pkMessage->SetAlign(4);
            m_pkMessage->SetColorBytes(255, 255, 255, 255);
            m_pkMessage->SetEnabled(false);
            // The reward message is fixed and written once here; the other window's message stays
            // unset until ShowExpected() supplies it.
            if (bReward)
            {
                std::string kText;
                // The line break goes before every line but the first, so the text has no empty
                // line at its end.
                for (uint32_t i = 0; i < 3; ++i)
                    kText += std::string(i == 0 ? "" : "\n") + GetText2ByHash(kRewardLines[i]);
                m_pkMessage->SetText(kText.c_str());
            }
        }
    }
    // Only the expected-money window has a note. In the reward window m_pkNote stays null and
    // SetNoteText() does nothing.
    if (!bReward)
        if (PgWinImage* pkNote = kBuild.Image("TextBox01", kGameWinTexture))
        {
            pkNote->SetEnabled(false);
            m_pkNote = CreateLabelOverControl(pkNote, pkNote, GetTextByHash(996184969u));
            if (m_pkNote != nullptr)
                m_pkNote->SetPosition(0, 0);
        }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void MHDiceMoneyWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // In the expected-money window command 0 fails this test and the one below, so it has no
    // effect.
    if (uiA == 0 && m_bReward)
    {
        // Every click claims: the window stays open until the server's answer closes it, so a
        // claim the server did not take can be made again.
        if (DiceTableOwner* pkOwner = DiceTableOwnerSlot())
            pkOwner->SendReportAnswer(m_usSlot);
        return;
    }
    // Closing posts event 1 to the window itself, the same event Update() posts for Escape, so
    // buttons and key leave by one path.
    if (uiA == 1 || uiA == 2)
        PostUiEvent(this, 1, 0, 0);
}

void MHDiceMoneyWin::Update(float)
{
    // Visibility is tested first, so a hidden window never calls TakeUiEscape().
    if (!IsVisible() || !TakeUiEscape())
        return;
    if (UiWindowManager::Get().GetFrontWindow() == this)
        PostUiEvent(this, 1, 0, 0);
}

void MHDiceMoneyWin::SetMoney(int64_t llAmount)
{
    // The four helpers split one amount into its coin parts; their order must match the indices of
    // m_apkAmounts.
    const int64_t allParts[4] = {MoneyGemPart(llAmount), MoneyGoldPart(llAmount), MoneySilverPart(llAmount),
                                 MoneyCopperPart(llAmount)};
    for (uint32_t i = 0; i < 4; ++i)
        if (m_apkAmounts[i] != nullptr)
            m_apkAmounts[i]->SetText(MoneyText(allParts[i]).c_str());
}

// A null text clears the message, since an empty string is passed on in its place.
void MHDiceMoneyWin::SetMessageText(const char* pcText)
{
    if (m_pkMessage != nullptr)
        m_pkMessage->SetText(pcText != nullptr ? pcText : "");
}

void MHDiceMoneyWin::SetNoteText(const char* pcText)
{
    if (m_pkNote != nullptr)
        m_pkNote->SetText(pcText != nullptr ? pcText : "");
}

// A null puiItemNumbers leaves the message as it was, while the note and the money are updated in
// either case. When given, it must point to at least three counts.
void MHDiceMoneyWin::ShowExpected(uint32_t uiValue, int64_t llMoney, const uint32_t* puiItemNumbers)
{
    if (puiItemNumbers != nullptr)
    {
        const std::string kCounts = FormatGameText(GetText2ByHash(kExpectLines[2]),
                                                   {static_cast<int64_t>(puiItemNumbers[0]),
                                                    static_cast<int64_t>(puiItemNumbers[1]),
                                                    static_cast<int64_t>(puiItemNumbers[2])});
        // The formatted counts take the third place: two fixed lines stand above them and one
        // below.
        const std::string kLines = std::string(GetText2ByHash(kExpectLines[0])) + "\n" + GetText2ByHash(kExpectLines[1]) +
                                   "\n" + kCounts + "\n" + GetText2ByHash(kExpectLines[3]);
        SetMessageText(kLines.c_str());
    }
    SetNoteText(FormatGameText(GetText2ByHash(kExpectValue), {static_cast<int64_t>(uiValue)}).c_str());
    SetMoney(llMoney);
}

// ---- Registration ---------------------------------------------------------------------------------------

void RegisterDiceWindows()
{
    // Each entry pairs a name with a function that builds the window on request. These names
    // differ from the ones the windows pass when loading their scenes, for example "DiceHelpWin"
    // here and "DiceHelp" there, so one cannot stand in for the other.
    RegisterGameWindow("DiceGameWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGameWindow<DiceGameWin>(pkOwner);
    });
    RegisterGameWindow("DiceGameMainMinWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGameWindow<DiceGameMainMin>(pkOwner);
    });
    RegisterGameWindow("DiceHelpWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGameWindow<DiceHelp>(pkOwner);
    });
    RegisterGameWindow("DiceRateSheetWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGameWindow<DiceRateSheet>(pkOwner);
    });
    RegisterGameWindow("DiceRankWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* {
        return CreateGameWindow<DiceRankWin>(pkOwner);
    });
    // The only entry that uses the integer argument: nonzero builds the reward window with its
    // claim button, and 0 the expected-money window.
    RegisterGameWindow("MHDiceMoneyWin", [](PgEventSink* pkOwner, int32_t iArg) -> PgWin* {
        return CreateGameWindow<MHDiceMoneyWin>(pkOwner, iArg != 0);
    });
}
