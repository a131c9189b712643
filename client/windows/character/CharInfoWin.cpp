/*
 * Builds the character status window from its scene and fills it from the player's records.
 * LoadFromScene walks a table of label and value nodes and stores each value control in its Text
 * slot. While the window is visible, Update calls Refresh, which turns the current record values
 * into text and colour through the static formatting helpers. Button commands arrive in OnEvent5,
 * which hands stat changes to the current StatPointListener and opens or toggles the companion
 * windows. The slots are null until LoadFromScene has run, so the code that writes them checks for
 * null first.
 */
#include "client/windows/character/CharInfoWin.h"

#include "client/characters/items/Inventory.h"
#include "client/characters/stats/StatPointListener.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/NoticePopupWin.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/character/CharTitleWin.h"
#include "client/windows/character/CharacterWindowsOwner.h"
#include "client/windows/character/StatTitleWin.h"
#include "client/windows/items/tooltips/TooltipFrame.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace
{
// Where the name text starts inside a ClassName row; the class id is the first byte of the same
// row.
constexpr size_t kClassNameTextOffset = 21;
// From this magnitude on, MakeExpLine shortens the line to millions and moves the exact figures to
// the tooltip.
constexpr int64_t kPlainExpLimit = 1000000;
constexpr uint32_t kStatusFrameCorner = 7;
constexpr uint32_t kTooltipFrameTexture = 1;

// A label and its value text at two nodes; the label's tooltip (0: none) shows in the shared text
// tooltip.
struct StatusPair
{
    const char* pcLabelNode;
    uint32_t uiLabelKey;  // 0: the literal label
    // Used only when uiLabelKey is 0, as for "HP" and "SP"; the other rows leave it null because
    // their label comes from the text table.
    const char* pcLiteralLabel;
    // 0 leaves the label without a tooltip, and LoadFromScene then does not enable it for the
    // pointer.
    uint32_t uiTooltipKey;
    const char* pcValueNode;
    int32_t iValueAlign;
    // The slot in m_apkTexts that receives the value control. Refresh finds controls by this slot,
    // so the order of the table rows is free.
    CharInfoWin::Text eText;
    // When set, a missing label or value node skips the pair and leaves its slot null; otherwise
    // it makes the whole load fail.
    bool bOptional;
};

// Each Text slot below kTextCount appears here exactly once, so after a successful load only the
// optional kKillPoints slot can still be null. A new value needs an enum entry, a row here and a
// line in Refresh.
constexpr StatusPair kPairs[] = {
    {"SubName", 0xDFF0F646, nullptr, 0, "SubNameTxt", 1, CharInfoWin::kSubName, false},
    {"sID", 0x80A49695, nullptr, 0, "sIDTxt", 1, CharInfoWin::kNameLevel, false},
    {"Job", 0x4A5F8BA3, nullptr, 0, "JobTxt", 1, CharInfoWin::kClass, false},
    {"Guild", 0x8BAB92A9, nullptr, 0, "GuildTxt", 1, CharInfoWin::kGuild, false},
    {"nExp", 0x455F99AC, nullptr, 0, "nExpVal", 1, CharInfoWin::kExp, false},
    {"honor", 0x9BAE96E8, nullptr, 0, "honorVal", 1, CharInfoWin::kHonour, false},
    {"Strength", 0x535F9BA8, nullptr, 0xFB0A3A40, "StrNum", 1, CharInfoWin::kStr, false},
    {"Dexterity", 0x445FA199, nullptr, 0xEC0A4031, "DexNum", 1, CharInfoWin::kDex, false},
    {"Constitution", 0x9CAB8AE1, nullptr, 0x34533580, "ConNum", 1, CharInfoWin::kCon, false},
    {"Intelligence", 0x495F9DA2, nullptr, 0xF10A3C3A, "IntNum", 1, CharInfoWin::kInt, false},
    {"MentalPower", 0x575F9C9D, nullptr, 0xFF0A3B35, "MenNum", 1, CharInfoWin::kMen, false},
    {"HP", 0, "HP", 0xE007F443, "HPNum", 2, CharInfoWin::kHp, false},
    {"SP", 0, "SP", 0xEB07F443, "SPNum", 2, CharInfoWin::kSp, false},
    {"Point", 0xA4AD92A3, nullptr, 0x43453A4E, "PointNum", 2, CharInfoWin::kFreePoints, false},
    {"KillPoint", 0xF8F4E441, nullptr, 0x909C8FE0, "KillPointVal", 1, CharInfoWin::kKillPoints, true},
    {"Point01", 0x36602732, nullptr, 0, "PointNum01", 2, CharInfoWin::kResetCount, false},
    {"WeaponClass", 0xD342414A, nullptr, 0, "WPNum", 1, CharInfoWin::kWeaponClass, false},
    {"ArmorClass", 0x34482B2B, nullptr, 0, "ACNum", 1, CharInfoWin::kArmorClass, false},
    {"ToHit", 0x9A03F1DE, nullptr, 0, "THNum", 1, CharInfoWin::kToHit, false},
    {"ToBlock", 0xD9E9EA4E, nullptr, 0, "TBNum", 1, CharInfoWin::kToBlock, false},
    {"MagicAtt", 0x3B4B7398, nullptr, 0, "MANum", 1, CharInfoWin::kMagicAttack, false},
    {"MagicRes", 0x2D3C7698, nullptr, 0, "MRNum", 1, CharInfoWin::kMagicResistance, false},
};

// The position in these two arrays is the button row: it is added to the first raise or lower
// command and later indexes kRowStatIndex. Reordering one array without the others would make a
// button change a different stat.
constexpr const char* kUpStems[5] = {"StrUp", "DexUp", "ConUp", "IntUp", "MenUp"};
constexpr const char* kDownStems[5] = {"StrDn", "DexDn", "ConDn", "IntDn", "MenDn"};

// White when equal, red when the effective value is below the base, green when above. The pointer
// is not checked here; the Show functions return on null before they call this.
void SetComparedColour(PgWinText* pkText, int32_t iBase, int32_t iEffective)
{
    if (iEffective == iBase)
        pkText->SetColorBytes(255, 255, 255, 255);
    else if (iEffective < iBase)
        pkText->SetColorBytes(255, 0, 0, 255);
    else
        pkText->SetColorBytes(102, 255, 51, 255);
}

// Lets Refresh write any slot without a check of its own, since a slot without a control is
// skipped.
void SetTextOf(PgWinText* pkText, const std::string& kText)
{
    if (pkText != nullptr)
        pkText->SetText(kText.c_str());
}

// The display name of a class id in the ClassName table; empty without a row.
std::string ClassDisplayName(uint8_t ucClass)
{
    const ClassNameTable* pkTable = ClassNameTable::GetInstance();
    if (pkTable == nullptr)
        return std::string();
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // The id has to be read before Ok is asked, because the read itself is what can fail. A
        // row too short to hold an id is passed over, and the first row with a matching id decides
        // the result.
        if (kRow.U8() != ucClass || !kRow.Ok())
            continue;
        // A matching row that ends before the text offset gives an empty name; the search does not
        // go on to later rows.
        if (!kRow.Seek(kClassNameTextOffset))
            return std::string();
        // The length is limited to what is left in the row, and to 63 bytes at most, so a short
        // last field is not read past its end.
        return kRow.FieldText(std::min<size_t>(kRow.Remaining(), 63));
    }
    return std::string();
}

