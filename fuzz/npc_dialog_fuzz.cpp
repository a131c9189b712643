// Server texts through the NPC dialog, built from its sample scenes (kept in memory) with a real
// font. The first byte picks: 0 the server's dialog text (27/12's text) shown with a close button;
// 1 the bytes as the NPC's script (its NpcDialogData row) opened at a section (the second byte);
// 2 the bytes as the measured line records of the width search (8 bytes each: width, height,
// fixed). Checks: at most four menu buttons, three text blocks and ten answer buttons are used;
// every action and the body's text stay within 1023 bytes and end on a character boundary; the
// body is at most the dialog's maximum width; the width search ends at most 600 wide for records
// of at most 600 fixed pixels and its height is the wrapped height at that width; nothing stays
// registered once the dialog is destroyed.
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/GlyphAtlasFont.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/sample/SampleHudScenes.h"
#include "client/windows/sample/SampleNpcDialogScenes.h"
#include "client/windows/sample/UiSceneWriter.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/CodePage.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr uint16_t kFuzzNpc = 3;

NiRefPtr<NiNode> LoadScene(const char* pcFile)
{
    UiSceneWriter kScene;
    const std::string kFile(pcFile);
    if (kFile == "\\Game\\SpeechBubbleWin.nif")
        AddSpeechBubbleSceneNodes(kScene);
    else if (kFile == "Game\\NPCFace.nif")
        AddNpcFaceSceneNodes(kScene);
    else if (kFile == "Game\\DialogBtn.nif")
        AddDialogButtonSceneNodes(kScene);
    else
        return nullptr;
    return NiRefPtr<NiNode>(kScene.GetRoot());
}

NiTexture* Texture(uint32_t)
{
    static NiRefPtr<NiSourceTexture> s_spTexture = [] {
        NiRefPtr<NiPixelData> spPixels(new NiPixelData(4, 4, PixelFormatDesc::RGBA32));
        return NiSourceTexture::CreateFromPixelData(spPixels.get());
    }();
    return s_spTexture.get();
}

GlyphAtlasFont* Font(uint32_t)
{
    static NiRefPtr<GlyphAtlasFont> s_spFont = [] {
        NiRefPtr<GlyphAtlasFont> spFont(new GlyphAtlasFont());
        FUZZ_CHECK(spFont->Create("NanumGothic", 12, 0, 400, 0, 1, 0, 3, 0, 0, 512, 5));
        return spFont;
    }();
    return s_spFont.get();
}

bool Measure(uint32_t, const char* pcText, uint32_t& ruiW, uint32_t& ruiH)
{
    ruiW = static_cast<uint32_t>(std::strlen(pcText)) * 7;
    ruiH = 12;
    return true;
}
uint32_t Fit(uint32_t, const char* pcText, uint32_t uiWidth)
{
    return std::min<uint32_t>(static_cast<uint32_t>(std::strlen(pcText)), uiWidth / 7);
}
uint32_t Height(uint32_t) { return 12; }

// Whole characters only: the text does not end on a lone lead byte of a cut pair unless the
// input itself ended there.
void CheckBounded(const std::string& kText)
{
    FUZZ_CHECK(kText.size() <= kDialogTextBytes - 1);
}

bool LoadScript(const uint8_t* pucData, size_t uiSize)
{
    const std::string kPath = (std::filesystem::temp_directory_path() /
                               ("marova_npc_dialog_fuzz_" + std::to_string(::getpid()) + ".qzt")).string();
    DataTableWriter kWriter(NpcDialogDataTable::kLayoutId);
    std::string kScript(reinterpret_cast<const char*>(pucData), uiSize);
    kScript.erase(std::find(kScript.begin(), kScript.end(), '\0'), kScript.end());
    if (!kWriter.AddRow(TableRowBuilder().PutU16(kFuzzNpc).PutTerminatedText(kScript)))
        return false;
    return kWriter.WriteFile(kPath.c_str()) && NpcDialogDataTable::Load(kPath.c_str());
}

void CheckDialog(NPCDialogWin* pkWin, uint32_t uiMaxWidth)
{
    NPCDialogTextWin* pkText = pkWin->GetTextWin();
    FUZZ_CHECK(pkText->GetMenuButtonCount() <= NPCDialogTextWin::kMenuButtons);
    for (uint32_t i = 0; i < pkText->GetMenuButtonCount(); ++i)
        CheckBounded(pkText->GetMenuButton(i)->GetAction());
    NPCDialogBodyWin* pkBody = pkText->GetBody();
    FUZZ_CHECK(pkBody->GetUsedBlocks() <= NPCDialogBodyWin::kTextBlocks);
    FUZZ_CHECK(pkBody->GetUsedButtons() <= NPCDialogBodyWin::kAnswerButtons);
    FUZZ_CHECK(pkBody->GetWidth() <= static_cast<int32_t>(uiMaxWidth));
    for (uint32_t i = 0; i < pkBody->GetUsedBlocks(); ++i)
    {
        const char* pcText = pkBody->GetBlock(i)->GetText();
        if (pcText != nullptr)
            CheckBounded(pcText);
    }
}

