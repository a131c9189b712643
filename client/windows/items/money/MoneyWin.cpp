/*
 * Two modal money dialogs built from scene nodes. MoneyWin takes an amount typed into four coin
 * boxes and posts it to the window named in Open; HolyRewardMoneyWin displays an amount in the
 * same four coins and either sends a claim request or prints a refusal. Both are loaded once, then
 * opened, and their button commands come in through OnEvent5 and end in a posted close. The
 * entered sum is also kept in one amount shared by the whole program, which Open resets and OnOk
 * writes. Both dialogs look for Escape every frame in Update.
 */
#include "client/windows/items/money/MoneyWin.h"

#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace
{
constexpr uint32_t kMoneyOkLabelKey = 1331644831;
constexpr uint32_t kMoneyCancelLabelKey = 2292357089;
constexpr uint32_t kMoneyCaptionKey = 996184969;
// These two keys go to GetText2ByHash, while the three above go to GetTextByHash; a key moved
// between the groups needs its lookup call changed too.
constexpr uint32_t kMoneyClaimLabelText2Key = 2611270127;
constexpr uint32_t kMoneyRefuseLabelText2Key = 4063968308;
constexpr uint8_t kMoneyHolyRewardDepartment = 37;
constexpr uint8_t kMoneyHolyRewardClaimCommand = 64;
// Focus indexes of the four boxes (0: none).
constexpr int32_t kMoneyFocusNone = 0;
// Focus numbers run one above the box order because 0 means no box; FocusBox maps them back to
// array indexes.
constexpr int32_t kMoneyFocusCopper = 1;
constexpr int32_t kMoneyFocusSilver = 2;
constexpr int32_t kMoneyFocusGold = 3;
constexpr int32_t kMoneyFocusGem = 4;
// The amount nodes in box order (copper, silver, gold, gem), and their coin icons.
const char* const kMoneyInputNodes[4] = {"MyCopperInput", "MySilverInput", "MyGoldInput", "MyGemInput"};
// Same coin order as the input nodes above.
const char* const kMoneyCoinNodes[4] = {"MyCopperBtn", "MySilverBtn", "MyGoldBtn", "MyGemBtn"};

// An image at the node with a text control over its whole rectangle (align, input off).
PgWinText* MoneyTextInImage(GameWindowBuild& kBuild, const char* pcNode, int32_t iAlign, const char* pcText, bool bImageInput)
{
    // The text becomes a child of the image, so its position (0, 1) is relative to the image and
    // it takes the image's size. A missing node gives null, which the callers store and test
    // before each later use.
    PgWinImage* pkImage = kBuild.Image(pcNode, kGameWinTexture);
    if (pkImage == nullptr)
        return nullptr;
    pkImage->SetEnabled(bImageInput);
    PgWinText* pkText = CreateTextControl(0, 1, static_cast<uint32_t>(pkImage->GetWidth()),
                                          static_cast<uint32_t>(pkImage->GetHeight()), FindUiFont(0), pkImage, nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(iAlign);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}

// A box's amount: its text as a decimal count (empty: 0; digits only, at most three).
int64_t MoneyBoxAmount(EditBoxWin* pkBox)
{
    if (pkBox == nullptr)
        return 0;
    const char* pcText = pkBox->GetText();
    if (pcText == nullptr)
        return 0;
    int64_t iValue = 0;
    // Stops at the first character that is not a digit or after kMaxDigits characters, so the sum
    // cannot overflow. "705" builds up as 7, 70, 705; an empty text leaves 0.
    for (int32_t i = 0; i < MoneyWin::kMaxDigits && pcText[i] >= '0' && pcText[i] <= '9'; ++i)
        iValue = iValue * 10 + (pcText[i] - '0');
    return iValue;
}

// Whether the Escape key closes the dialog: taken from the in-game state, a close posted when
// the dialog is the current modal window.
void MoneyCloseModalOnEscape(PgWin* pkWin, MoneyWinOwner* pkGame)
{
    // TakeUiEscape comes first, so the key is taken even when another modal window is current and
    // this dialog stays open.
    if (!TakeUiEscape())
        return;
    if (pkGame != nullptr)
        pkGame->ClearEscapeUnhandled();
    // Only the close is posted here; the cancel command is not sent to the answering window on
    // this path.
    if (UiWindowManager::Get().GetCurrentModal() == pkWin)
        PostUiEvent(pkWin, UI_EVENT_CLOSE, 0, 0);
}
}  // namespace

MoneyCoins MoneyCoins::Split(int64_t iAmount)
{
    // The initializer is positional: gem, gold, silver, copper, the reverse of the box order used
    // elsewhere. It must follow the field order of MoneyCoins.
    return MoneyCoins{MoneyGemPart(iAmount), MoneyGoldPart(iAmount), MoneySilverPart(iAmount), MoneyCopperPart(iAmount)};
}

std::string FormatCoinCount(int64_t iCount)
{
    // The longest int64_t, the lowest negative value, takes 20 characters plus the terminator, so
    // 32 is always enough.
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%" PRId64, iCount);
    return acText;
}

int64_t& MoneyWinAmount()
{
    // One amount for the whole program, handed out by reference so that callers can read or
    // overwrite it. It starts at 0 and outlives any dialog.
    static int64_t s_iAmount = 0;
    return s_iAmount;
}

// ---- MoneyWin -------------------------------------------------------------------------------------------

MoneyWin::~MoneyWin() = default;

bool MoneyWin::LoadFromScene(PgEventSink* pkOwner, MoneyWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MoneyWin.nif", "MoneyWin", pkOwner, "Plane01"))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    CreateLabelOverControl(kBuild.ButtonFromNodes(kCommandOk, {"OKNor", "OKClick", "OKOver"}), this, GetTextByHash(kMoneyOkLabelKey));
    CreateLabelOverControl(kBuild.ButtonFromNodes(kCommandCancel, {"CancelNor", "CancelClick", "CancelOver"}), this,
              GetTextByHash(kMoneyCancelLabelKey));
    // One node serves as all three button states, so a coin icon looks the same when pressed or
    // hovered. The icons carry the OK command: clicking a coin confirms the dialog.
    for (const char* pcCoin : kMoneyCoinNodes)
        kBuild.ButtonFromNodes(kCommandOk, {pcCoin, pcCoin, pcCoin});
    // Each input node is only a placeholder that gives the edit box its place and size. The index
    // i must agree with kCopper to kGem, by which OnOk and FocusBox read the array. A missing node
    // leaves its box null; such a box counts as 0 and is skipped by the other methods.
    for (uint32_t i = 0; i < 4; ++i)
    {
        const PgWinImage* pkPlace = kBuild.Image(kMoneyInputNodes[i], kGameWinTexture);
        if (pkPlace == nullptr)
            continue;
        const int32_t iX = pkPlace->GetX();
        const int32_t iY = pkPlace->GetY();
        const int32_t iW = pkPlace->GetWidth();
        const int32_t iH = pkPlace->GetHeight();
        // A negative size is raised to 0 before the cast, since -1 would turn into 4294967295 as
        // an unsigned width.
        m_apkBoxes[i] = CreateEditBox(iX + 2, iY + 4, static_cast<uint32_t>(iW > 0 ? iW : 0),
                                      static_cast<uint32_t>(iH > 0 ? iH : 0), this, kEditStyleDigits, kMaxDigits, 1,
                                      false, 0, false);
    }
    m_pkMessage = MoneyTextInImage(kBuild, "TextBox", 5, "", false);
    m_pkCaption = MoneyTextInImage(kBuild, "TextBox01", 5, GetTextByHash(kMoneyCaptionKey), true);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void MoneyWin::Open(PgWin* pkAnswerTo, uintptr_t uiOkCommand, uintptr_t uiCancelCommand, const char* pcMessage)
{
    // Null clears the message, so a text from an earlier opening does not stay.
    SetMessage(pcMessage);
    m_pkAnswerTo = pkAnswerTo;
    m_uiOkCommand = uiOkCommand;
    m_uiCancelCommand = uiCancelCommand;
    for (EditBoxWin* pkBox : m_apkBoxes)
        if (pkBox != nullptr)
            pkBox->ClearAll();
    // Cleared along with the boxes because OnCancel does not touch the shared amount; otherwise
    // the previous dialog's sum would still be there after a cancel.
    MoneyWinAmount() = 0;
    UiWindowManager::Get().OpenModal(this);
}

void MoneyWin::SetCaption(const char* pcText)
{
    if (m_pkCaption != nullptr)
        m_pkCaption->SetText(pcText != nullptr ? pcText : "");
}

void MoneyWin::SetMessage(const char* pcText)
{
    if (m_pkMessage != nullptr)
        m_pkMessage->SetText(pcText != nullptr ? pcText : "");
}

void MoneyWin::FocusBox(int32_t iFocus)
{
    // Entry 0 is a filler that keeps the focus numbers usable as indexes; the range check below
    // returns before it could be read.
    static constexpr uint32_t kBoxOfFocus[5] = {0, kCopper, kSilver, kGold, kGem};
    // Stored before the range check, so passing 0 records that no box has the focus.
    m_iFocus = iFocus;
    if (iFocus <= kMoneyFocusNone || iFocus > kMoneyFocusGem)
        return;
    if (EditBoxWin* pkBox = m_apkBoxes[kBoxOfFocus[iFocus]])
        pkBox->SetFocus();
}

void MoneyWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    // Opening puts the cursor in the copper box, which also gives OnEvent4 its starting point.
    FocusBox(kMoneyFocusCopper);
}

void MoneyWin::PlayCloseSound()
{
    SilenceChildWindows();
    // With no focus recorded, OnEvent4 does nothing until FocusBox is called again.
    m_iFocus = kMoneyFocusNone;
    for (EditBoxWin* pkBox : m_apkBoxes)
        if (pkBox != nullptr)
            pkBox->KillFocus(true);
}

void MoneyWin::OnEvent4(uintptr_t, uintptr_t)
{
    // Steps through the boxes in a ring: copper, gem, gold, silver and back to copper. The step
    // starts from m_iFocus, the box last chosen through FocusBox, and does not ask the boxes
    // themselves.
    switch (m_iFocus)
    {
    case kMoneyFocusCopper: FocusBox(kMoneyFocusGem); break;
    case kMoneyFocusGem: FocusBox(kMoneyFocusGold); break;
    case kMoneyFocusGold: FocusBox(kMoneyFocusSilver); break;
    case kMoneyFocusSilver: FocusBox(kMoneyFocusCopper); break;
    default: break;
    }
}

void MoneyWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kCommandOk)
        OnOk();
    else if (uiA == kCommandCancel)
        OnCancel();
}