// A button of the stem's "Nor", "Click" and "Over" nodes with a centred label over it.
PgWinBut* ButtonWithLabel(GameWindowBuild& rkBuild, uintptr_t uiCommand, const char* pcStem, uint32_t uiLabelKey)
{
    PgWinBut* pkButton = rkBuild.Button(uiCommand, pcStem);
    // The caption is attached to the button, so it is made only when the button exists; the null
    // result is passed on and makes LoadFromScene fail.
    if (pkButton != nullptr)
        CreateButtonCaption(pkButton, GetTextByHash(uiLabelKey));
    return pkButton;
}
}  // namespace

// ---- Character status window ---------------------------------------------------------------------

CharInfoWin::CharInfoWin() = default;
CharInfoWin::~CharInfoWin() = default;

bool CharInfoWin::LoadFromScene(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    // Stored before anything is built, because the own title is requested through it further down.
    m_pkGame = pkGame;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ChrStatus.nif", "CharInfoWin", pkOwner) || !kBuild.CommonNodes(kTitleKey))
        return false;
    if (ButtonWithLabel(kBuild, kOpenCharTitleCommand, "SubNameBtn", kSubNameButtonKey) == nullptr ||
        ButtonWithLabel(kBuild, kStatDetailsCommand, "FreeStat", kStatDetailsButtonKey) == nullptr)
        return false;
    for (uint32_t uiRow = 0; uiRow < 5; ++uiRow)
    {
        // Row 2, for example, gets command 11 for "ConUp" and command 16 for "ConDn".
        if (kBuild.Button(kRaiseStrCommand + uiRow, kUpStems[uiRow]) == nullptr)
            return false;
        m_apkLower[uiRow] = kBuild.Button(kLowerStrCommand + uiRow, kDownStems[uiRow]);
        if (m_apkLower[uiRow] == nullptr)
            return false;
        // Starts hidden; Refresh shows the lower buttons once the inventory reports at least one
        // stat-reset item.
        m_apkLower[uiRow]->SetVisible(false);
    }
    PgWin* pkTooltip = GetSharedUiTooltip();
    for (const StatusPair& kPair : kPairs)
    {
        const char* pcLabel = kPair.uiLabelKey != 0 ? GetTextByHash(kPair.uiLabelKey) : kPair.pcLiteralLabel;
        PgWinText* pkLabel = kBuild.TextAtNode(kPair.pcLabelNode, pcLabel, 1);
        // The dash stands in the control until the first Refresh replaces it. Refresh does not
        // write the kSubName slot, so that one keeps the dash until SetTitleText is called.
        PgWinText* pkValue = kBuild.TextAtNode(kPair.pcValueNode, "-", kPair.iValueAlign);
        if (pkLabel == nullptr || pkValue == nullptr)
        {
            if (kPair.bOptional)
                continue;
            return false;
        }
        pkLabel->SetColorBytes(255, 255, 255, 255);
        pkValue->SetColorBytes(255, 255, 255, 255);
        if (kPair.uiTooltipKey != 0)
        {
            // A label with a tooltip takes the pointer so that its tooltip can show.
            pkLabel->SetEnabled(true);
            pkLabel->SetTooltipText(GetTextByHash(kPair.uiTooltipKey));
            pkLabel->SetTooltipWindow(pkTooltip);
        }
        m_apkTexts[kPair.eText] = pkValue;
    }
    // The experience tooltip starts empty and depends on the size of the value, so Refresh sets
    // its text, its window and the enabled state together.
    if (m_apkTexts[kExp] != nullptr)
        m_apkTexts[kExp]->SetTooltipText("");
    // The title the own character already wears (its title list came with the character's data);
    // title messages change it later.
    std::string kTitle;
    // Must follow the loop over the pairs, since SetTitleText writes to the kSubName slot that the
    // loop fills.
    if (m_pkGame != nullptr && m_pkGame->GetOwnTitleText(kTitle))
        SetTitleText(kTitle.c_str());
    kBuild.Place(0.0f, 0.5f);
    // Without the panel the window still works; its button then shows nothing.
    m_pkDetails = CreateStatBonusWin(FindUiTexture(kTooltipFrameTexture), kStatusFrameCorner, kStatusFrameCorner);
    return true;
}

