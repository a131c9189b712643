/*
 * Shows the guild tournament bracket and turns a click on a slot into a zone request.
 * LoadFromScene has to run first: it builds the controls and stores their pointers, and a control
 * that could not be made stays null, which the later methods tolerate. ShowStage then writes the
 * status line for a stage number, while Fill decodes a whole schedule message into time lines,
 * slot labels and, once a stage's slots are decided, a closing status text. The slot number ties
 * it together: it is the button's command, the label index and the entry index in the message.
 */
#include "client/windows/tournament/GuildTournamentScheduleWin.h"

#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/guild/GuildWindowFactories.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <cstdio>
#include <cstring>

namespace
{
// Indexed directly by stage number, so the eleven entries must match the bound tested in
// ShowStage. Stages 2 and 3 share one text.
constexpr uint32_t kGtsStageKeys[11] = {1970760068u, 1683314876u, 1537651683u, 1537651683u, 3232675090u, 3232675091u,
                                        2121316566u, 595089810u,  3453820465u, 3944224824u, 3487371047u};
constexpr uint32_t kGtsTimeAKey = 2055299984u;
constexpr uint32_t kGtsTimeBKey = 2071554779u;
constexpr uint32_t kGtsSlotTimeKey = 1691133892u;
constexpr uint32_t kGtsText03Key2 = 2499206866u;
constexpr uint32_t kGtsPanelThirdKey = 697724533u;
// Both limits count characters without the terminator: 63 just fills the 64-byte buffer in
// FormatTournamentTime, and 30 keeps a time short enough for a slot label.
constexpr size_t kGtsTimeAMax = 63;
constexpr size_t kGtsSlotTimeMax = 30;
constexpr int32_t kGtsLabelTop = 2;
// The label's text is fitted to its width less this margin.
constexpr int32_t kGtsLabelRightMargin = 12;

// The closing text of stages 4-8 and the slots each stage decides.
struct StageClose
{
    uint32_t uiKey;
    // Both ends are inclusive; the loop in Fill runs up to and including uiLast.
    uint32_t uiFirst;
    uint32_t uiLast;
};
constexpr StageClose kGtsStageClose[5] = {{1147615635u, 0, 7}, {1164392851u, 8, 15}, {339885954u, 16, 23},
                                          {339884930u, 24, 27}, {339884418u, 28, 29}};

// Reads a little-endian value byte by byte, because the message fields are not aligned: the guild
// id of slot 1 starts at byte 39 + 21 + 1 = 61. Widening each byte before the shift keeps the top
// byte out of a signed int.
uint32_t GtsU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The message offset of the time of the round that feeding match j belongs to.
size_t GtsRoundTimeOffset(uint32_t uiMatch)
{
    // A match number is the slot it fills less 16. Slot 26 is match 10, which falls in the third
    // range and reads its time at byte 22.
    if (uiMatch < 4)
        return 14;  // first round, upper half (slots 16-19)
    if (uiMatch < 8)
        return 18;  // first round, lower half (slots 20-23)
    if (uiMatch < 12)
        return 22;  // quarter-finals
    if (uiMatch < 14)
        return 26;  // semi-finals
    return 30;      // final
}

// Accepts null so that callers can walk all the slots without checking which labels were made.
void GtsSetLabel(PgWinText* pkLabel, const std::string& kText, uint8_t ucR, uint8_t ucG, uint8_t ucB)
{
    if (pkLabel == nullptr)
        return;
    pkLabel->SetColorBytes(ucR, ucG, ucB, 255);
    pkLabel->SetText(kText.c_str());
}
}  // namespace

std::string FormatTournamentTime(const char* pcFormat, time_t tTime, size_t uiMax)
{
    // A missing or empty format gives an empty line rather than reaching strftime.
    if (pcFormat == nullptr || pcFormat[0] == '\0')
        return std::string();
    struct tm kLocal = {};
    if (localtime_r(&tTime, &kLocal) == nullptr)
        return std::string();
    char acBuffer[64] = {};
    // One more than uiMax leaves room for the terminator, capped at the buffer size: 30 gives a
    // limit of 31, 63 gives 64.
    const size_t uiLimit = uiMax + 1 < sizeof(acBuffer) ? uiMax + 1 : sizeof(acBuffer);
    // strftime writes nothing usable when the text does not fit: then the line stays empty.
    const size_t uiWritten = std::strftime(acBuffer, uiLimit, pcFormat, &kLocal);
    return std::string(acBuffer, uiWritten);
}

const std::array<std::pair<uint32_t, uint32_t>, 15>& GuildTournamentScheduleWin::FeedingPairs()
{
    // Built once on first use and then shared. Match 0 pairs slots 0 and 1, match 8 pairs 16 and
    // 17 to fill slot 24, and match 14 pairs 28 and 29 to fill slot 30.
    static const std::array<std::pair<uint32_t, uint32_t>, 15> s_akPairs = [] {
        std::array<std::pair<uint32_t, uint32_t>, 15> akPairs{};
        for (uint32_t j = 0; j < 15; ++j)
            akPairs[j] = {2 * j, 2 * j + 1};
        return akPairs;
    }();
    return s_akPairs;
}

