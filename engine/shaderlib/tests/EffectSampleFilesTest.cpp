// The sample effect files: each reads through the effect-file syntax with the techniques, passes
// and parameters the sample data relies on, and the writer puts them into the shader folder.
#include "engine/shaderlib/EffectSampleFiles.h"
#include "platform/gfx/shaders/EffectFileSyntax.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Checks the sample effect texts twice: parsed in memory, and written to disk and read back. The
// parsing tests go through ReadSample, which looks a text up by its exact name and hands its bytes
// to ParseEffectSyntax. The writer test compares each file with the same Texts() list. A missing
// or unparsable sample is recorded as a failure without stopping the test, so the callers assert
// sizes before they index into the result.
d3d9::EffectFileSyntax ReadSample(const std::string& kName)
{
    for (const auto& kText : EffectSampleFiles::Texts())
        if (kText.first == kName)
        {
            d3d9::EffectFileSyntax kSyntax;
            std::string kError;
            EXPECT_TRUE(d3d9::ParseEffectSyntax(kText.second.data(), kText.second.size(), kName.c_str(), kSyntax,
                                                kError))
                << kError;
            return kSyntax;
        }
    ADD_FAILURE() << "no sample " << kName;
    return {};
}

TEST(EffectSampleFilesTest, TintHasTwoImplementationsOfOneShaderOnDifferentModels)
{
    const d3d9::EffectFileSyntax kSyntax = ReadSample("SampleTint.fx");
    // An assertion, not an expectation: the loop indexes both techniques, and a failed ReadSample
    // can return none.
    ASSERT_EQ(kSyntax.kTechniques.size(), 2u);
    const char* const apcProfiles[] = {"vs_3_0", "vs_2_0"};
    for (size_t i = 0; i < 2; ++i)
    {
        const d3d9::EffectTechniqueSyntax& kTechnique = kSyntax.kTechniques[i];
        ASSERT_GE(kTechnique.kAnnotations.size(), 2u);
        EXPECT_EQ(kTechnique.kAnnotations[0].kName, "shadername");
        EXPECT_EQ(kTechnique.kAnnotations[0].kString, "SampleTint");
        // The second annotation is a number equal to the technique's position: 0 for the vs_3_0
        // technique, 1 for the vs_2_0 one.
        EXPECT_EQ(kTechnique.kAnnotations[1].kNumbers, std::vector<float>({static_cast<float>(i)}));
        ASSERT_EQ(kTechnique.kPasses.size(), 1u);
        EXPECT_EQ(kTechnique.kPasses[0].kVertexShader.kProfile, apcProfiles[i]);
        EXPECT_EQ(kTechnique.kPasses[0].kVertexShader.kFunction, "TintVS");
        EXPECT_EQ(kTechnique.kPasses[0].kPixelShader.kFunction, "TintPS");
    }
    ASSERT_EQ(kSyntax.kParameters.size(), 3u);
    EXPECT_EQ(kSyntax.kParameters[1].kName, "TintColor");
    EXPECT_EQ(kSyntax.kParameters[1].kValues, std::vector<float>({1.0f, 0.5f, 0.25f, 1.0f}));
}

TEST(EffectSampleFilesTest, WaveReadsTheTimeParameter)
{
    const d3d9::EffectFileSyntax kSyntax = ReadSample("SampleWave.fx");
    ASSERT_EQ(kSyntax.kTechniques.size(), 1u);
    EXPECT_EQ(kSyntax.kTechniques[0].kName, "SampleWave");
    bool bTime = false;
    // Goes through every parameter, so the place of the time parameter in the file does not
    // matter.
    for (const d3d9::EffectParameterSyntax& kParameter : kSyntax.kParameters)
        bTime = bTime || kParameter.kSemantic == "time";
    EXPECT_TRUE(bTime);
}

TEST(EffectSampleFilesTest, WriterPutsEveryFileIntoTheFolder)
{
    const std::filesystem::path kFolder =
        std::filesystem::temp_directory_path() / ("marova_fx_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(&kFolder) & 0xffff));
    // Clears what an aborted run may have left under the same name; Write then starts with no
    // folder there.
    std::filesystem::remove_all(kFolder);
    ASSERT_TRUE(EffectSampleFiles::Write(kFolder.string()));
    for (const auto& kText : EffectSampleFiles::Texts())
    {
        // Binary mode keeps line ends untranslated, so the comparison is byte for byte. A file
        // that cannot be opened reads as empty text.
        std::ifstream kFile(kFolder / kText.first, std::ios::binary);
        std::stringstream kRead;
        kRead << kFile.rdbuf();
        EXPECT_EQ(kRead.str(), kText.second) << kText.first;
    }
    std::filesystem::remove_all(kFolder);
}
} // namespace
