/*
 * Builds and drives two frame boxes that size themselves around measured text and carry one OK
 * button taken from the message-box scene. The notice is pushed: its caller hands in a text after
 * Build, and SetText places the button and sets the frame and theme size from it. Its OK sends the
 * answer event once and then destroys the box. The stat box pulls: Update reads the player's
 * values, Fill writes them into the line labels and fits the frame, and OK only closes it. Build
 * has to succeed before Fill runs, because Fill uses the line labels unchecked.
 */
#include "client/ui/controls/NoticePopupWin.h"

#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/text/UiTextElements.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr uint32_t kOkLabelKey = 0x4F5F499Fu;

// The OK button from "BtnNor01" with its click and over states and a centred label.
PgWinBut* OkButtonFromScene(NiNode* pkScene, PgWin* pkParent, uintptr_t uiCommand)
{
    UiNodeImage kImage;
    if (!BuildUiNodeImage(pkScene, "BtnNor01", nullptr, kImage))
        return nullptr;
    AddUiNodeState(kImage.m_spImage.get(), pkScene, "BtnClick01");
    AddUiNodeState(kImage.m_spImage.get(), pkScene, "BtnOver01");
    PgWinBut* pkButton = CreateButtonControl(0, 0, kImage.m_spImage.get(), pkParent, uiCommand, nullptr, 0);
    if (pkButton == nullptr)
        return nullptr;
    if (UiLabel* pkLabel = CreateUiLabel(0, 0, static_cast<uint32_t>(pkButton->GetWidth()),
                                         static_cast<uint32_t>(pkButton->GetHeight()), 0, pkButton))
    {
        pkLabel->SetAlign(5);
        pkLabel->SetText(GetTextByHash(kOkLabelKey));
    }
    return pkButton;
}
} // namespace

// ---- Notice -------------------------------------------------------------------------------------

NoticePopupWin::~NoticePopupWin() = default;

// The theme and the OK button may be missing without failing the build; the frame, the scene and
// the text label may not. The size set here is provisional (corners of 16 give 160 by 44) and
// stands until SetText measures a real text.
bool NoticePopupWin::Build(NiTexture* pkImage, uint32_t uiCornerHeight, uint32_t uiCornerWidth, PgEventSink* pkOwner)
{
    if (!PgWinSizableFrame::Create(pkImage, uiCornerHeight, uiCornerWidth, 0, 0, nullptr, pkOwner))
        return false;
    SetSize(2 * uiCornerWidth + 128, 2 * uiCornerHeight + 12);
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\MessageWin.nif");
    if (!spScene)
        return false;
    m_pkTheme = CreateImageFromNode(spScene.get(), "Theme", FindUiTexture(20), this);
    // The theme is only a backdrop and the parent of the text, so it takes no input itself.
    if (m_pkTheme != nullptr)
        m_pkTheme->SetEnabled(false);
    // The text lies under the theme image when there is one.
    PgWin* pkTextParent = m_pkTheme != nullptr ? static_cast<PgWin*>(m_pkTheme) : this;
    m_pkText = CreateUiLabel(static_cast<int32_t>(uiCornerWidth), static_cast<int32_t>(uiCornerHeight), 300, 300, 0,
                             pkTextParent);
    if (m_pkText == nullptr)
        return false;
    m_pkText->SetColorTags(true);
    m_pkText->SetLineSpacing(3);
    m_pkOk = OkButtonFromScene(spScene.get(), this, kOkCommand);
    return true;
}

// Changes the label only; the frame keeps its size until the next SetText, so the spacing is set
// before the text.
void NoticePopupWin::SetLineSpacing(int32_t iPixels)
{
    if (m_pkText != nullptr)
        m_pkText->SetLineSpacing(iPixels);
}