// Hidden windows skip the work, so nothing is refreshed while closed; the first update after
// opening brings the values up to date.
void CharInfoWin::Update(float)
{
    if (IsVisible())
        Refresh();
}

// Separators are placed only within the last nine digits, so anything above them stays one leading
// group: 1234567 gives "1,234,567", while 1234567890123 gives "1234,567,890,123".
std::string CharInfoWin::FormatGroupedInt64(int64_t iValue)
{
    const bool bNegative = iValue < 0;
    // The magnitude as unsigned, so that the lowest value has one too.
    uint64_t ulMagnitude = bNegative ? 0 - static_cast<uint64_t>(iValue) : static_cast<uint64_t>(iValue);
    std::string kDigits = std::to_string(ulMagnitude);
    std::string kOut;
    const size_t uiLength = kDigits.size();
    for (size_t i = 0; i < uiLength; ++i)
    {
        // uiLength - i is the number of digits still to write, this one included. The test on i
        // keeps a comma from standing in front of the first digit when the length is a multiple of
        // three.
        if (i != 0 && (uiLength - i) % 3 == 0 && uiLength - i <= 9)
            kOut += ',';
        kOut += kDigits[i];
    }
    return bNegative ? "-" + kOut : kOut;
}

// Splits the magnitude into whole and fractional parts: 123 gives "1.23M" and 123456789 gives
// "1,234,567.89M". Here the whole part is grouped throughout, without the nine-digit limit of
// FormatGroupedInt64.
std::string CharInfoWin::FormatHundredthsM(int64_t iHundredths)
{
    const uint64_t ulMagnitude = iHundredths < 0 ? 0 - static_cast<uint64_t>(iHundredths) : static_cast<uint64_t>(iHundredths);
    const std::string kDigits = std::to_string(ulMagnitude / 100);
    // The sign is written on its own because the whole part can be 0 and would lose it: -50
    // becomes "-0.50M".
    std::string kOut = iHundredths < 0 ? "-" : "";
    for (size_t i = 0; i < kDigits.size(); ++i)
    {
        if (i != 0 && (kDigits.size() - i) % 3 == 0)
            kOut += ',';
        kOut += kDigits[i];
    }
    char acFraction[8] = {};
    // Two digits with a leading zero, so that 105 hundredths reads "1.05M" and not "1.5M".
    std::snprintf(acFraction, sizeof(acFraction), ".%02u", static_cast<unsigned>(ulMagnitude % 100));
    return kOut + acFraction + "M";
}

