// The guild tournament's match messages (department 29 and 12/39) through the tournament
// controller, with every owner above the characters and every request hook checking. The input's
// first byte picks the message, the rest is its body; a second message follows after a 0xFE 0xFE
// pair. Checks: every
// message is taken; the status members handed on never exceed what the body holds (40 bytes
// each); a storage slot handed on lies below 36; the marks handed on never exceed the pairs the
// body holds; bracket names are at most 16 characters; requests sent are 29/126 (empty), 29/156
// (one byte of 0 or 1) or 4/185 (empty).
#include "client/characters/guild/GuildTournamentMatches.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstdint>
#include <string>
#include <span>
#include <vector>

namespace
{
constexpr int kCommands[] = {123, 127, 128, 131, 132, 144, 148, 155, 157, 173, 181, 191, 194, 196, 203, 204, 205,
                             206, 208, 209, 210, 212, 213, 214, 216, 220, 221, 222, 223, 224, 225, 226, 234, 237,
                             240, 241, 242, 243, 248};

struct FuzzRecord
{
    size_t uiBody = 0;
    size_t uiMarks = 0;
};
FuzzRecord g_kRecord;

// The owners above the characters, checking what the controller hands them.
class FuzzOwners final : public GuildTournamentMatchOwner,
                         public GuildTournamentItemOwner,
                         public GuildTournamentGuildPageOwner,
                         public GuildTournamentScheduleOwner
{
public:
    void ClearStatus() override {}
    void ShowStatus(const TournamentStatusMessage& kMessage, const TournamentMemberRecord*) override
    {
        FUZZ_CHECK(17 + kMessage.kMembers.size() * TournamentMemberRecord::kSize <= g_kRecord.uiBody);
    }
    void OpenCompactStatusIfFullHidden() override {}
    void ResetStatusForNewMatch() override {}
    void ShowFinalStatus() override {}
    void OpenDice() override {}
    void StartDiceCountdown() override {}
    void ShowDiceResult(uint32_t uiKind) override { FUZZ_CHECK(uiKind <= 1); }
    void CloseDice() override {}
    void ShowFlag(int iSide, bool) override { FUZZ_CHECK(iSide == 0 || iSide == 1); }
    void CloseFlags() override {}
    void ShowQuitPanel(bool) override {}
    void ClearMarks() override { g_kRecord.uiMarks = 0; }
    void AddMark(uint32_t, uint32_t) override
    {
        ++g_kRecord.uiMarks;
        FUZZ_CHECK(2 + g_kRecord.uiMarks * 8 <= g_kRecord.uiBody);
    }
    void PlayScene(int iScene, const char* pcSound) override { FUZZ_CHECK(iScene >= 0 && iScene <= 2 && pcSound != nullptr); }
    void ShowAnnouncement(const std::string&) override {}
    void SetNoticeColor(uint32_t) override {}

    void CloseSkills() override {}
    void SetSkillPoints(uint16_t) override {}
    void StartSkillCoolTime(uint16_t) override {}
    std::string SkillName(uint16_t usSkill) const override { return usSkill % 2 == 0 ? "Drum" : ""; }
    void SetStorageCount(uint32_t) override {}
    void ClearStorageSlot(uint8_t ucSlot) override { FUZZ_CHECK(ucSlot < 36); }

    void ClearGuildList() override {}
    void AddGuildListRecord(std::span<const uint8_t> kRecord) override { FUZZ_CHECK(kRecord.size() == 42); }
    void ShowWholeGuildList() override {}
    void OpenGuildList() override {}
    void SetGuildWindowLine(const std::string& kText) override { FUZZ_CHECK(kText.size() < 4096); }

    void ClearSchedule() override {}
    void ShowScheduleStage(uint8_t) override {}
    bool FillSchedule(std::span<const uint8_t> kBody) override
    {
        FUZZ_CHECK(kBody.size() <= g_kRecord.uiBody);
        return true;
    }
    void OpenSchedule() override {}
};

void InstallFuzzHooks()
{
    static FuzzOwners s_kOwners;
    SetGuildTournamentMatchOwner(&s_kOwners);
    SetGuildTournamentItemOwner(&s_kOwners);
    SetGuildTournamentGuildPageOwner(&s_kOwners);
    SetGuildTournamentScheduleOwner(&s_kOwners);
    GuildTournamentHooks& h = GuildTournamentMatches::GetHooks();
    h.kOwnGuild = [] { return 11u; };
    h.kOwnName = [] { return std::string("Me"); };
    h.kSendZone = [](int iDepartment, int iCommand, std::span<const uint8_t> kBody) {
        FUZZ_CHECK((iDepartment == 29 && iCommand == 156 && kBody.size() == 1 && kBody[0] <= 1) ||
                   (iDepartment == 4 && iCommand == 185 && kBody.empty()));
    };
    h.kSendWorld = [](int iDepartment, int iCommand, std::span<const uint8_t> kBody) {
        FUZZ_CHECK(iDepartment == 29 && iCommand == 126 && kBody.empty());
    };
}

void OfferOne(GuildTournamentMatches& rkMatches, const uint8_t* pucData, size_t uiSize)
{
    if (uiSize == 0)
        return;
    const uint8_t ucPick = pucData[0];
    const bool bStorageMoney = ucPick == 0xFF;
    const int iCommand = kCommands[ucPick % std::size(kCommands)];
    g_kRecord.uiBody = uiSize - 1;
    ByteReader kBody(pucData + 1, uiSize - 1);
    FUZZ_CHECK(rkMatches.OnPacket(bStorageMoney ? 12 : 29, bStorageMoney ? 39 : iCommand, kBody));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 8192)
        return 0;
    static const bool s_bInstalled = (InstallFuzzHooks(), true);
    (void)s_bInstalled;
    GuildTournamentMatches* pkMatches = CreateGuildTournamentMatches(nullptr);
    // Up to two messages, split at the first 0xFE 0xFE pair.
    size_t uiSplit = uiSize;
    for (size_t i = 0; i + 1 < uiSize; ++i)
        if (pucData[i] == 0xFE && pucData[i + 1] == 0xFE)
        {
            uiSplit = i;
            break;
        }
    OfferOne(*pkMatches, pucData, uiSplit);
    if (uiSplit + 2 < uiSize)
        OfferOne(*pkMatches, pucData + uiSplit + 2, uiSize - uiSplit - 2);
    const GuildTournamentBracket& kBracket = pkMatches->GetBracket();
    for (const GuildTournamentBracket::Slot& kSlot : kBracket.akSlots)
        FUZZ_CHECK(kBracket.GuildName(kSlot.uiGuild).size() <= 16);
    ReleaseGuildTournamentMatches();
    return 0;
}
