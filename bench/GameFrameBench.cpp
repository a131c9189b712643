// The game's frame at 1024x768 on the offscreen OpenGL device: the first sample map loaded into
// the world, the main character on it, 50 players and 50 monsters walking in view with their name
// plates, and the in-game window set (the heads-up windows) over them. The plates follow the
// game's rule: their atlas holds 11, the characters nearest the main character carry them and
// the others ask for one every frame. The program's own
// installers wire the parts as the program does; the sample data set is the one run.sh writes,
// written next to this program by its build (tools/sampledata).
//
// One frame is the in-game state's update (GameFrameWork::Update: windows, steps, characters,
// world, overhead texts), the world's culling, the world's drawing (sky, ground, objects and
// characters; the screen effects' frame and the hit numbers), the interface's drawing (name
// plates and the windows) and the present. The software rasteriser draws the pixels when the
// commands are flushed, so the device's scene is ended and begun again after the world's drawing
// and after the effects: the rasteriser's work for each lands in its part. It draws on the calling
// thread (LP_NUM_THREADS=0, set here): run the program on one core (taskset -c N).
//
// The in-run baseline is the empty frame on the same device: clear and present only, timed in
// the same iterations. Times are the thread's processor time. The summary prints the median
// frame, each part's share, the baseline and the resident memory. The program refuses to measure
// a world whose characters are not skinned, textured figures or whose ground has no texture.
// With MAROVA_BENCH_SCREENSHOT set in the environment it saves the last frame as a screenshot;
// MAROVA_BENCH_HIDE names world parts left out of a run (see HideNamedParts), to weigh them;
// MAROVA_BENCH_LAYERED_GROUND draws the ground as its layers' blended pieces instead of the baked
// blocks (see DrawGroundInLayers), to compare. After the measured frames the counters are taken
// in frames of their own (see PrintFrameCounters).
#include "bench/BenchSummary.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/Screenshot.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/data/catalogue/DataFolder.h"
#include "client/data/catalogue/GameDataLoader.h"
#include "client/data/catalogue/ItemNameMap.h"
#include "client/states/AccountFrameWork.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/window/UiToolkit.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/map/MapWindowHooks.h"
#include "client/world/map/WorldMap.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/world/zone/PgTerrain.h"
#include "engine/animation/sequences/NiAnimationLibrary.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/system/NiCoreLibrary.h"
#include "engine/core/system/NiSystem.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/render/images/ImageConverter.h"
#include "engine/render/renderer/NiDX9Renderer.h"
#include "platform/gfx/d3d/D3DDeviceStateBase.h"
#include "platform/gfx/d3d/Direct3DModule.h"
#include "platform/gfx/gl/GLCallTime.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <time.h>
#include <sys/resource.h>

namespace
{
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int kPlayers = 50;
constexpr int kMonsters = 50;
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr const char* kMapName = "Hollowmere";

// The calling thread's processor time: on a shared machine, time the scheduler gives other
// programs does not count. The rasteriser runs on this thread (LP_NUM_THREADS=0).
struct Clock
{
    using time_point = double;
    static double now()
    {
        timespec kNow{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &kNow);
        return double(kNow.tv_sec) + 1e-9 * double(kNow.tv_nsec);
    }
};

double Seconds(double t0, double t1) { return t1 - t0; }

// The parts of a frame, in seconds.
enum Part
{
    kUpdate,
    kCull,
    kWorldDraw,
    kUiDraw,
    kPresent,
    kPartCount
};
const char* const kPartNames[kPartCount] = {"update", "cull", "world draw", "UI draw", "present"};

// A resident-memory figure of /proc/self/status ("VmRSS", "VmHWM") in megabytes; 0 when unknown.
double StatusMegabytes(const char* pcField)
{
    os::File kFile = os::File::OpenHostPath("/proc/self/status", os::FileMode::Read);
    if (!kFile)
        return 0.0;
    char acText[4096] = {};
    const size_t uiRead = kFile.Read(acText, sizeof(acText) - 1);
    acText[uiRead] = 0;
    const std::string kKey = std::string("\n") + pcField + ":";
    const char* pcAt = std::strstr(acText, kKey.c_str());
    return pcAt != nullptr ? std::atof(pcAt + kKey.size()) / 1024.0 : 0.0;
}

void PutU16(std::vector<uint8_t>& rkOut, size_t uiAt, uint16_t us)
{
    rkOut[uiAt] = uint8_t(us);
    rkOut[uiAt + 1] = uint8_t(us >> 8);
}

void PutU32(std::vector<uint8_t>& rkOut, size_t uiAt, uint32_t ui)
{
    for (int i = 0; i < 4; ++i)
        rkOut[uiAt + i] = uint8_t(ui >> (8 * i));
}

// A player's spawn record: a named sample figure of class 1 at (x, y).
std::vector<uint8_t> PlayerRecord(uint16_t usHandle, const char* pcName, uint32_t uiX, uint32_t uiY)
{
    std::vector<uint8_t> kPlayer(144, 0);
    PutU16(kPlayer, 0, usHandle);
    std::memcpy(kPlayer.data() + 2, pcName, std::min<size_t>(std::strlen(pcName), 16));
    PutU32(kPlayer, 18, uiX);
    PutU32(kPlayer, 22, uiY);
    kPlayer[27] = 1;
    kPlayer[28] = 1;
    kPlayer[29] = uint8_t(1 << 2 | 1 << 7);
    std::memset(kPlayer.data() + 33, 0xFF, 40);
    PutU16(kPlayer, 78, 0xFFFF);
    kPlayer[80] = 0xFF;
    return kPlayer;
}

// The zone's monster list with one sample monster at (x, y).
std::vector<uint8_t> MonsterList(uint16_t usHandle, uint32_t uiX, uint32_t uiY)
{
    std::vector<uint8_t> kBody(1 + 64, 0);
    kBody[0] = 1;
    PutU16(kBody, 1, usHandle);
    PutU16(kBody, 4, sample_char::kMonster);
    PutU32(kBody, 6, uiX);
    PutU32(kBody, 10, uiY);
    kBody[15] = 2; // no extra block
    return kBody;
}

// What a scene holds: its drawn parts, those skinned to bones, and the textures on them (a
// texturing property with a base texture on a part or above it).
struct SceneCensus
{
    size_t uiParts = 0;
    size_t uiSkinned = 0;
    size_t uiTextured = 0;
};

void CountScene(const NiAVObject* pkObject, bool bTextured, SceneCensus& rkCensus)
{
    if (pkObject == nullptr)
        return;
    const auto* pkTexturing = static_cast<const NiTexturingProperty*>(pkObject->GetProperty(NiProperty::TEXTURING));
    bTextured = bTextured || (pkTexturing != nullptr && pkTexturing->GetBaseTexture() != nullptr);
    if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
    {
        ++rkCensus.uiParts;
        rkCensus.uiSkinned += static_cast<const NiGeometry*>(pkObject)->GetSkinInstance() != nullptr ? 1 : 0;
        rkCensus.uiTextured += bTextured ? 1 : 0;
    }
    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
    {
        const auto* pkNode = static_cast<const NiNode*>(pkObject);
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            CountScene(pkNode->GetAt(i), bTextured, rkCensus);
    }
}

class GameFrame
{
public:
    GameFrame()
    {
        // The rasteriser on the calling thread: the frame runs on one core.
        setenv("LP_NUM_THREADS", "0", 0);
        m_bReady = Build();
    }

