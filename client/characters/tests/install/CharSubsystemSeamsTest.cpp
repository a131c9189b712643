// The operations the characters' installation gives the lower layers, through the program's own
// InstallCharacterSubsystem.
#include "client/app/application/AppCharacterOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/CharRequests.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/text/WordFilter.h"
#include "client/characters/tests/CharTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace char_subsystem_seams
{
struct EmoteSent
{
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kBody;
    bool operator==(const EmoteSent&) const = default;
};

TEST(CharSubsystemSeamsTest, EmoteWordsInTheChatSendTheActionRequestUnlessTheOwnCharacterSitsOrKeepsAStore)
{
    EngineStartupScope kEngine;
    CharMgr::Get().Reset();
    TableTestFolder kFolder;
    SetSystemDataFolder(kFolder.Path("").c_str());
    ResetWordFilters();
    DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
    kActions.AddRow(TableRowBuilder().PutU8(23).PutTerminatedText("Bow"));
    ASSERT_TRUE(kActions.WriteFile(kFolder.Path("ActionViewInfo.qzt").c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(kFolder.Path("ActionViewInfo.qzt").c_str()));
    DataTableWriter kEmotions(44);
    kEmotions.AddRow(TableRowBuilder().PutText("BOW", 32).PutTerminatedText("Bow"));
    ASSERT_TRUE(kEmotions.WriteFile(kFolder.Path("EmotionFilter.qzt").c_str()));
    std::vector<EmoteSent> kSent;
    SetCharRequestSender([&](bool, int iDepartment, int iCommand, const std::vector<uint8_t>& kBody) {
        kSent.push_back({iDepartment, iCommand, kBody});
    });

    InstallCharacterSubsystem();
    ASSERT_TRUE(GetAppCharacterOwner().CreateMainChar());
    ASSERT_NE(g_PKMAINCHAR, nullptr);
    ApplyEmotionFilter("a bow to you");
    EXPECT_EQ(kSent, (std::vector<EmoteSent>{{8, 32, {23}}}));
    // Seated (4) or keeping a store (5): no emote.
    for (const uint8_t ucMode : {uint8_t(4), uint8_t(5)})
    {
        g_PKMAINCHAR->SetActMode(ucMode);
        ApplyEmotionFilter("bow");
        EXPECT_EQ(kSent.size(), 1u) << int(ucMode);
    }
    g_PKMAINCHAR->SetActMode(1);
    ApplyEmotionFilter("bow");
    EXPECT_EQ(kSent.size(), 2u);

    SetCharRequestSender({});
    SetWordFilterHooks({});
    ResetWordFilters();
    ActionViewInfoTable::Release();
    SetSystemDataFolder("");
    GetAppCharacterOwner().ReleaseCharacters();
    SetAppCharacterOwner(nullptr);
}
}  // namespace char_subsystem_seams
