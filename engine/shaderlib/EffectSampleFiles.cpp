/*
 * Holds the text of two small effects and writes them, or a scene that refers to one of them by
 * name, into a folder. Both writers start with PrepareFolder, which returns either the root path
 * with its slash or an empty string, and on an empty string they return false before writing
 * anything. The model carries no effect text, just a shader name, so that name has to stay equal
 * to the shadername annotation in the tint text.
 */
#include "engine/shaderlib/EffectSampleFiles.h"

#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/object/NiRefPtr.h"
#include "engine/core/renderer/NiShader.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/NiObjectStream.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

namespace
{
// Strength blends from the vertex colour at 0 to TintColor at 1, so the defaults replace the
// vertex colour completely. At 0.5 a white vertex would come out as (1.0, 0.75, 0.625, 1.0). Both
// techniques share the same two functions and differ in the compile target and the ZEnable state.
constexpr const char* kTintText = R"(// Tints the geometry's base colour. Two implementations of the shader "SampleTint": the first
// needs shader model 3.0, the second runs on model 2.0 devices.
float4x4 WorldViewProj : WorldViewProjection;
float4 TintColor : ATTRIBUTE < string UIWidget = "Color"; string desc = "tint colour"; > = {1.0, 0.5, 0.25, 1.0};
float Strength < float UIMin = 0.0; float UIMax = 1.0; > = 1.0;

struct TintVertex
{
    float4 Position : POSITION;
    float4 Color : COLOR0;
};

TintVertex TintVS(float4 kPosition : POSITION, float4 kColor : COLOR0)
{
    TintVertex kOut;
    kOut.Position = mul(kPosition, WorldViewProj);
    kOut.Color = kColor;
    return kOut;
}

float4 TintPS(float4 kColor : COLOR0) : COLOR
{
    return lerp(kColor, TintColor, Strength);
}

technique TintModel3 < string shadername = "SampleTint"; int implementation = 0; string desc = "model 3.0"; >
{
    pass P0
    {
        VertexShader = compile vs_3_0 TintVS();
        PixelShader = compile ps_3_0 TintPS();
    }
}

technique TintModel2 < string shadername = "SampleTint"; int implementation = 1; string desc = "model 2.0"; >
{
    pass P0
    {
        VertexShader = compile vs_2_0 TintVS();
        PixelShader = compile ps_2_0 TintPS();
        ZEnable = true;
    }
}
)";

// The factor 0.5 + 0.5 * sin(Time) stays between 0 and 1 and scales alpha along with the colour:
// at Time 0 the default gives (0, 0, 0.5, 0.5). The technique has no shadername annotation, unlike
// those of the tint effect.
constexpr const char* kWaveText = R"(// Pulses the geometry's colour with the shader time.
float4x4 WorldViewProj : WorldViewProjection;
float Time : time;
float4 WaveColor : ATTRIBUTE = {0.0, 0.0, 1.0, 1.0};

struct WaveVertex
{
    float4 Position : POSITION;
};

WaveVertex WaveVS(float4 kPosition : POSITION)
{
    WaveVertex kOut;
    kOut.Position = mul(kPosition, WorldViewProj);
    return kOut;
}

float4 WavePS() : COLOR
{
    return WaveColor * (0.5 + 0.5 * sin(Time));
}

technique SampleWave
{
    pass P0
    {
        VertexShader = compile vs_2_0 WaveVS();
        PixelShader = compile ps_2_0 WavePS();
    }
}
)";
} // namespace

namespace EffectSampleFiles
{
std::vector<std::pair<std::string, std::string>> Texts()
{
    // Write takes the first string as the file name and the second as the contents, so a new
    // sample needs just another pair here.
    return {{"SampleTint.fx", kTintText}, {"SampleWave.fx", kWaveText}};
}

namespace
{
// The folder with a trailing separator, created; empty when it cannot be made.
std::string PrepareFolder(const std::string& kFolder)
{
    std::string kRoot = kFolder;
    // "data/fx" becomes "data/fx/", while "data/fx/" stays as it is, so callers can append a file
    // name directly.
    if (!kRoot.empty() && kRoot.back() != '/')
        kRoot += '/';
    if (!os::CreateDirectories(kRoot.c_str()))
        return {};
    return kRoot;
}
} // namespace

bool Write(const std::string& kFolder)
{
    const std::string kRoot = PrepareFolder(kFolder);
    if (kRoot.empty())
        return false;
    // Stops at the first failure; files written before it stay in the folder.
    for (const auto& kText : Texts())
    {
        const std::string kPath = kRoot + kText.first;
        if (!os::WriteWholeFile(kPath.c_str(), kText.second.data(), kText.second.size()))
            return false;
    }
    return true;
}

bool WriteTintModel(const std::string& kFolder)
{
    const std::string kRoot = PrepareFolder(kFolder);
    if (kRoot.empty())
        return false;
    // Vertices run top left, top right, bottom left, bottom right. The triangles 0-2-1 and 2-3-1
    // share the edge between 1 and 2 and both wind counter-clockwise seen from +z, so they must be
    // changed together to keep one facing.
    NiRefPtr<NiTriShape> spQuad(new NiTriShape(
        4, new NiPoint3[4]{NiPoint3(-1, 1, 0), NiPoint3(1, 1, 0), NiPoint3(-1, -1, 0), NiPoint3(1, -1, 0)}, nullptr,
        nullptr, nullptr, 0, 0, 2, new uint16_t[6]{0, 2, 1, 2, 3, 1}));
    spQuad->SetName("TintQuad");
    // The declaration a geometry carries in a file: the shader's name and implementation.
    NiRefPtr<NiShader> spDeclaration(new NiShader());
    spDeclaration->SetName("SampleTint");
    // All bits set stands for any implementation, which leaves the choice between the two tint
    // techniques open.
    spDeclaration->SetImplementation(0xFFFFFFFFu);
    spQuad->SetShader(spDeclaration.get());
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName("SampleTintModel");
    spRoot->AttachChild(spQuad.get());
    NiObjectStream kStream;
    // Only the root is inserted; the quad and its declaration hang from it, so both have to be
    // attached before the save.
    kStream.InsertTopLevelObject(spRoot.get());
    return kStream.SaveFile((kRoot + kTintModelFile).c_str());
}
} // namespace EffectSampleFiles