void MoneyWin::OnOk()
{
    // Without an answering window nothing is read or checked and the dialog simply closes.
    if (m_pkAnswerTo != nullptr)
    {
        const int64_t iAmount = JoinMoney(MoneyBoxAmount(m_apkBoxes[kCopper]), MoneyBoxAmount(m_apkBoxes[kSilver]),
                                          MoneyBoxAmount(m_apkBoxes[kGold]), MoneyBoxAmount(m_apkBoxes[kGem]));
        // Written before the check, so a refused amount also replaces the shared value.
        MoneyWinAmount() = iAmount;
        if (iAmount <= 0)
        {
            // The refusal returns before the close is posted: the dialog stays open with the typed
            // digits, and the answering window hears nothing.
            ShowMessageWin(1, "%s", GetTextByHash(kRefusedTextKey));
            return;
        }
        // The notification carries a pointer, so the amount has to sit in a member; a local would
        // be gone once this method returns. The receiver must read it while the dialog exists and
        // before another OK overwrites it.
        m_iAmount = iAmount;
        PostUiEvent(m_pkAnswerTo, UI_EVENT_NOTIFY, m_uiOkCommand, reinterpret_cast<uintptr_t>(&m_iAmount));
    }
    PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
}

void MoneyWin::OnCancel()
{
    // The cancel answer has 0 in place of the amount pointer, so the receiver must tell the two
    // answers apart by command before reading it.
    PostUiEvent(m_pkAnswerTo, UI_EVENT_NOTIFY, m_uiCancelCommand, 0);
    PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
}

void MoneyWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    MoneyCloseModalOnEscape(this, m_pkGame);
}

MoneyWin* CreateMoneyWin(PgEventSink* pkOwner, MoneyWinOwner* pkGame)
{
    return CreateGameWindow<MoneyWin>(pkOwner, pkGame);
}

// ---- HolyRewardMoneyWin ---------------------------------------------------------------------------------

HolyRewardMoneyWin::~HolyRewardMoneyWin() = default;

bool HolyRewardMoneyWin::LoadFromScene(PgEventSink* pkOwner, MoneyWinOwner* pkGame)
{
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\HolyRewardMoneyWin.nif", "HolyRewardMoneyWin", pkOwner, "Plane01"))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    m_pkClaim = kBuild.ButtonFromNodes(kCommandClaim, {"OKNor", "OKClick", "OKOver"});
    CreateLabelOverControl(m_pkClaim, this, GetText2ByHash(kMoneyClaimLabelText2Key));
    CreateLabelOverControl(kBuild.ButtonFromNodes(kCommandRefuse, {"CancelNor", "CancelClick", "CancelOver"}), this,
              GetText2ByHash(kMoneyRefuseLabelText2Key));
    // The coin icons are built as claim buttons but disabled, so here they serve as pictures,
    // unlike those of MoneyWin.
    for (const char* pcCoin : kMoneyCoinNodes)
        if (PgWinBut* pkCoin = kBuild.ButtonFromNodes(kCommandClaim, {pcCoin, pcCoin, pcCoin}))
            pkCoin->SetEnabled(false);
    for (uint32_t i = 0; i < 4; ++i)
    {
        const PgWinImage* pkPlace = kBuild.Image(kMoneyInputNodes[i], kGameWinTexture);
        if (pkPlace == nullptr)
            continue;
        const int32_t iX = pkPlace->GetX();
        const int32_t iY = pkPlace->GetY();
        const int32_t iW = pkPlace->GetWidth();
        const int32_t iH = pkPlace->GetHeight();
        // Plain text controls stand where MoneyWin has edit boxes, as the amount is only shown.
        // They stay empty until SetMoney fills them.
        m_apkCoins[i] = CreateTextControl(iX + 2, iY + 4, static_cast<uint32_t>(iW > 0 ? iW : 0),
                                          static_cast<uint32_t>(iH > 0 ? iH : 0), FindUiFont(0), this, nullptr, 0);
        if (m_apkCoins[i] != nullptr)
        {
            m_apkCoins[i]->SetAlign(5);
            m_apkCoins[i]->SetText("");
            m_apkCoins[i]->SetEnabled(false);
        }
    }
    m_pkFirst = MoneyTextInImage(kBuild, "TextBox01", 4, "", false);
    m_pkSecond = MoneyTextInImage(kBuild, "TextBox02", 4, GetTextByHash(kMoneyCaptionKey), true);
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void HolyRewardMoneyWin::Open(PgWin* pkAnswerTo, int32_t iValue, const char* pcFirst, const char* pcSecond)
{
    // Null keeps the line's present text, unlike MoneyWin::SetMessage, where null clears it. Open
    // does not touch the coins or the claim button either; those change through SetMoney.
    if (pcFirst != nullptr && m_pkFirst != nullptr)
        m_pkFirst->SetText(pcFirst);
    if (pcSecond != nullptr && m_pkSecond != nullptr)
        m_pkSecond->SetText(pcSecond);
    m_pkAnswerTo = pkAnswerTo;
    m_iValue = iValue;
    UiWindowManager::Get().OpenModal(this);
}

void HolyRewardMoneyWin::SetMoney(int64_t iAmount)
{
    const MoneyCoins kCoins = MoneyCoins::Split(iAmount);
    // Rearranged into the order of kMoneyInputNodes, in which m_apkCoins was filled.
    const int64_t aiCoins[4] = {kCoins.iCopper, kCoins.iSilver, kCoins.iGold, kCoins.iGem};
    for (uint32_t i = 0; i < 4; ++i)
        if (m_apkCoins[i] != nullptr)
            m_apkCoins[i]->SetText(FormatCoinCount(aiCoins[i]).c_str());
    if (m_pkClaim != nullptr)
        m_pkClaim->SetEnabled(iAmount > 0);
}

void HolyRewardMoneyWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kCommandClaim)
    {
        if (m_pkGame != nullptr)
            m_pkGame->SendRequest(HolyRewardClaimRequest());
        // The close is posted right after the request, without waiting for a reply.
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
    }
    else if (uiA == kCommandRefuse)
    {
        // Refusing only prints a system message; no request is sent.
        if (m_pkGame != nullptr)
            m_pkGame->PrintSystemMessage(GetText2ByHash(kRefusedText2Key));
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
    }
}

void HolyRewardMoneyWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    MoneyCloseModalOnEscape(this, m_pkGame);
}

HolyRewardMoneyWin* CreateHolyRewardMoneyWin(PgEventSink* pkOwner, MoneyWinOwner* pkGame)
{
    return CreateGameWindow<HolyRewardMoneyWin>(pkOwner, pkGame);
}

WindowRequest HolyRewardClaimRequest()
{
    // The claim's one byte carries nothing the server reads: it goes as 0.
    return WindowRequest{kMoneyHolyRewardDepartment, kMoneyHolyRewardClaimCommand, {0}};
}
