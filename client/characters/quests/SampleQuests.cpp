/*
 * Builds a small sample data set in memory and writes it to a folder as two files: a table of
 * dialog texts and a binary image of quest records. WriteSampleQuests fills and saves the text
 * table first, then describes each quest as a QuestRecordSpec and hands them to
 * BuildQuestDataImage, which lays them out byte by byte through the Put helpers. The quests name
 * their titles and descriptions by text id, so the ids in both files must agree. Nothing is kept
 * between calls, and a failure in the text table returns before the quest image is built.
 */
#include "client/characters/quests/SampleQuests.h"

#include "client/characters/SampleCharacters.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/format/TableRowBuilder.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/File.h"

#include <array>
#include <span>

namespace
{
// The Put helpers do not check the offset: the caller must keep the whole value inside kFixedSize.
void Put8(std::array<uint8_t, QuestRecord::kFixedSize>& rkFixed, size_t uiAt, uint8_t uc)
{
    rkFixed[uiAt] = uc;
}

// Low byte first: 0x1234 put at offset 4 stores 0x34 at 4 and 0x12 at 5.
void Put16(std::array<uint8_t, QuestRecord::kFixedSize>& rkFixed, size_t uiAt, uint16_t us)
{
    rkFixed[uiAt] = uint8_t(us);
    rkFixed[uiAt + 1] = uint8_t(us >> 8);
}

void Put32(std::array<uint8_t, QuestRecord::kFixedSize>& rkFixed, size_t uiAt, uint32_t ui)
{
    for (size_t i = 0; i < 4; ++i)
        rkFixed[uiAt + i] = uint8_t(ui >> (8 * i));
}

// The pieces join into one string, so the first [END] is followed directly by the next sentence,
// without a line break.
const char* const kNpcScript =
    "[NAME]: Welcome, traveller.\n"
    "The mosslings near the gate trouble us.\n"
    "[NEXT]\n"
    "[END]"
    "Will you hunt three of them?\n"
    "[BUTTON]=[Accept][1]\n"
    "[BUTTON]=[Decline][0]\n"
    "[SCENARIO][1]\n"
    "[END]";

const char* const kOfferPage =
    "[NAME], the mosslings near the gate trouble us.\n"
    "Will you hunt three of them?\n"
    "[BUTTON]=[Accept][1]\n"
    "[BUTTON]=[Decline][0]\n"
    "[MENU]\n";

// No quest of its own: the [MENU] gives it the NPC's "Farewell" button. The bubble shows only the
// speaker's face, so the text itself says who speaks.
const char* const kWelcomePage =
    "Welcome to Hollowmere, [NAME]! I am Elder Maren.\n"
    "Hilde the Trader sells what you need, and the Old Sage has work for a newcomer.\n"
    "[MENU]\n";

const char* const kHandInPage =
    "Three mosslings fewer at the gate: well done, [NAME].\n"
    "Take one of these for your trouble.\n"
    "[SHOW_REWARD]\n"
    "[BUTTON]=[Hand in][1]\n"
    "[BUTTON]=[Later][0]\n";
}  // namespace