// With corners of 16, a button of 60 by 24 and a text of 200 by 40, the button goes to x 86, y 75
// and the box becomes 232 by 102. Does nothing when there is no text label.
void NoticePopupWin::SetText(const char* pcText)
{
    if (m_pkText == nullptr)
        return;
    m_pkText->SetText(pcText);
    // The text as its own node measures it (colour tags left out, its line spacing counted);
    // without a font there is no node and the plain measure stands in.
    int32_t iTW = 0;
    int32_t iTH = 0;
    const PgWinText* pkShown = m_pkText->GetTextControl();
    if (const UiTextElements* pkNode = pkShown != nullptr ? pkShown->GetTextNode() : nullptr)
    {
        iTW = std::max(pkNode->GetTextWidth(), 0);
        iTH = std::max(pkNode->GetTextHeight(), 0);
    }
    else
    {
        uint32_t uiTW = 0;
        uint32_t uiTH = 0;
        MeasureUiText(0, pcText, uiTW, uiTH);
        iTW = static_cast<int32_t>(uiTW);
        iTH = static_cast<int32_t>(uiTH);
    }
    const int32_t iCW = static_cast<int32_t>(GetCornerWidth());
    const int32_t iCH = static_cast<int32_t>(GetCornerHeight());
    // A missing button counts as zero size, so the box still fits the text.
    const int32_t iBW = m_pkOk != nullptr ? m_pkOk->GetWidth() : 0;
    const int32_t iBH = m_pkOk != nullptr ? m_pkOk->GetHeight() : 0;
    int32_t iButtonX = iCW;
    int32_t iBoxW = iBW + 2 * iCW;
    // The button is centred under the text once text and both corners are at least as wide as it.
    // For a narrower text the button sets the width instead: a text of 20 with corners of 16 and a
    // button of 60 gives a box of 92 with the button at x 16.
    if (iTW + 2 * iCW >= iBW)
    {
        iButtonX = iTW / 2 - iBW / 2 + iCW;
        iBoxW = iTW + 2 * iCW;
    }
    // The 6 pixels are 3 above the button, added in its position below, and 3 left under it.
    const int32_t iBoxH = iTH + iBH + 2 * iCH + 6;
    if (m_pkOk != nullptr)
        m_pkOk->SetPosition(iButtonX, iTH + 2 * iCH + 3);
    // Clamped before the cast, since a negative size would turn into a huge unsigned one.
    SetSize(static_cast<uint32_t>(std::max(iBoxW, 0)), static_cast<uint32_t>(std::max(iBoxH, 0)));
    if (m_pkTheme != nullptr)
    {
        // Half a corner and one pixel less than the frame: a box 232 wide with corners of 16 shows
        // 223 of the theme. This reads the size just set, so it has to stay after SetSize.
        m_pkTheme->SetVisibleWidth(static_cast<uint32_t>(std::max(GetWidth() - iCW / 2 - 1, 0)));
        m_pkTheme->SetVisibleHeight(static_cast<uint32_t>(std::max(GetHeight() - iCH / 2 - 1, 0)));
    }
}

void NoticePopupWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA != kOkCommand || m_bAnswered)
        return;
    // Set before the dispatch, so a second OK notice arriving while the sinks run is ignored.
    m_bAnswered = true;
    // Holds a reference through the dispatch, so a sink that lets go of the box can't free it
    // before the destroy event is posted.
    NiRefPtr<PgWin> spKeep(this);
    uint32_t uiValue = 0;
    // The sinks get the address of a local, valid only during this call; they must read the value
    // and not keep the pointer.
    DispatchPhase(MessageWin::kAnswerEvent, reinterpret_cast<uintptr_t>(&uiValue), 1);
    PostUiEvent(this, UI_EVENT_DESTROY, 0, 0);
}

NoticePopupWin* CreateNoticePopupWin(NiTexture* pkImage, uint32_t uiCornerHeight, uint32_t uiCornerWidth,
                                     PgEventSink* pkOwner)
{
    return CreateWindowOf<NoticePopupWin>([&](NoticePopupWin& kBox) {
        return kBox.Build(pkImage, uiCornerHeight, uiCornerWidth, pkOwner);
    });
}

// ---- Stat bonuses ---------------------------------------------------------------------------------

StatBonusWin::~StatBonusWin() = default;