// Works on experience within the level, not on totals. With 1500 total, a level start of 1000 and
// the next level at 3000, the line is "500/2,000   25%" and the tooltip stays empty.
CharInfoWin::ExpLine CharInfoWin::MakeExpLine(uint64_t ulExp, uint64_t ulLevelStart, uint64_t ulNextLevel)
{
    const int64_t iNext = static_cast<int64_t>(ulNextLevel - ulLevelStart);
    // The unsigned difference is read as signed, so a total below the level start shows as a
    // negative value instead of a huge one: 900 against 1000 gives -100.
    const int64_t iCurrent = static_cast<int64_t>(ulExp - ulLevelStart);
    // When both level bounds are equal there is no span to divide by, and the percentage is 0.
    const int64_t iPercent = iNext == 0 ? 0 : iCurrent * 100 / iNext;
    ExpLine kLine;
    const std::string kCurrent = FormatGroupedInt64(iCurrent);
    const std::string kNext = FormatGroupedInt64(iNext);
    // The low 32 bits of the current value decide, read as a signed number.
    const int32_t iLow = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(iCurrent) & 0xFFFFFFFFu));
    // Negated in 64 bits, because the lowest 32-bit value has no positive counterpart in 32 bits.
    const int64_t iLowMagnitude = iLow < 0 ? -static_cast<int64_t>(iLow) : iLow;
    if (iLowMagnitude < kPlainExpLimit)
    {
        kLine.kLine = kCurrent + "/" + kNext + "   " + std::to_string(iPercent) + "%";
        return kLine;
    }
    kLine.kTooltip = kCurrent + "/" + kNext;
    // Dividing by 10000 turns points into hundredths of a million and cuts off the rest. 1,234,567
    // of 2,500,000 becomes "1.23M/2.50M   49%", with the exact pair in the tooltip.
    kLine.kLine = FormatHundredthsM(iCurrent / 10000) + "/" + FormatHundredthsM(iNext / 10000) + "   " +
                  std::to_string(iPercent) + "%";
    return kLine;
}

// The number in brackets is the invested points, not the difference that sets the colour: base 20,
// effective 23 and 5 points give a green "23 (+5)".
void CharInfoWin::ShowStatWithPoints(PgWinText* pkText, int32_t iBase, int32_t iEffective, int32_t iPoints)
{
    if (pkText == nullptr)
        return;
    SetComparedColour(pkText, iBase, iEffective);
    char acText[48] = {};
    if (iPoints != 0)
        std::snprintf(acText, sizeof(acText), "%d (+%d)", iEffective, iPoints);
    else
        std::snprintf(acText, sizeof(acText), "%d", iEffective);
    pkText->SetText(acText);
}

// Only the minimum decides the colour; a bonus that raises just the maximum widens the range but
// leaves the text white. Base 10 with an effective 12 to 15 gives a green "12 ~ 15".
void CharInfoWin::ShowRangeStat(PgWinText* pkText, int32_t iBaseMin, int32_t iEffectiveMin, int32_t iEffectiveMax)
{
    if (pkText == nullptr)
        return;
    SetComparedColour(pkText, iBaseMin, iEffectiveMin);
    char acText[48] = {};
    if (iEffectiveMin == iEffectiveMax)
        std::snprintf(acText, sizeof(acText), "%d", iEffectiveMin);
    else
        std::snprintf(acText, sizeof(acText), "%d ~ %d", iEffectiveMin, iEffectiveMax);
    pkText->SetText(acText);
}

void CharInfoWin::ShowSingleStat(PgWinText* pkText, int32_t iBase, int32_t iEffective)
{
    if (pkText == nullptr)
        return;
    SetComparedColour(pkText, iBase, iEffective);
    pkText->SetText(std::to_string(iEffective).c_str());
}