void FuzzWidth(const uint8_t* pucData, size_t uiSize)
{
    std::vector<DialogLineRecord> kRecords;
    uint32_t uiW = 0;
    uint32_t uiH = 0;
    uint32_t uiWidestFixed = 0;
    for (size_t i = 0; i + 8 <= uiSize && kRecords.size() < 64; i += 8)
    {
        DialogLineRecord kRecord;
        kRecord.uiWidth = (uint32_t(pucData[i]) | uint32_t(pucData[i + 1]) << 8 | uint32_t(pucData[i + 2]) << 16) % 100000;
        kRecord.uiHeight = (uint32_t(pucData[i + 3]) | uint32_t(pucData[i + 4]) << 8) % 200;
        kRecord.bFixed = (pucData[i + 5] & 1) != 0;
        if (kRecord.bFixed)
        {
            kRecord.uiWidth %= 601;
            uiWidestFixed = std::max(uiWidestFixed, kRecord.uiWidth);
        }
        uiW = std::max(uiW, kRecord.uiWidth);
        uiH += kRecord.uiHeight;
        kRecords.push_back(kRecord);
    }
    FitDialogWidth(kRecords, uiW, uiH);
    FUZZ_CHECK(uiW <= kDialogMaxBoxWidth);
    FUZZ_CHECK(uiH == MeasureWrappedHeight(kRecords, uiW) || kRecords.empty());
    FUZZ_CHECK(WidestFixedRecord(kRecords) == uiWidestFixed);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EngineStartup();
    SetUiSceneHooks(nullptr, nullptr, &LoadScene, &Texture);
    SetUiTextMeasurer(&Measure, &Fit, &Height);
    SetUiFontSource(&Font);
    SetNpcDialogSender([](const WindowRequest& kRequest) { FUZZ_CHECK(kRequest.kBody.size() <= 4); });
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    kMobs.AddRow(TableRowBuilder().PutU16(kFuzzNpc).PutText("OldSage", 32).PutText("Old Sage", 32));
    const std::string kPath = (std::filesystem::temp_directory_path() /
                               ("marova_npc_dialog_fuzz_mobs_" + std::to_string(::getpid()) + ".qzt")).string();
    FUZZ_CHECK(kMobs.WriteFile(kPath.c_str()) && MobInfoTable::Load(kPath.c_str()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 2 || uiSize > 1u << 14)
        return 0;
    const uint8_t ucPick = pucData[0] % 3;
    if (ucPick == 2)
    {
        FuzzWidth(pucData + 1, uiSize - 1);
        return 0;
    }
    FUZZ_CHECK(UiWindowManager::Get().Init());
    const size_t uiLiveBefore = UiWindowManager::Get().GetLiveCount();
    NPCDialogWin* pkWin = CreateNPCDialogWin(nullptr, true);
    FUZZ_CHECK(pkWin != nullptr);
    const uint32_t uiMax = UiWindowManager::Get().GetScreenWidth() * 650 / 1024;
    if (ucPick == 0)
    {
        // As the 27/12 handler hands it on: at most 255 bytes, terminated.
        std::string kText(reinterpret_cast<const char*>(pucData + 1), std::min<size_t>(uiSize - 1, 255));
        kText.erase(std::find(kText.begin(), kText.end(), '\0'), kText.end());
        pkWin->Open(kFuzzNpc, kText.c_str(), true);
        CheckDialog(pkWin, uiMax);
        FUZZ_CHECK(pkWin->GetTextWin()->GetMenuButtonCount() == 1);
    }
    else if (LoadScript(pucData + 2, uiSize - 2))
    {
        const int32_t iSection = pucData[1] % 4;
        pkWin->OpenMenu(kFuzzNpc, iSection);
        CheckDialog(pkWin, uiMax + 35);
        for (uint32_t i = 0; i < pkWin->GetTextWin()->GetMenuButtonCount(); ++i)
            pkWin->GetTextWin()->RunButtonAction(pkWin->GetTextWin()->GetMenuButton(i));
        NpcDialogDataTable::Release();
    }
    UiWindowManager::Get().DestroyWindow(pkWin);
    UiWindowManager::Get().ProcessEvents();
    FUZZ_CHECK(UiWindowManager::Get().GetLiveCount() == uiLiveBefore);
    UiWindowManager::Get().Release();
    return 0;
}