bool GuildTournamentScheduleWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    // Only these two steps can fail the load. A node missing further down just leaves its pointer
    // null.
    if (!kBuild.Begin(*this, "Game\\GuildTornament.nif", "GuildTournamentScheduleWin", pkOwner, "Panel01") ||
        !kBuild.CommonNodes(0))
        return false;
    m_pkStatus = kBuild.TextAtNode("Text01", "", 5);
    if (m_pkStatus != nullptr)
        m_pkStatus->SetColorBytes(255, 255, 0, 255);
    kBuild.TextAtNode("Text03", GetText2ByHash(kGtsText03Key2), 4);
    char acStem[24];
    // The slot number becomes the button's command, which OnEvent5 gets back as uiA, so it must
    // equal the label index. The label is made as a child of the button, hence the position
    // relative to it.
    auto AddSlot = [&](uint32_t uiSlot, const char* pcStem) {
        PgWinBut* pkButton = kBuild.Button(uiSlot, pcStem);
        if (pkButton == nullptr)
            return;
        // A name too wide for the button shows shortened with its whole text in the shared
        // tooltip. The label takes no press of its own, so the button under it still gets the click.
        TaggedTextWin* pkLabel = CreateTaggedTextControl(
            0, kGtsLabelTop, static_cast<uint32_t>(pkButton->GetWidth()), static_cast<uint32_t>(pkButton->GetHeight()),
            FindUiFont(0), pkButton, nullptr, 0, 0, true, GetSharedUiTooltip(), kGtsLabelRightMargin);
        if (pkLabel == nullptr)
            return;
        pkLabel->SetAlign(5);
        pkLabel->SetText("");
        m_apkLabels[uiSlot] = pkLabel;
    };
    for (uint32_t n = 1; n <= 16; ++n)
    {
        // The stems carry two-digit numbers, so the zero is written only below 10: Step1_09, then
        // Step1_10.
        std::snprintf(acStem, sizeof(acStem), n < 10 ? "Step1_0%u" : "Step1_%u", n);
        AddSlot(n - 1, acStem);
    }
    const struct
    {
        uint32_t uiStep;
        uint32_t uiCount;
        uint32_t uiFirstSlot;
    } akRounds[] = {{2, 8, 16}, {3, 4, 24}, {4, 2, 28}, {5, 1, 30}};
    for (const auto& kRound : akRounds)
        for (uint32_t n = 1; n <= kRound.uiCount; ++n)
        {
            // No later round has more than 8 slots, so a fixed zero is enough for two digits.
            // Step3_02 becomes slot 24 + 2 - 1 = 25.
            std::snprintf(acStem, sizeof(acStem), "Step%u_0%u", kRound.uiStep, n);
            AddSlot(kRound.uiFirstSlot + n - 1, acStem);
        }
    if (PgWinImage* pkPanel = kBuild.Image("Panel03", kGameWinTexture))
    {
        const int32_t aiY[3] = {8, 28, 58};
        for (uint32_t i = 0; i < 3; ++i)
        {
            // The lines belong to the window and not to the panel, so the panel's own position is
            // added. The width is held at 0 or more because a negative value would turn into a
            // huge unsigned one.
            m_apkTimes[i] = CreateTextControl(pkPanel->GetX() + 6, pkPanel->GetY() + aiY[i],
                                              static_cast<uint32_t>(std::max(pkPanel->GetWidth() - 12, 0)), 16,
                                              FindUiFont(0), this, nullptr, 0);
            if (m_apkTimes[i] != nullptr)
            {
                m_apkTimes[i]->SetAlign(4);
                m_apkTimes[i]->SetEnabled(false);
            }
        }
        // The third line is fixed text written once here; Fill changes only the first two.
        if (m_apkTimes[2] != nullptr)
            m_apkTimes[2]->SetText(GetTextByHash(kGtsPanelThirdKey));
    }
    SetPosition(50, 50);
    return true;
}

// Empties the slot labels and the status line; the time lines and the last clicked slot stay as
// they are.
void GuildTournamentScheduleWin::Clear()
{
    for (PgWinText* pkLabel : m_apkLabels)
        GtsSetLabel(pkLabel, "", 255, 255, 255);
    if (m_pkStatus != nullptr)
        m_pkStatus->SetText("");
}

void GuildTournamentScheduleWin::ShowStage(uint32_t uiStage)
{
    // Stage 1 starts with an empty bracket; the other stages leave the slot labels alone.
    if (uiStage == 1)
        for (PgWinText* pkLabel : m_apkLabels)
            GtsSetLabel(pkLabel, "", 255, 255, 255);
    if (m_pkStatus == nullptr)
        return;
    // A stage beyond the table is shown by its number, so 12 reads "Type : 12".
    if (uiStage < 11)
        m_pkStatus->SetText(GetTextByHash(kGtsStageKeys[uiStage]));
    else
        m_pkStatus->SetText(("Type : " + std::to_string(uiStage)).c_str());
}