    bool IsReady() const { return m_bReady; }
    const std::string& GetError() const { return m_kError; }
    size_t GetCharacterCount() const { return m_uiCharacters; }
    size_t GetShownPlates() const
    {
        size_t uiCount = 0;
        for (const Char* pkChar : CharMgr::Get().GetChars())
        {
            const NamePlate* pkPlate = OverheadText::Get().FindNamePlate(pkChar->GetHandle());
            uiCount += pkPlate != nullptr && pkPlate->IsShown() ? 1 : 0;
        }
        return uiCount;
    }
    size_t GetOpenWindows() const { return m_uiWindows; }
    // The last presented frame into the game's next free screenshot file (its name in rkName).
    bool SaveScreenshot(std::string& rkName)
    {
        char acName[64] = {};
        if (!TakeScreenshot(m_spRenderer.get(), nullptr, acName, sizeof(acName)))
            return false;
        rkName = acName;
        return true;
    }
    // The last presented frame's pixels, unchanged by compression, as a binary portable pixmap
    // (P6, red, green, blue a pixel, rows top first) for bench/compare_frames.py.
    bool SaveFramePixels(const char* pcPath)
    {
        d3d9::IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice();
        d3d9::D3DRef<d3d9::IDirect3DSurface9> kSurface;
        if (pkDevice == nullptr ||
            d3d9::Failed(pkDevice->CreateOffscreenPlainSurface(kWidth, kHeight, d3d9::D3DFMT_A8R8G8B8,
                                                               d3d9::D3DPOOL_SCRATCH, kSurface.Out(), nullptr)) ||
            d3d9::Failed(pkDevice->GetFrontBufferData(0, kSurface.Get())))
            return false;
        const std::unique_ptr<Rgb24Image> spImage = CopySurfaceToRgb24(kSurface.Get(), nullptr, pkDevice);
        if (!spImage)
            return false;
        char acHeader[48];
        const int iHeader = std::snprintf(acHeader, sizeof(acHeader), "P6\n%u %u\n255\n", spImage->uiWidth, spImage->uiHeight);
        if (iHeader <= 0 || size_t(iHeader) >= sizeof(acHeader))
            return false;
        std::vector<uint8_t> kBytes(acHeader, acHeader + iHeader);
        kBytes.reserve(kBytes.size() + size_t(spImage->uiWidth) * spImage->uiHeight * 3);
        for (uint32_t y = 0; y < spImage->uiHeight; ++y)
        {
            const uint8_t* pucBgr = &spImage->kPixels[size_t(y) * spImage->uiPitch];
            for (uint32_t x = 0; x < spImage->uiWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    kBytes.push_back(pucBgr[size_t(x) * 3 + size_t(2 - c)]);
        }
        return os::WriteWholeFile(pcPath, kBytes.data(), kBytes.size());
    }
    size_t GetSkinnedFigures() const { return m_uiSkinnedFigures; }
    // The figures' weight: the character layer (every figure) culled or drawn, and the device's
    // counts (draws, texture changes, vertices blended on the processor) so far.
    void ShowFigures(bool bShown)
    {
        if (NiNode* pkLayer = WorldMap::Get().GetCharacterLayer())
            pkLayer->SetAppCulled(!bShown);
    }
    d3d9::D3DDeviceStateBase::DrawStatistics GetDrawStatistics() const
    {
        const auto* pkDevice = dynamic_cast<const d3d9::D3DDeviceStateBase*>(m_spRenderer->GetD3DDevice());
        return pkDevice ? pkDevice->GetDrawStatistics() : d3d9::D3DDeviceStateBase::DrawStatistics{};
    }
    const SceneCensus& GetTerrainCensus() const { return m_kTerrain; }
    size_t GetTerrainLayers() const { return m_uiTerrainLayers; }

    // One game frame; each part's time is added to radParts.
    void Frame(double (&radParts)[kPartCount])
    {
        m_fTime += kFrameTime;
        const auto t0 = Clock::now();
        KeepWalking();
        m_upGame->Update(m_fTime);
        const auto t1 = Clock::now();
        WorldMap::Get().Cull();
        const auto t2 = Clock::now();

        // The in-game state's drawing (GameFrameWork::Draw) with the world's culling taken out.
        m_spRenderer->BeginFrame();
        m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        BeginScreenEffectFrame();
        if (m_pkWorldCounts != nullptr)
            m_pkWorldCounts->Begin();
        WorldMap::Get().DrawCulled();
        FlushDrawing();
        if (m_pkWorldCounts != nullptr)
            m_pkWorldCounts->End();
        const auto t3 = Clock::now();
        RunGameStep(m_upGame.get(), GameStep::kDrawCharacters, 0.0f);
        const auto t4 = Clock::now();
        RunGameStep(m_upGame.get(), GameStep::kDrawEffects, 0.0f);
        EndScreenEffectFrame();
        FlushDrawing();
        const auto t5 = Clock::now();
        UiWindowManager::Get().Render(m_spRenderer.get());
        m_spRenderer->EndUsingRenderTargetGroup();
        m_spRenderer->EndFrame();
        const auto t6 = Clock::now();
        m_spRenderer->DisplayFrame();
        const auto t7 = Clock::now();

        radParts[kUpdate] += Seconds(t0, t1);
        radParts[kCull] += Seconds(t1, t2);
        radParts[kWorldDraw] += Seconds(t2, t3) + Seconds(t4, t5);
        radParts[kUiDraw] += Seconds(t3, t4) + Seconds(t5, t6);
        radParts[kPresent] += Seconds(t6, t7);
    }

    // The device's scene ended and begun again: the commands so far go to the rasteriser, which
    // (on the calling thread) draws them now, so their pixels count in the part that drew them
    // rather than in the frame's end.
    void FlushDrawing()
    {
        if (d3d9::IDirect3DDevice9* pkDevice = m_spRenderer->GetD3DDevice())
        {
            pkDevice->EndScene();
            pkDevice->BeginScene();
        }
    }

    // The counters' frames: counts of the world's pass (sky, ground, objects) go to pkCounts,
    // none when null.
    void CountWorldPass(d3d9::GLPipelineCounts* pkCounts) { m_pkWorldCounts = pkCounts; }

    // MAROVA_BENCH_LAYERED_GROUND set: the ground drawn as its layers' pieces, each blended over
    // the layers before it, instead of the blocks' baked ground parts (the drawing before the
    // bake, to compare in one build). Answers the number of blocks that were baked.
    size_t DrawGroundInLayers()
    {
        PgTerrain* pkTerrain = WorldMap::Get().GetTerrain();
        NiNode* pkRoot = pkTerrain != nullptr ? pkTerrain->GetRoot() : nullptr;
        if (pkRoot == nullptr)
            return 0;
        size_t uiBaked = 0;
        for (const TerrainBlock& kBlock : pkTerrain->GetBlocks())
            uiBaked += kBlock.spGroundPart ? 1 : 0;
        pkRoot->RemoveAllChildren();
        for (const TerrainBlock& kBlock : pkTerrain->GetBlocks())
            for (const auto& [iLayer, spPiece] : kBlock.kPieces)
                if (spPiece->spGeometry)
                    pkRoot->AttachChild(spPiece->spGeometry.get());
        // The pieces take the properties (material, vertex colours, fog) and the lights of the
        // whole world's tree.
        NiNode* pkTop = pkRoot;
        while (pkTop->GetParent() != nullptr)
            pkTop = pkTop->GetParent();
        pkTop->UpdateProperties();
        pkTop->UpdateEffects();
        pkRoot->Update(0.0f, false);
        return uiBaked;
    }

    // The blocks whose layers are baked into one texture and drawn once, opaque.
    size_t GetBakedGroundParts() const
    {
        const PgTerrain* pkTerrain = WorldMap::Get().GetTerrain();
        size_t uiBaked = 0;
        if (pkTerrain != nullptr && pkTerrain->GetRoot() != nullptr)
            for (const TerrainBlock& kBlock : pkTerrain->GetBlocks())
                uiBaked += kBlock.spGroundPart && kBlock.spGroundPart->GetParent() == pkTerrain->GetRoot() ? 1 : 0;
        return uiBaked;
    }

    // The baseline: the same device cleared and presented, nothing drawn.
    void EmptyFrame()
    {
        m_spRenderer->BeginFrame();
        m_spRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        m_spRenderer->EndUsingRenderTargetGroup();
        m_spRenderer->EndFrame();
        m_spRenderer->DisplayFrame();
    }

private:
    bool Fail(const std::string& kWhat)
    {
        m_kError = kWhat;
        return false;
    }

    bool Build()
    {
        // The program's start-up: its installers, the engine, the data set, the fonts.
        InstallUiToolkit();
        InstallFrontEndStates();
        InstallCharacterSubsystem();
        InstallWorldHooks();
        InstallMapWindowHooks();
        SetEngineStartupHooks(&RegisterMainLoaders, &UnregisterMainLoaders);
        EngineStartup();
        RegisterAnimationLoaders();
        ImageConverterBase::SetCurrent(new ImageConverter());

        const std::string kProgram = GetProgramDir();
        SetSystemDataFolder(GetResSystemPath());
        GameDataLoaderHooks kLoad;
        if (!LoadGameData(kLoad))
            return Fail("the sample data set in " + std::string(GetResSystemPath()) +
                        " did not load (the build writes it with tools/sampledata)");
        if (!InitFonts())
            return Fail("no interface font (font.ini)");
        GetGameOptions().iScreenWidth = kWidth;
        GetGameOptions().iScreenHeight = kHeight;

        d3d9::SetDirect3DCreateFunction(nullptr);
        m_spRenderer = NiDX9Renderer::Create(kWidth, kHeight, 0, nullptr, nullptr, 0, NiDX9Renderer::HAL_PURE_HWVP);
        if (!m_spRenderer)
            return Fail(std::string("no renderer: ") + NiDX9Renderer::GetLastErrorString());

        // The world: the first sample map, the camera at its start settings.
        WorldMap& rkWorld = WorldMap::Get();
        if (!rkWorld.Initialize(float(kWidth), float(kHeight)))
            return Fail("the world did not initialise");
        rkWorld.SetProgramFolder(kProgram.c_str());
        rkWorld.SetMapFolder((kProgram + "ResMap\\").c_str());
        rkWorld.SetMapName(kMapName);
        if (!rkWorld.Load(false))
            return Fail(std::string("the sample map ") + kMapName + " did not load");
        ApplyWorldCameraStartSettings(rkWorld);
        if (!OverheadText::Get().IsInitialised() && !OverheadText::Get().Init())
            return Fail("the overhead texts did not initialise");

        // The interface and the in-game window set at their default places.
        UiWindowManager& rkUi = UiWindowManager::Get();
        if (!rkUi.Init())
            return Fail("the window manager did not initialise");
        rkUi.ApplyDisplaySize(int32_t(kWidth), int32_t(kHeight), int32_t(kHeight));
        m_upGame = std::make_unique<GameFrameWork>();
        if (!m_upGame->Interface().CreateGameWindows())
            return Fail("the in-game windows were not made");
        m_upGame->Interface().PlaceWindowsAtDefaults();

        // The main character in the middle of the map, the others spread out in front of it.
        if (!CharMgr::Get().CreateMainChar())
            return Fail("no main character");
        g_PKMAINCHAR->SetHandle(1);
        NiPoint3 kGround;
        if (!rkWorld.GetGroundPoint(400.0f, 400.0f, kGround))
            return Fail("no ground under the main character");
        g_PKMAINCHAR->PlaceAt(kGround, Char::kNoDirection);
        for (int i = 0; i < 3; ++i)
        {
            double adParts[kPartCount] = {};
            Frame(adParts);
        }
        NiPoint3 kForward = rkWorld.GetCamera()->GetWorldDirection();
        kForward.z = 0.0f;
        kForward.Unitize();
        m_kForward = kForward;
        m_kRight = NiPoint3(kForward.y, -kForward.x, 0.0f);
        m_kCentre = g_PKMAINCHAR->GetPosition();
        for (int i = 0; i < kPlayers + kMonsters; ++i)
        {
            const NiPoint3 kAt = Place(i, 0.0f);
            const uint16_t usHandle = uint16_t(100 + i);
            bool bSpawned;
            if (i < kPlayers)
            {
                char acName[17];
                std::snprintf(acName, sizeof(acName), "Walker%02d", i);
                bSpawned = CharMgr::Get().OnSpawnPlayer(PlayerRecord(usHandle, acName, uint32_t(kAt.x), uint32_t(kAt.y)));
            }
            else
            {
                bSpawned = CharMgr::Get().OnSpawnMobs(MonsterList(usHandle, uint32_t(kAt.x), uint32_t(kAt.y)));
            }
            Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
            if (!bSpawned || pkChar == nullptr)
                return Fail("character " + std::to_string(i) + " was not spawned");
            CharMgr::Get().BuildPendingNow(pkChar);
        }
        for (int i = 0; i < 10; ++i)
        {
            double adParts[kPartCount] = {};
            Frame(adParts);
        }
        m_uiCharacters = 0;
        for (const Char* pkChar : CharMgr::Get().GetChars())
        {
            if (pkChar == g_PKMAINCHAR || pkChar->GetBody() == nullptr)
                continue;
            ++m_uiCharacters;
            SceneCensus kFigure;
            CountScene(pkChar->GetRoot(), false, kFigure);
            m_uiSkinnedFigures += kFigure.uiSkinned > 0 && kFigure.uiTextured > 0 ? 1 : 0;
        }
        m_uiWindows = rkUi.GetOpenList().size();
        if (const PgTerrain* pkTerrain = rkWorld.GetTerrain())
        {
            CountScene(pkTerrain->GetRoot(), false, m_kTerrain);
            m_uiTerrainLayers = pkTerrain->GetLayers().size();
        }
        // The frame is measured on the sample world as the game shows it: standing, skinned and
        // textured figures and textured ground, not the flat test figures or a bare plane.
        if (m_uiSkinnedFigures != m_uiCharacters)
            return Fail(std::to_string(m_uiCharacters - m_uiSkinnedFigures) + " of " + std::to_string(m_uiCharacters) +
                        " characters are not skinned, textured figures (the flat test figures?)");
        if (m_kTerrain.uiTextured == 0 || m_uiTerrainLayers == 0)
            return Fail("the sample map's ground is not textured");
        HideNamedParts(std::getenv("MAROVA_BENCH_HIDE"));
        if (std::getenv("MAROVA_BENCH_LAYERED_GROUND") != nullptr)
            std::printf("the ground drawn in its layers (%zu baked blocks left out)\n", DrawGroundInLayers());
        return true;
    }

    // A profiling aid: the world's parts named in pcNames (comma-separated: terrain, sky,
    // characters, shadows, ground, effects) are culled, so that a run without them shows their
    // cost. Unset: everything is drawn.
    void HideNamedParts(const char* pcNames)
    {
        if (pcNames == nullptr)
            return;
        WorldMap& rkWorld = WorldMap::Get();
        const struct
        {
            const char* pcName;
            NiAVObject* pkNode;
        } akParts[] = {{"terrain", rkWorld.GetTerrain() ? rkWorld.GetTerrain()->GetRoot() : nullptr},
                       {"sky", rkWorld.GetSkyNode()},
                       {"characters", rkWorld.GetCharacterLayer()},
                       {"shadows", rkWorld.GetShadowDecalLayer()},
                       {"ground", rkWorld.GetGroundObjectNode()},
                       {"effects", rkWorld.GetEffectLayer()}};
        const std::string kNames = std::string(",") + pcNames + ",";
        for (const auto& rkPart : akParts)
        {
            if (rkPart.pkNode == nullptr || kNames.find(std::string(",") + rkPart.pcName + ",") == std::string::npos)
                continue;
            rkPart.pkNode->SetAppCulled(true);
            std::printf("hidden for this run: %s\n", rkPart.pcName);
        }
    }

    // The i-th character's place on a grid in front of the main character, shifted sideways by
    // fSide (its walk goes between the two ends).
    NiPoint3 Place(int i, float fSide) const
    {
        const float fAhead = -40.0f + 20.0f * float(i / 10);
        const float fAcross = -135.0f + 30.0f * float(i % 10) + fSide;
        return m_kCentre.Add(m_kForward.Scale(fAhead)).Add(m_kRight.Scale(fAcross));
    }

    // Every character that stopped walks to the other end of its lane: the walk cycle plays.
    void KeepWalking()
    {
        int i = 0;
        for (Char* pkChar : CharMgr::Get().GetChars())
        {
            if (pkChar == g_PKMAINCHAR)
                continue;
            if (!pkChar->IsMoving())
            {
                const bool bRight = pkChar->GetPosition().Dot(m_kRight) < Place(i, 0.0f).Dot(m_kRight);
                pkChar->MoveTo(Place(i, bRight ? 12.0f : -12.0f));
            }
            ++i;
        }
    }

    bool m_bReady = false;
    std::string m_kError;
    NiRefPtr<NiDX9Renderer> m_spRenderer;
    std::unique_ptr<GameFrameWork> m_upGame;
    NiPoint3 m_kCentre, m_kForward, m_kRight;
    float m_fTime = 100.0f;
    size_t m_uiCharacters = 0;
    size_t m_uiWindows = 0;
    size_t m_uiSkinnedFigures = 0;
    SceneCensus m_kTerrain;
    size_t m_uiTerrainLayers = 0;
    d3d9::GLPipelineCounts* m_pkWorldCounts = nullptr;
};

GameFrame& GetGameFrame()
{
    static GameFrame s_kFrame;
    return s_kFrame;
}

// Every part's time and the frames' time over all repetitions, for the summary's shares.
double g_adParts[kPartCount] = {};
double g_fFrames = 0.0;
// Page faults inside the game frames, and the frames counted.
long g_lFaults = 0;
long g_lFrameCount = 0;

// The process's minor page faults so far: memory the system hands the program (again).
long MinorFaults()
{
    rusage kUsage{};
    return getrusage(RUSAGE_SELF, &kUsage) == 0 ? kUsage.ru_minflt : 0;
}

// The context switches of the calling thread so far (given up and taken away).
long ThreadSwitches()
{
    rusage kUsage{};
    return getrusage(RUSAGE_THREAD, &kUsage) == 0 ? kUsage.ru_nvcsw + kUsage.ru_nivcsw : -1;
}

// The counters, taken in frames of their own after the measured ones (the queries make the
// rasteriser finish at each of them, and the clock reads around the GL work cost time): pixels
// that passed the depth test in the world's pass and fragment-shader invocations there and in
// the whole frame, in screens (1024 x 768 pixels); the frame's processor time split into the
// device's GL work (the driver, with the device's own code around its GL calls) and the rest,
// the engine's own. The empty frame, counted the same way, is the baseline.
void PrintFrameCounters(GameFrame& rkFrame)
{
    constexpr int kFrames = 30;
    constexpr double kScreen = double(kWidth) * kHeight;
    d3d9::GLPipelineCounts kWorld, kWhole, kEmpty;
    if (!kWorld.IsAvailable())
    {
        std::printf("\ncounters: the GL context offers no occlusion queries\n");
        return;
    }
    std::vector<double> kEngine, kDriver, kEmptyEngine, kEmptyDriver, kReads, kEngineLessReads;
    // Each clock read around the GL work costs time of its own (a system call on this kind of
    // machine); half the reads' time falls in the engine's share and half in the GL work's.
    const double fClockRead = d3d9::GLCallTime::MeasureClockRead();
    d3d9::GLCallTime::SetCounting(true);
    for (int i = 0; i < kFrames; ++i)
    {
        double adParts[kPartCount] = {};
        rkFrame.CountWorldPass(&kWorld);
        d3d9::GLCallTime::Reset();
        const double t0 = Clock::now();
        rkFrame.Frame(adParts);
        const double t1 = Clock::now();
        kDriver.push_back(d3d9::GLCallTime::GetSeconds());
        kEngine.push_back(t1 - t0 - kDriver.back());
        kReads.push_back(double(d3d9::GLCallTime::GetClockReads()));
        kEngineLessReads.push_back(kEngine.back() - 0.5 * kReads.back() * fClockRead);
        rkFrame.CountWorldPass(nullptr);
        // The whole frame's fragments, in a frame of its own (queries of a kind do not nest).
        kWhole.Begin();
        rkFrame.Frame(adParts);
        kWhole.End();
        d3d9::GLCallTime::Reset();
        kEmpty.Begin();
        const double t2 = Clock::now();
        rkFrame.EmptyFrame();
        const double t3 = Clock::now();
        kEmpty.End();
        kEmptyDriver.push_back(d3d9::GLCallTime::GetSeconds());
        kEmptyEngine.push_back(t3 - t2 - kEmptyDriver.back());
    }
    d3d9::GLCallTime::SetCounting(false);
    // The engine's own time again, the GL work timed by the monotonic clock, which is read without
    // a system call: in a frame the thread ran through without a switch, the wall time of a GL
    // call is the thread's processor time in it. The frame itself is timed by the processor clock
    // (two reads); frames with a switch are left out.
    std::vector<double> kSteadyEngine, kSteadyLessReads;
    int iDisturbed = 0;
    d3d9::GLCallTime::SetClock(d3d9::GLCallTime::ClockKind::Monotonic);
    const double fMonotonicRead = d3d9::GLCallTime::MeasureClockRead();
    d3d9::GLCallTime::SetCounting(true);
    for (int i = 0; i < kFrames; ++i)
    {
        double adParts[kPartCount] = {};
        d3d9::GLCallTime::Reset();
        const long lSwitches = ThreadSwitches();
        const double t0 = Clock::now();
        rkFrame.Frame(adParts);
        const double t1 = Clock::now();
        if (lSwitches < 0 || ThreadSwitches() != lSwitches)
        {
            ++iDisturbed;
            continue;
        }
        kSteadyEngine.push_back(t1 - t0 - d3d9::GLCallTime::GetSeconds());
        kSteadyLessReads.push_back(kSteadyEngine.back() - 0.5 * double(d3d9::GLCallTime::GetClockReads()) * fMonotonicRead);
    }
    d3d9::GLCallTime::SetCounting(false);
    d3d9::GLCallTime::SetClock(d3d9::GLCallTime::ClockKind::ThreadProcessor);
    auto Median = [](std::vector<double> kValues) {
        std::sort(kValues.begin(), kValues.end());
        return kValues[kValues.size() / 2];
    };
    const double fFrames = kFrames * kScreen;
    std::printf("\ncounters (%d frames of their own; screens of %ux%u pixels; aims in brackets):\n", kFrames, kWidth, kHeight);
    std::printf("  world pass: pixels passing the depth test %.2f screens [<= 1.5]", double(kWorld.GetSamplesPassed()) / fFrames);
    if (kWorld.HasInvocations())
        std::printf(", fragment-shader invocations %.2f screens [<= 2.5]; whole frame %.2f screens; empty frame %.2f screens",
                    double(kWorld.GetFragmentInvocations()) / fFrames, double(kWhole.GetFragmentInvocations()) / fFrames,
                    double(kEmpty.GetFragmentInvocations()) / fFrames);
    else
        std::printf(" (the driver offers no fragment-shader count)");
    std::printf("\n  processor time (median): engine's own %.2f ms [<= 4], device's GL work %.2f ms; empty frame %.2f ms / %.2f ms\n",
                Median(kEngine) * 1e3, Median(kDriver) * 1e3, Median(kEmptyEngine) * 1e3, Median(kEmptyDriver) * 1e3);
    std::printf("  the clock reads around the GL work: %.0f a frame at %.2f us each; engine's own without their half %.2f ms\n",
                Median(kReads), fClockRead * 1e6, Median(kEngineLessReads) * 1e3);
    if (kSteadyEngine.empty())
        std::printf("  the GL work on the monotonic clock: every one of %d frames had a switch of the thread\n", kFrames);
    else
        std::printf("  the GL work on the monotonic clock (%.3f us a read; %d of %d frames without a switch): engine's own %.2f ms [<= 4], "
                    "without the reads' half %.2f ms\n",
                    fMonotonicRead * 1e6, kFrames - iDisturbed, kFrames, Median(kSteadyEngine) * 1e3, Median(kSteadyLessReads) * 1e3);
}

// The frame and the empty frame, interleaved; the reported time is the game frame's.
void BM_GameFrame(benchmark::State& kState)
{
    GameFrame& rkFrame = GetGameFrame();
    if (!rkFrame.IsReady())
    {
        kState.SkipWithError(rkFrame.GetError().c_str());
        return;
    }
    double adParts[kPartCount] = {};
    double fFrame = 0.0, fEmpty = 0.0;
    long lFaults = 0;
    for (auto _ : kState)
    {
        const long lFaultsBefore = MinorFaults();
        const auto t0 = Clock::now();
        rkFrame.Frame(adParts);
        const auto t1 = Clock::now();
        lFaults += MinorFaults() - lFaultsBefore;
        rkFrame.EmptyFrame();
        const auto t2 = Clock::now();
        fFrame += Seconds(t0, t1);
        fEmpty += Seconds(t1, t2);
        kState.SetIterationTime(Seconds(t0, t1));
    }
    const double fIterations = double(kState.iterations());
    for (int p = 0; p < kPartCount; ++p)
    {
        kState.counters[std::string(kPartNames[p]) + "_share"] = fFrame > 0.0 ? adParts[p] / fFrame : 0.0;
        g_adParts[p] += adParts[p];
    }
    g_fFrames += fFrame;
    kState.counters["baseline_ms"] = fIterations > 0 ? fEmpty * 1e3 / fIterations : 0.0;
    kState.counters["ratio"] = fEmpty > 0.0 ? fFrame / fEmpty : 0.0;
    kState.counters["resident_MB"] = StatusMegabytes("VmRSS");
    kState.counters["faults_per_frame"] = fIterations > 0 ? double(lFaults) / fIterations : 0.0;
    g_lFaults += lFaults;
    g_lFrameCount += kState.iterations();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(120)->Repetitions(5);

// The figures' share of a frame, interleaved: the game frame, then the same frame with every
// figure culled; the reported time is their difference (the figures' cost), with the device's
// draws, texture changes and blended vertices per frame that the figures add.
struct FigureWeight
{
    double fWith = 0.0, fWithout = 0.0; // seconds over all iterations
    double fDraws = 0.0, fTextureChanges = 0.0, fBlended = 0.0, fAllDraws = 0.0;
    long lFrames = 0;
};
FigureWeight g_kFigures;

void BM_FigureWeight(benchmark::State& kState)
{
    GameFrame& rkFrame = GetGameFrame();
    if (!rkFrame.IsReady())
    {
        kState.SkipWithError(rkFrame.GetError().c_str());
        return;
    }
    double adParts[kPartCount] = {};
    FigureWeight kRun;
    for (auto _ : kState)
    {
        const auto kStats0 = rkFrame.GetDrawStatistics();
        const auto t0 = Clock::now();
        rkFrame.Frame(adParts);
        const auto t1 = Clock::now();
        const auto kStats1 = rkFrame.GetDrawStatistics();
        rkFrame.ShowFigures(false);
        rkFrame.Frame(adParts);
        const auto t2 = Clock::now();
        rkFrame.ShowFigures(true);
        const auto kStats2 = rkFrame.GetDrawStatistics();
        kRun.fWith += Seconds(t0, t1);
        kRun.fWithout += Seconds(t1, t2);
        kRun.fAllDraws += double(kStats1.uiDraws - kStats0.uiDraws);
        kRun.fDraws += double(kStats1.uiDraws - kStats0.uiDraws) - double(kStats2.uiDraws - kStats1.uiDraws);
        kRun.fTextureChanges += double(kStats1.uiTextureChanges - kStats0.uiTextureChanges) -
                                double(kStats2.uiTextureChanges - kStats1.uiTextureChanges);
        kRun.fBlended += double(kStats1.uiBlendedVertices - kStats0.uiBlendedVertices) -
                         double(kStats2.uiBlendedVertices - kStats1.uiBlendedVertices);
        ++kRun.lFrames;
        kState.SetIterationTime(std::max(0.0, Seconds(t0, t1) - Seconds(t1, t2)));
    }
    const double fFrames = kRun.lFrames > 0 ? double(kRun.lFrames) : 1.0;
    kState.counters["frame_ms"] = kRun.fWith * 1e3 / fFrames;
    kState.counters["without_figures_ms"] = kRun.fWithout * 1e3 / fFrames;
    kState.counters["figure_draws"] = kRun.fDraws / fFrames;
    kState.counters["figure_texture_changes"] = kRun.fTextureChanges / fFrames;
    kState.counters["figure_blended_vertices"] = kRun.fBlended / fFrames;
    g_kFigures.fWith += kRun.fWith;
    g_kFigures.fWithout += kRun.fWithout;
    g_kFigures.fDraws += kRun.fDraws;
    g_kFigures.fAllDraws += kRun.fAllDraws;
    g_kFigures.fTextureChanges += kRun.fTextureChanges;
    g_kFigures.fBlended += kRun.fBlended;
    g_kFigures.lFrames += kRun.lFrames;
}
BENCHMARK(BM_FigureWeight)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60)->Repetitions(5);

// The figures' line of the summary: their time beside the frame's, and what they ask of the device.
void PrintFigureWeight()
{
    const FigureWeight& k = g_kFigures;
    if (k.lFrames == 0)
        return;
    const double fFrames = double(k.lFrames);
    std::printf("figures (all repetitions, interleaved with the frame without them): %.2f ms of a %.2f ms frame "
                "(%.1f%%); per frame %.0f of %.0f draws, %.0f texture changes, %.0f vertices blended on the processor\n",
                (k.fWith - k.fWithout) * 1e3 / fFrames, k.fWith * 1e3 / fFrames,
                k.fWith > 0.0 ? 100.0 * (k.fWith - k.fWithout) / k.fWith : 0.0, k.fDraws / fFrames,
                k.fAllDraws / fFrames, k.fTextureChanges / fFrames, k.fBlended / fFrames);
}
} // namespace

int main(int argc, char** argv)
{
    // As the game program does at its start (MAROVA_BENCH_OWN_ALLOCATOR set leaves the C
    // library's own moving thresholds, to compare the page faults of a frame).
    const bool bKept = std::getenv("MAROVA_BENCH_OWN_ALLOCATOR") == nullptr && os::KeepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchSummaryReporter kReporter;
    benchmark::RunSpecifiedBenchmarks(&kReporter);
    benchmark::Shutdown();
    GameFrame& rkFrame = GetGameFrame();
    if (!rkFrame.IsReady())
    {
        std::printf("\ngame frame not built: %s\n", rkFrame.GetError().c_str());
        return 1;
    }
    std::printf("\n%ux%u offscreen, sample map %s, %zu characters with %zu name plates shown, %zu windows open\n",
                kWidth, kHeight, kMapName, rkFrame.GetCharacterCount(), rkFrame.GetShownPlates(),
                rkFrame.GetOpenWindows());
    const SceneCensus& rkTerrain = rkFrame.GetTerrainCensus();
    std::printf("%zu skinned, textured figures; ground of %zu parts (%zu textured) in %zu texture layers\n",
                rkFrame.GetSkinnedFigures(), rkTerrain.uiParts, rkTerrain.uiTextured, rkFrame.GetTerrainLayers());
    std::printf("ground blocks drawn as one baked, opaque part: %zu\n", rkFrame.GetBakedGroundParts());
    kReporter.PrintPairedRatio("game frame", "BM_GameFrame", "empty frame (clear, present)");
    PrintFigureWeight();
    std::printf("shares of the frame (all repetitions):");
    for (int p = 0; p < kPartCount; ++p)
        std::printf(" %s %.1f%%", kPartNames[p], g_fFrames > 0.0 ? 100.0 * g_adParts[p] / g_fFrames : 0.0);
    std::printf("\nresident memory %.1f MB (peak %.1f MB)\n", StatusMegabytes("VmRSS"), StatusMegabytes("VmHWM"));
    std::printf("page faults per game frame %.1f (freed memory %s)\n",
                g_lFrameCount > 0 ? double(g_lFaults) / double(g_lFrameCount) : 0.0,
                bKept ? "kept for reuse, as in the game" : "under the C library's own thresholds");
    PrintFrameCounters(rkFrame);
    // MAROVA_BENCH_SCREENSHOT set: one more game frame, saved as the game's screenshot, to see what was drawn.
    if (std::getenv("MAROVA_BENCH_SCREENSHOT") != nullptr)
    {
        // The measured iterations end with the empty frame: one game frame more is presented.
        double adParts[kPartCount] = {};
        rkFrame.Frame(adParts);
        std::string kName;
        if (rkFrame.SaveScreenshot(kName))
            std::printf("last frame saved as screenshot %s\n", kName.c_str());
        else
            std::printf("the last frame could not be saved as a screenshot\n");
        // Its exact pixels beside it, to compare frames of two builds (bench/compare_frames.py).
        const char* pcPixels = "last_frame.ppm";
        std::printf(rkFrame.SaveFramePixels(pcPixels) ? "last frame's pixels saved as %s\n"
                                                      : "the last frame's pixels could not be saved as %s\n",
                    pcPixels);
    }
    return 0;
}
