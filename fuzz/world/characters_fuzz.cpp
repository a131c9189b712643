// Character loading: the sample character set with one of its files replaced by the input (the
// input's first byte picks the file, the rest is its content); then the cache's preloads, a
// body, a monster and a dressed figure. Properties beyond "no crash": every engine object the
// loads made is gone once the figure and the cache are released, and the cache holds nothing
// after its release.
#include "client/characters/SampleCharacters.h"
#include "client/characters/character/Char.h"
#include "client/characters/model/CharModel.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/File.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
// The files an input may replace, relative to the sample root.
const char* const kapcFiles[] = {
    "ResChar\\Fighter-m\\Fighter-m.kfm", "ResChar\\Fighter-m\\Fighter-m.nif", "ResChar\\Fighter-m\\set001.nif",
    "ResChar\\Fighter-m\\set255.nif",    "ResChar\\Fighter-m\\Walk.kf",       "ResChar\\Fighter-m\\Motion.kf",
    "ResChar\\Fighter-m\\Hair01.nif",    "ResItem\\Sword01.nif",              "ResChar\\Mossling\\Mossling.kfm",
    "ResSystem\\ItemInfo.qzt",           "ResSystem\\ItemViewInfo.qzt",       "ResSystem\\HairInfo.qzt",
    "ResSystem\\MobViewInfo.qzt",        "ResSystem\\MobInfo.qzt",            "ResSystem\\ClassName.qzt",
    "ResSystem\\UpEffect.qzt",           "ResSystem\\FaceInfo.qzt",
};
// 17 entries at present. The input's first byte is reduced modulo this count, so adding, removing
// or reordering files changes which file an existing input replaces.
constexpr size_t kFileCount = sizeof(kapcFiles) / sizeof(kapcFiles[0]);

// kOriginals runs parallel to kapcFiles, so one index serves both. kRoot is joined to relative
// paths without a separator, so it has to end with one.
struct Sample
{
    std::string kRoot;
    std::vector<std::vector<uint8_t>> kOriginals;
};

// The static local runs its initializer on the first call only, so the engine starts once and the
// sample set is written once; later inputs reuse both.
const Sample& GetSample()
{
    static const Sample s_kSample = [] {
        Sample kSample;
        SetEngineStartupHooks(&RegisterMainLoaders, &UnregisterMainLoaders);
        EngineStartup();
        RegisterAnimationLoaders();
        ImageConverterBase::SetCurrent(new ImageConverter());
        kSample.kRoot = os::CreateTempDirectory("charfuzz");
        FUZZ_CHECK(!kSample.kRoot.empty());
        FUZZ_CHECK(WriteSampleCharacters(kSample.kRoot + "ResSystem\\", kSample.kRoot));
        for (const char* pcFile : kapcFiles)
        {
            // Each file is read with a limit of 16 MiB (1 << 24 bytes), before an input has
            // replaced anything, so these bytes can restore the set after each run.
            auto kBytes = os::ReadWholeFile((kSample.kRoot + pcFile).c_str(), 1u << 24);
            FUZZ_CHECK(kBytes.has_value());
            kSample.kOriginals.push_back(*kBytes);
        }
        SetCharResourceRoot(kSample.kRoot.c_str());
        NiKfmFile::SetResourceRoot(kSample.kRoot.c_str());
        return kSample;
    }();
    return s_kSample;
}

// Runs for every input, because the replaced file may be one of these tables and the rows of the
// previous input must not carry over.
void LoadTables(const std::string& kData)
{
    DataFileChecksums::GetInstance().Reset();
    // A table the input broke is refused: the lookups then find no rows.
    ClassNameTable::Load((kData + ClassNameTable::kFileName).c_str());
    ItemInfoTable::Load((kData + ItemInfoTable::kFileName).c_str());
    ItemViewInfoTable::Load((kData + ItemViewInfoTable::kFileName).c_str());
    HairInfoTable::Load((kData + HairInfoTable::kFileName).c_str());
    HairColorInfoTable::Load((kData + HairColorInfoTable::kFileName).c_str());
    FaceInfoTable::Load((kData + FaceInfoTable::kFileName).c_str());
    UpEffectTable::Load((kData + UpEffectTable::kFileName).c_str());
    MobInfoTable::Load((kData + MobInfoTable::kFileName).c_str());
    MobViewInfoTable::Load((kData + MobViewInfoTable::kFileName).c_str());
}

// Results are ignored, since any step may fail on a broken file. The figure and the body reference
// are locals of the loop, so they are gone before the caller releases the cache.
void Exercise()
{
    CharResourceCache& kCache = CharResourceCache::Get();
    kCache.PreloadBaseModels();
    kCache.PreloadGameResources();
    kCache.GetMobAnimation(sample_char::kMonster);
    kCache.GetExtraSequence(1, 1, sample_char::kWalkSequence);
    for (uint8_t ucGender : {uint8_t(1), uint8_t(0)})
    {
        Char kChar;
        // Bits 0 and 2 are set and the gender goes into bit 7: gender 1 gives 0x85, gender 0 gives
        // 0x05.
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (ucGender << 7)), 0, 0, 0};
        kChar.GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody = kCache.GetBodyAnimation(1, ucGender, CharResourceCache::BODY_GAME);
        kChar.SetBody(spBody.get());
        CharModel& kModel = kChar.GetModel();
        kModel.ApplyFace();
        kModel.SetHair(0);
        for (uint16_t usItem : {sample_char::kSwordItem, sample_char::kVestItem, sample_char::kRobeItem,
                                sample_char::kHelmItem, sample_char::kPartyHatItem, sample_char::kShieldItem})
            kModel.EquipById(usItem, 3);
        kModel.GetWeaponGroupCode();
        for (uint32_t uiKind : {8u, 27u, 1u, 12u, 7u})
            kModel.RemoveEquipment(uiKind);
        kChar.AdvanceBody(0.5f);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    // Called before the size test, so even an empty input sets up the engine and the samples.
    const Sample& kSample = GetSample();
    if (uiSize < 1)
        return 0;
    // A first byte of 20 gives 20 % 17 = 3, which picks set255.nif.
    const size_t uiFile = pucData[0] % kFileCount;
    const std::string kPath = kSample.kRoot + kapcFiles[uiFile];
    // An input of one byte writes an empty file.
    FUZZ_CHECK(os::WriteWholeFile(kPath.c_str(), pucData + 1, uiSize - 1));
    LoadTables(kSample.kRoot + "ResSystem\\");

    // Counted after the engine start and the table loads, so objects those keep alive appear in
    // both counts and only what Exercise leaves behind makes a difference.
    const uint32_t uiLiveBefore = NiRefObject::GetLiveObjectCount();
    Exercise();
    CharResourceCache::Get().ReleaseAll();
    FUZZ_CHECK(CharResourceCache::Get().GetBodyAnimationCount() == 0 && CharResourceCache::Get().GetSetCount() == 0);
    // Equality catches a count that fell as well as one that grew.
    FUZZ_CHECK(NiRefObject::GetLiveObjectCount() == uiLiveBefore);

    const std::vector<uint8_t>& kOriginal = kSample.kOriginals[uiFile];
    // Puts the sample set back, so the next input again differs from it in one file only.
    FUZZ_CHECK(os::WriteWholeFile(kPath.c_str(), kOriginal.data(), kOriginal.size()));
    return 0;
}