void CharInfoWin::SetClassName(uint8_t ucClass)
{
    SetTextOf(m_apkTexts[kClass], ClassDisplayName(ucClass));
}

// A null title clears the text, the same as an empty one.
void CharInfoWin::SetTitleText(const char* pcText)
{
    if (m_apkTexts[kSubName] != nullptr)
        m_apkTexts[kSubName]->SetText(pcText != nullptr ? pcText : "");
}

void CharInfoWin::Refresh()
{
    const PlayerCharData& rkData = PlayerCharData::Get();
    char acLine[64] = {};
    // snprintf cuts a line that does not fit the 64 bytes. The buffer is shared by the lines
    // below, so each has to be handed over before the next one is formatted.
    std::snprintf(acLine, sizeof(acLine), "%s(Lv %d)", rkData.GetName(), static_cast<int>(rkData.GetLevel()));
    SetTextOf(m_apkTexts[kNameLevel], acLine);
    SetClassName(rkData.GetClass());

    if (PgWinText* pkExp = m_apkTexts[kExp])
    {
        const ExpLine kLine = MakeExpLine(rkData.GetExp(), rkData.GetLevelStartExp(), rkData.GetNextLevelExp());
        pkExp->SetText(kLine.kLine.c_str());
        pkExp->SetTooltipText(kLine.kTooltip.c_str());
        // Below the limit the window pointer and the enabled state are taken back as well, so a
        // value that falls under a million, as after a level up, stops taking the pointer for an
        // empty tooltip.
        pkExp->SetTooltipWindow(kLine.kTooltip.empty() ? nullptr : GetSharedUiTooltip());
        pkExp->SetEnabled(!kLine.kTooltip.empty());
    }

    std::string kGuildName;
    // The dash also replaces whatever the call may have left in the string when it returns false.
    if (m_pkGame == nullptr || !m_pkGame->GetTournamentGuildName(kGuildName))
        kGuildName = "-";
    SetTextOf(m_apkTexts[kGuild], kGuildName);

    std::snprintf(acLine, sizeof(acLine), "%d/50000", rkData.GetHonourPoints());
    SetTextOf(m_apkTexts[kHonour], acLine);

    ShowStatWithPoints(m_apkTexts[kStr], rkData.GetStr(), rkData.GetStr() + rkData.GetStrBonus(), rkData.GetSpentStatPoints(0));
    // The invested points are indexed in the order of kRowStatIndex, not in display order:
    // dexterity is 2 and constitution is 1.
    ShowStatWithPoints(m_apkTexts[kDex], rkData.GetDex(), rkData.GetDex() + rkData.GetDexBonus(), rkData.GetSpentStatPoints(2));
    ShowStatWithPoints(m_apkTexts[kCon], rkData.GetCon(), rkData.GetCon() + rkData.GetConBonus(), rkData.GetSpentStatPoints(1));
    ShowStatWithPoints(m_apkTexts[kInt], rkData.GetInt(), rkData.GetInt() + rkData.GetIntBonus(), rkData.GetSpentStatPoints(3));
    ShowStatWithPoints(m_apkTexts[kMen], rkData.GetMen(), rkData.GetMen() + rkData.GetMenBonus(), rkData.GetSpentStatPoints(4));

    // The base minimum is passed for the colour; the other two arguments are the minimum and
    // maximum with their bonuses already added.
    ShowRangeStat(m_apkTexts[kWeaponClass], rkData.GetWeaponClassMin(),
                  rkData.GetWeaponClassMin() + rkData.GetWeaponClassMinBonus(),
                  rkData.GetWeaponClassMax() + rkData.GetWeaponClassMaxBonus());
    ShowSingleStat(m_apkTexts[kArmorClass], rkData.GetArmorClass(), rkData.GetArmorClass() + rkData.GetArmorClassBonus());
    ShowSingleStat(m_apkTexts[kToHit], rkData.GetToHit(), rkData.GetToHit() + rkData.GetToHitBonus());
    ShowSingleStat(m_apkTexts[kToBlock], rkData.GetToBlock(), rkData.GetToBlock() + rkData.GetToBlockBonus());
    ShowRangeStat(m_apkTexts[kMagicAttack], rkData.GetMagicAttackMin(),
                  rkData.GetMagicAttackMin() + rkData.GetMagicAttackMinBonus(),
                  rkData.GetMagicAttackMax() + rkData.GetMagicAttackMaxBonus());
    ShowSingleStat(m_apkTexts[kMagicResistance], rkData.GetMagicResistance(),
                   rkData.GetMagicResistance() + rkData.GetMagicResistanceBonus());

    std::snprintf(acLine, sizeof(acLine), "%d/%d", rkData.GetHP(), rkData.GetMaxHP());
    SetTextOf(m_apkTexts[kHp], acLine);
    std::snprintf(acLine, sizeof(acLine), "%d/%d", rkData.GetSP(), rkData.GetMaxSP());
    SetTextOf(m_apkTexts[kSp], acLine);
    SetTextOf(m_apkTexts[kFreePoints], std::to_string(rkData.GetFreeStatPoints()));
    if (m_apkTexts[kKillPoints] != nullptr)
    {
        std::snprintf(acLine, sizeof(acLine), "%d Point", rkData.GetKillPoints());
        m_apkTexts[kKillPoints]->SetText(acLine);
    }

    const uint32_t uiResets = Inventory::Get().CountFreeStatResetItems();
    // Visibility is set in both directions on each pass, so the buttons vanish again once the last
    // reset item is used.
    for (PgWinBut* pkLower : m_apkLower)
        if (pkLower != nullptr)
            pkLower->SetVisible(uiResets > 0);
    if (uiResets > 0)
        std::snprintf(acLine, sizeof(acLine), "%2u", uiResets);
    else
        std::snprintf(acLine, sizeof(acLine), "0");
    SetTextOf(m_apkTexts[kResetCount], acLine);
}

