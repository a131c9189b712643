/*
 * Stacks three text rows and feeds new announcements in at the bottom one. Build creates the rows
 * once; Show then either empties them or copies each row into the one above before it writes the
 * new line. The rows run their own countdown and fade, so nothing here keeps time. The
 * caller-colour flag lasts for one shown line.
 */
#include "client/windows/announce/AnnounceWin.h"

#include "client/data/catalogue/ColorInfoTable.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/announce/AnnounceTextNode.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

namespace
{
constexpr uint32_t kAnnounceFont = 3;
constexpr int32_t kRowWidth = 500;
constexpr float kByte = 1.0f / 255.0f;
}  // namespace

void GetColorInfoColor(uint32_t uiRow, uint8_t& rucR, uint8_t& rucG, uint8_t& rucB)
{
    // Magenta goes out first and is replaced only after all three bytes were read, so a missing
    // table, a missing row or a short one never leaves a half-read colour.
    rucR = 255;
    rucG = 0;
    rucB = 255;
    const ColorInfoTable* pkTable = ColorInfoTable::GetInstance();
    if (pkTable == nullptr || uiRow >= pkTable->GetRowCount())
        return;
    ByteReader kReader = pkTable->GetRowReader(uiRow);
    kReader.Skip(4);
    const uint8_t ucR = kReader.U8();
    const uint8_t ucG = kReader.U8();
    const uint8_t ucB = kReader.U8();
    if (!kReader.Ok())
        return;
    rucR = ucR;
    rucG = ucG;
    rucB = ucB;
}

AnnounceWin::AnnounceWin() = default;
AnnounceWin::~AnnounceWin() = default;

AnnounceTextNode* AnnounceWin::GetRow(uint32_t uiRow) const
{
    return uiRow < kRowCount ? m_aspRows[uiRow].get() : nullptr;
}

bool AnnounceWin::Build(PgEventSink* pkOwner)
{
    if (!Create(0, 0, nullptr, pkOwner, "AnnounceWin", 0))
        return false;
    GlyphAtlasFont* pkFont = FindUiFont(kAnnounceFont);
    if (pkFont == nullptr)
        return false;
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    MeasureUiText(kAnnounceFont, "W", uiW, uiH);
    const int32_t iH = static_cast<int32_t>(uiH);
    uint8_t ucR = 0;
    uint8_t ucG = 0;
    uint8_t ucB = 0;
    GetColorInfoColor(kDefaultColorRow, ucR, ucG, ucB);
    for (uint32_t i = 0; i < kRowCount; ++i)
    {
        NiRefPtr<AnnounceTextNode> spRow = new AnnounceTextNode(pkFont);
        // Rows are one text height plus 2 pixels apart: with a height of 12 the tops are -2, 12
        // and 26.
        const int32_t iTop = -2 + static_cast<int32_t>(i) * (iH + 2);
        spRow->SetRect(UiRect{0, iTop, kRowWidth, iTop + iH});
        spRow->SetAlignFormat(18);
        spRow->SetCallerValue(1);
        spRow->SetColor(ucR * kByte, ucG * kByte, ucB * kByte, 1.0f);
        spRow->MarkForLayout();
        AttachChild(spRow.get());
        m_aspRows[i] = spRow;
    }
    SetWidth(kRowWidth);
    SetHeight(45);
    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 0.5f, 0.2f);
    SetEnabled(false);
    return true;
}

void AnnounceWin::Show(const char* pcText, uint8_t ucR, uint8_t ucG, uint8_t ucB, bool bClear, float fSeconds)
{
    if (!m_aspRows[kRowCount - 1])
        return;
    // Only an exact 0 picks the default; a negative time passes through and lets the line fade at
    // once.
    if (fSeconds == 0.0f)
        fSeconds = kDefaultSeconds;
    if (bClear)
        ClearLines();
    else
    {
        // Top row first: copying row 2 into row 1 before this would lose the middle line. The
        // copies carry the remaining time and fade, so a line that moves up does not start its
        // time again.
        m_aspRows[0]->CopyFrom(m_aspRows[1].get());
        m_aspRows[1]->CopyFrom(m_aspRows[2].get());
    }
    AnnounceTextNode* pkNewest = m_aspRows[kRowCount - 1].get();
    // Without the flag the colour arguments are overwritten, whatever the caller passed.
    if (m_ucCallerColor == 0)
        GetColorInfoColor(kDefaultColorRow, ucR, ucG, ucB);
    pkNewest->SetColor(ucR * kByte, ucG * kByte, ucB * kByte, 1.0f);
    pkNewest->SetText(pcText);
    pkNewest->Show(fSeconds);
    m_ucCallerColor = 0;
}

void AnnounceWin::ClearLines()
{
    for (NiRefPtr<AnnounceTextNode>& spRow : m_aspRows)
    {
        if (!spRow)
            continue;
        spRow->SetText("");
        // A time below zero skips the countdown, so the emptied row goes straight into its fade.
        spRow->Show(-1.0f);
    }
}

AnnounceWin* CreateAnnounceWin(PgEventSink* pkOwner)
{
    return CreateBuiltWindow<AnnounceWin>([&](AnnounceWin& kWin) { return kWin.Build(pkOwner); });
}