bool StatBonusWin::Build(NiTexture* pkImage, uint32_t uiCornerHeight, uint32_t uiCornerWidth)
{
    if (!PgWinSizableFrame::Create(pkImage, uiCornerHeight, uiCornerWidth, 0, 0, nullptr, nullptr))
        return false;
    for (uint32_t i = 0; i < kLineCount; ++i)
    {
        m_apkLines[i] = CreateUiLabel(static_cast<int32_t>(uiCornerWidth),
                                      static_cast<int32_t>(uiCornerHeight + 14 * i + 2), 256, 16, 0, this);
        if (m_apkLines[i] == nullptr)
            return false;
    }
    // Needs the labels made above, because SetLine refuses a line that doesn't exist.
    SetDefaultLines();
    SetSize(2 * uiCornerWidth + 128, 2 * uiCornerHeight + 12);
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\MessageWin.nif");
    if (!spScene)
        return false;
    m_pkOk = OkButtonFromScene(spScene.get(), this, kOkCommand);
    return true;
}

bool StatBonusWin::SetLine(uint32_t uiIndex, const char* pcText, uint8_t ucR, uint8_t ucG, uint8_t ucB,
                           uint32_t uiFont)
{
    if (uiIndex >= kLineCount || m_apkLines[uiIndex] == nullptr)
        return false;
    m_apkLines[uiIndex]->SetFont(uiFont);
    m_apkLines[uiIndex]->SetColor(ucR, ucG, ucB, 255);
    m_apkLines[uiIndex]->SetText(pcText);
    return true;
}

// Leaves font and colour as they are, so Fill can replace the values and keep the look given by
// SetDefaultLines.
bool StatBonusWin::SetLineText(uint32_t uiIndex, const char* pcText)
{
    if (uiIndex >= kLineCount || m_apkLines[uiIndex] == nullptr)
        return false;
    m_apkLines[uiIndex]->SetText(pcText);
    return true;
}

void StatBonusWin::SetDefaultLines()
{
    struct DefaultLine
    {
        uint32_t m_uiKey; // 0: the literal text
        const char* m_pcText;
        uint8_t r, g, b;
        uint32_t m_uiFont;
    };
    static constexpr DefaultLine kLines[18] = {
        {0x354F417Bu, nullptr, 255, 255, 255, 1}, {0, " ", 255, 255, 255, 0}, {0, "", 251, 225, 49, 0},
        {0, "", 149, 251, 192, 0},                {0, "", 154, 251, 49, 0},   {0, "", 154, 251, 49, 0},
        {0, "", 101, 163, 255, 0},                {0, "", 191, 135, 225, 0},  {0, "", 191, 135, 225, 0},
        {0, "", 49, 251, 192, 0},                 {0, "", 49, 251, 192, 0},   {0, "", 191, 135, 225, 0},
        {0, " ", 255, 255, 255, 0},               {0x8BD4EBFAu, nullptr, 251, 225, 49, 0},
        {0x8BD5EBFAu, nullptr, 154, 251, 49, 0},  {0x8BD6EBFAu, nullptr, 49, 251, 192, 0},
        {0x8BD7EBFAu, nullptr, 101, 163, 255, 0}, {0x8BD8EBFAu, nullptr, 191, 135, 225, 0},
    };
    for (uint32_t i = 0; i < 18; ++i)
    {
        const DefaultLine& k = kLines[i];
        SetLine(i, k.m_uiKey != 0 ? GetTextByHash(k.m_uiKey) : k.m_pcText, k.r, k.g, k.b, k.m_uiFont);
    }
}

// 5 gives "+5", 0 gives "0" and -3 gives "-3".
void StatBonusWin::FormatWhole(int32_t iValue, char* pcOut, size_t uiSize)
{
    std::snprintf(pcOut, uiSize, iValue > 0 ? "+%d" : "%d", iValue);
}