void CharInfoWin::PlayCloseSound()
{
    if (m_pkCharTitleWin != nullptr)
        UiWindowManager::Get().CloseWindow(m_pkCharTitleWin);
    PgWinFrame::PlayCloseSound();
}

void CharInfoWin::OpenStatTitleWin()
{
    // Created on the first request and reused afterwards. If creation fails the pointer stays
    // null, and the next click tries again.
    if (m_pkStatTitleWin == nullptr)
        m_pkStatTitleWin = CreateStatTitleWin(GetOwner());
    if (m_pkStatTitleWin != nullptr)
        UiWindowManager::Get().OpenWindow(m_pkStatTitleWin);
}

void CharInfoWin::OpenCharTitleWin()
{
    if (m_pkCharTitleWin == nullptr)
        m_pkCharTitleWin = CreateCharTitleWin(GetOwner(), m_pkGame);
    if (m_pkCharTitleWin == nullptr)
        return;
    UiWindowManager::Get().OpenWindow(m_pkCharTitleWin);
    // The title list is rebuilt at every opening, because a reused window would otherwise still
    // show the rows from its last refresh.
    m_pkCharTitleWin->Refresh();
}

void CharInfoWin::ToggleStatDetails()
{
    if (m_pkDetails == nullptr)
        return;
    UiWindowManager& rkUi = UiWindowManager::Get();
    // The window manager is asked each time, so no separate open flag here can disagree with it.
    if (rkUi.IsOpen(m_pkDetails))
    {
        rkUi.CloseWindow(m_pkDetails);
        return;
    }
    m_pkDetails->Update(0.0f);
    // The position is worked out from the current screen size at each opening, so it follows a
    // changed resolution.
    m_pkDetails->PlaceAtFraction(rkUi.GetScreenWidth(), rkUi.GetScreenHeight(), 0.5f, 0.5f);
    rkUi.OpenWindow(m_pkDetails);
}

void CharInfoWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA == kOpenStatTitleCommand)
        OpenStatTitleWin();
    else if (uiA >= kRaiseStrCommand && uiA < kRaiseStrCommand + 5)
    {
        // A click while a request is pending, or without a free point, sends nothing.
        if (StatPointListener* pkStats = StatPointListener::GetCurrent())
            pkStats->RequestSpend(kRowStatIndex[uiA - kRaiseStrCommand]);
    }
    else if (uiA >= kLowerStrCommand && uiA < kLowerStrCommand + 5)
    {
        // The same mapping for the lower buttons: command 15 is row 1, dexterity, index 2.
        if (StatPointListener* pkStats = StatPointListener::GetCurrent())
            pkStats->RequestReset(kRowStatIndex[uiA - kLowerStrCommand]);
    }
    else if (uiA == kOpenCharTitleCommand)
        OpenCharTitleWin();
    else if (uiA == kStatDetailsCommand)
        ToggleStatDetails();
}

CharInfoWin* CreateCharInfoWin(PgEventSink* pkOwner, CharacterWindowsOwner* pkGame)
{
    return CreateGameWindow<CharInfoWin>(pkOwner, pkGame);
}