bool GuildTournamentScheduleWin::Fill(std::span<const uint8_t> kMessage)
{
    // This one check covers every read below: 39 + 31 * 21 = 690 bytes, and no offset used goes
    // past that.
    if (kMessage.size() < kMessageSize)
        return false;
    const uint8_t* pucMessage = kMessage.data();
    if (m_apkTimes[0] != nullptr)
        m_apkTimes[0]->SetText(FormatTournamentTime(GetTextByHash(kGtsTimeAKey), time_t(GtsU32(pucMessage + 2)), kGtsTimeAMax).c_str());
    if (m_apkTimes[1] != nullptr)
        m_apkTimes[1]->SetText(
            FormatTournamentTime(GetTextByHash(kGtsTimeBKey), time_t(GtsU32(pucMessage + 34)) + kTimeBShift, kGtsTimeAMax).c_str());
    // The slot states as this fill sees them (the first round's unknown states count as 4).
    std::array<uint8_t, kSlots> aucState{};
    // A working copy is needed because the slot loop rewrites some states and later slots read
    // them back.
    for (uint32_t i = 0; i < kSlots; ++i)
        aucState[i] = pucMessage[kSlotEntries + i * kSlotEntrySize];
    const uint8_t ucStage = pucMessage[38];
    // States 0 and 4 count as undecided, so the closing text appears only when no slot of the
    // stage's range holds either. Stage 7, for example, looks at slots 24 to 27. Until then the
    // text set by ShowStage stays.
    if (ucStage >= 4 && ucStage <= 8 && m_pkStatus != nullptr)
    {
        const StageClose& kClose = kGtsStageClose[ucStage - 4];
        bool bDecided = true;
        for (uint32_t i = kClose.uiFirst; i <= kClose.uiLast; ++i)
            bDecided = bDecided && aucState[i] != 0 && aucState[i] != 4;
        if (bDecided)
            m_pkStatus->SetText(GetTextByHash(kClose.uiKey));
    }
    // Ascending order matters: both slots feeding a match have lower numbers than the slot it
    // fills, so their states are already adjusted when that slot is reached.
    for (uint32_t uiSlot = 0; uiSlot < kSlots; ++uiSlot)
    {
        const uint8_t* pucEntry = pucMessage + kSlotEntries + uiSlot * kSlotEntrySize;
        const uint32_t uiGuild = GtsU32(pucEntry + 1);
        PgWinText* pkLabel = m_apkLabels[uiSlot];
        if (uiGuild != 0)
        {
            size_t uiLength = 0;
            // An entry is one state byte, four guild id bytes and sixteen name bytes. A name using
            // all sixteen has no terminator, so the length is bounded here.
            while (uiLength < 16 && pucEntry[5 + uiLength] != 0)
                ++uiLength;
            const std::string kName(reinterpret_cast<const char*>(pucEntry + 5), uiLength);
            switch (aucState[uiSlot])
            {
            case 0: case 4: GtsSetLabel(pkLabel, kName, 255, 255, 255); break;
            case 1: GtsSetLabel(pkLabel, kName, 255, 255, 0); break;
            case 2: GtsSetLabel(pkLabel, kName, 128, 128, 128); break;
            default:
                if (uiSlot < 16)
                {
                    GtsSetLabel(pkLabel, kName, 255, 255, 255);
                    aucState[uiSlot] = 4;
                }
                break;
            }
            continue;
        }
        if (uiSlot < 16)
        {
            GtsSetLabel(pkLabel, "", 255, 255, 255);
            continue;
        }
        const uint32_t uiMatch = uiSlot - 16;
        // Only the first slot of the pair is consulted. With state 0, 2 or 4 there the label shows
        // the match time; with another state its text is left alone. Empty slot 24 is match 8, so
        // it looks at slot 16 and takes the time at byte 22.
        const uint8_t ucFirst = aucState[FeedingPairs()[uiMatch].first];
        if (ucFirst == 0 || ucFirst == 2 || ucFirst == 4)
        {
            const time_t tRound = time_t(GtsU32(pucMessage + GtsRoundTimeOffset(uiMatch)));
            GtsSetLabel(pkLabel, FormatTournamentTime(GetTextByHash(kGtsSlotTimeKey), tRound, kGtsSlotTimeMax), 255, 255,
                        255);
        }
    }
    return true;
}

void GuildTournamentScheduleWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // The value is unsigned, so one upper bound suffices, and it also ensures that the slot fits
    // the single byte sent below.
    if (uiA >= kSlots)
        return;
    m_iLastSlot = static_cast<int32_t>(uiA);
    const uint8_t ucSlot = static_cast<uint8_t>(uiA);
    SendGuildTournamentZoneRequest(29, 215, std::span<const uint8_t>(&ucSlot, 1));
}

GuildTournamentScheduleWin* CreateGuildTournamentScheduleWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildTournamentScheduleWin>(pkOwner);
}

void RegisterTournamentScheduleWindow()
{
    // The registry's integer argument has no use for this window and is dropped.
    RegisterGameWindow(GuildWindowClass::kTournamentSchedule,
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateGuildTournamentScheduleWin(pkOwner); });
}