// The value counts tenths of a percent: 125 gives "+12.5%" and 0 gives "0.0%".
void StatBonusWin::FormatTenths(int32_t iValue, char* pcOut, size_t uiSize)
{
    const double dValue = static_cast<double>(static_cast<uint32_t>(iValue)) / 10.0;
    std::snprintf(pcOut, uiSize, dValue > 0.0 ? "+%.1f%%" : "%.1f%%", dValue);
}

void StatBonusWin::Fill(const std::array<int32_t, kValueCount>& kValues)
{
    struct FillLine
    {
        uint32_t m_uiLine;
        uint32_t m_uiKey; // 0: the literal label
        const char* m_pcLabel;
        uint32_t m_uiValue;
        bool m_bTenths;
    };
    static constexpr FillLine kFill[10] = {
        {2, 0x16404892u, nullptr, 0, false}, {3, 0x16414C8Bu, nullptr, 1, false}, {4, 0xD0F94C4Fu, nullptr, 4, true},
        {5, 0x393C303Du, nullptr, 5, true},  {6, 0x273C7779u, nullptr, 2, false}, {7, 0x2F368A93u, nullptr, 3, false},
        {8, 0x2D8F9C72u, nullptr, 6, true},  {9, 0x263F3F94u, nullptr, 7, true},  {10, 0, "MaxHP", 8, false},
        {11, 0, "MaxSP", 9, false},
    };
    for (const FillLine& k : kFill)
    {
        char acValue[48];
        if (k.m_bTenths)
            FormatTenths(kValues[k.m_uiValue], acValue, sizeof(acValue));
        else
            FormatWhole(kValues[k.m_uiValue], acValue, sizeof(acValue));
        char acLine[256];
        std::snprintf(acLine, sizeof(acLine), "%s : %s", k.m_uiKey != 0 ? GetTextByHash(k.m_uiKey) : k.m_pcLabel,
                      acValue);
        SetLineText(k.m_uiLine, acLine);
    }
    int32_t iHeight = 0;
    int32_t iWidest = 0;
    // Measures every line, not just the ten written above, so a long heading widens the box too.
    for (UiLabel* pkLine : m_apkLines)
    {
        uint32_t uiW = 0;
        uint32_t uiH = 0;
        MeasureUiText(pkLine->GetFont(), pkLine->GetText(), uiW, uiH);
        iHeight += static_cast<int32_t>(uiH) + 3;
        iWidest = std::max(iWidest, static_cast<int32_t>(uiW));
    }
    const int32_t iBW = m_pkOk != nullptr ? m_pkOk->GetWidth() : 0;
    const int32_t iBH = m_pkOk != nullptr ? m_pkOk->GetHeight() : 0;
    // The button starts right below the summed line heights, each with 3 pixels added.
    if (m_pkOk != nullptr)
        m_pkOk->SetPosition(iWidest / 2 - iBW / 2 + 20, iHeight);
    // When no line has any width the frame keeps its former size.
    if (iWidest != 0)
        SetSize(static_cast<uint32_t>(iWidest + 2 * static_cast<int32_t>(GetCornerWidth()) + 90),
                static_cast<uint32_t>(iHeight + iBH + 2 * static_cast<int32_t>(GetCornerHeight())));
}

void StatBonusWin::Update(float)
{
    std::array<int32_t, kValueCount> kValues{};
    const PlayerCharData& kData = PlayerCharData::Get();
    // Value i is further stat 18 + i, so the MaxHP line, value 8, shows stat 26.
    for (size_t i = 0; i < kValueCount; ++i)
        kValues[i] = kData.GetFurtherStat(static_cast<int>(18 + i));
    Fill(kValues);
}

// No answer event and no answered flag here: the box is closed, not destroyed, so OK must work
// again when it is next opened.
void StatBonusWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kOkCommand)
        PostUiEvent(this, UI_EVENT_CLOSE, 0, 0);
}

StatBonusWin* CreateStatBonusWin(NiTexture* pkImage, uint32_t uiCornerHeight, uint32_t uiCornerWidth)
{
    return CreateWindowOf<StatBonusWin>(
        [&](StatBonusWin& kBox) { return kBox.Build(pkImage, uiCornerHeight, uiCornerWidth); });
}