std::vector<uint8_t> BuildQuestDataImage(const std::vector<QuestRecordSpec>& kRecords)
{
    ByteWriter kOut;
    kOut.U16(2);
    kOut.U16(static_cast<uint16_t>(kRecords.size()));
    for (const QuestRecordSpec& kSpec : kRecords)
    {
        // Zeroed afresh for each record, so a field the spec leaves out, its flag byte included,
        // reads as 0 and nothing carries over from the record before.
        std::array<uint8_t, QuestRecord::kFixedSize> kFixed{};
        Put32(kFixed, 0, QuestRecord::kFixedSize);
        Put16(kFixed, 4, kSpec.usQuestId);
        Put16(kFixed, 6, kSpec.usNameText);
        Put16(kFixed, 8, kSpec.usDescriptionText);
        // A maximum level of 0 means no level range: flag byte 16 stays 0 and the minimum is
        // dropped too, even when it is set.
        if (kSpec.ucMaxLevel != 0)
        {
            Put8(kFixed, 16, 1);
            Put8(kFixed, 17, kSpec.ucMinLevel);
            Put8(kFixed, 18, kSpec.ucMaxLevel);
        }
        if (kSpec.usEndNpc != 0xFFFF)
        {
            Put8(kFixed, 19, 1);
            Put16(kFixed, 20, kSpec.usEndNpc);
        }
        // Each objective takes 6 bytes from offset 74. The second one (i = 1) has its flag at 80,
        // its monster id at 82, its kind at 84 and its count at 85.
        for (size_t i = 0; i < kSpec.kObjectives.size() && i < 5; ++i)
        {
            Put8(kFixed, 74 + 6 * i, 1);
            Put16(kFixed, 76 + 6 * i, kSpec.kObjectives[i].usMobId);
            Put8(kFixed, 78 + 6 * i, kSpec.kObjectives[i].ucKind);
            Put8(kFixed, 79 + 6 * i, kSpec.kObjectives[i].ucCount);
        }
        // Each reward takes 12 bytes from offset 448; the third (i = 2) has its group at 472, its
        // kind at 473 and its value at 476. The tenth ends below 592, so the limit of ten also
        // keeps the writes inside the record.
        for (size_t i = 0; i < kSpec.kRewards.size() && i < 10; ++i)
        {
            Put8(kFixed, 448 + 12 * i, kSpec.kRewards[i].ucGroup);
            Put8(kFixed, 449 + 12 * i, kSpec.kRewards[i].ucKind);
            Put32(kFixed, 452 + 12 * i, kSpec.kRewards[i].uiValue);
        }
        kOut.Bytes(kFixed.data(), kFixed.size());
    }
    return kOut.Release();
}

bool WriteSampleQuests(const std::string& kFolder)
{
    DataTableWriter kDialog(0);
    const struct
    {
        uint16_t usId;
        const char* pcText;
    } akTexts[] = {
        {1, "Moss at the Gate"},
        {2, "Hunt three mosslings near the gate and return to the Old Sage."},
        {3, "A Word with the Sage"},
        {4, "Speak with the Old Sage."},
        {kSampleNpcDialogText, kNpcScript},
        {kSampleQuestOfferDialog, kOfferPage},
        {kSampleQuestHandInDialog, kHandInPage},
        {kSampleWelcomeDialog, kWelcomePage},
    };
    // The first row the table refuses ends the whole job, before either file is written.
    for (const auto& k : akTexts)
        if (!kDialog.AddRow(TableRowBuilder().PutU16(k.usId).PutTerminatedText(k.pcText)))
            return false;
    if (!kDialog.WriteFile((kFolder + "/QuestDialog.qzt").c_str()))
        return false;

    QuestRecordSpec kHunt;
    kHunt.usQuestId = 1;
    kHunt.usNameText = 1;
    kHunt.usDescriptionText = 2;
    kHunt.ucMinLevel = 1;
    kHunt.ucMaxLevel = 99;
    kHunt.usEndNpc = sample_char::kNpcMob;
    kHunt.kObjectives = {{sample_char::kMonster, 1, 3}};
    // Experience and money for everyone, and one of two items of the player's choice (a tonic or a
    // staff of the sample item tables).
    // An item entry holds the item id in its low half and the count in its high half.
    kHunt.kRewards = {{1, 0, 300}, {1, 1, kSampleHuntMoney}, {2, 2, 1003 | 1u << 16}, {2, 2, 1001 | 1u << 16}};
    // The level range and end NPC keep their defaults, so flag bytes 16 and 19 stay 0. The
    // objective has kind 0 and count 0, which leaves its flag byte 74 and the NPC id as the only
    // sign of it.
    QuestRecordSpec kTalk;
    kTalk.usQuestId = 2;
    kTalk.usNameText = 3;
    kTalk.usDescriptionText = 4;
    kTalk.kObjectives = {{sample_char::kNpcMob, 0, 0}};
    const std::vector<uint8_t> kImage = BuildQuestDataImage({kHunt, kTalk});
    const std::string kPath = kFolder + "/QuestData.qzt";
    // The dialog file is already written here, so a false from this call leaves it in the folder
    // without its quest data.
    return os::WriteWholeFile(kPath.c_str(), kImage.data(), kImage.size());
}
