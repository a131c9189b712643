// Writes the starting inputs of every fuzz target, made with the project's own writers, into
// <folder>/<target>/ (the folder is the first argument).
#include "client/protocol/GameMessages.h"
#include "client/protocol/GameRequests.h"
#include "client/app/net/ScrambleTable.h"
#include "client/app/sample/SampleDebugFont.h"
#include "client/world/zone/MapFileWriter.h"
#include "client/world/effect/SampleEffects.h"
#include "client/world/screen/SampleScreenSettings.h"
#include "client/app/options/CharacterOptionRecord.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/action/ActionTable.h"
#include "client/app/options/KeyMapRecord.h"
#include "client/characters/manager/SpawnRecords.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/app/options/OptionFiles.h"
#include "client/app/options/OptionServices.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/SeedCipher.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRowBuilder.h"
#include "engine/animation/sequences/KfmFileWriter.h"
#include "engine/animation/sequences/NiKfmFile.h"
#include "engine/core/geometry/NiParticlesData.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/screen/NiScreenElementsData.h"
#include "engine/core/stream/NiObjectStream.h"
#include "client/world/toon/NPTR_ISShader_v2.h"
#include "client/world/toon/NsPgToonExtraData.h"
#include "client/world/toon/NsPgToonRegister_v2.h"
#include "engine/particle/NiPortal.h"
#include "engine/particle/NiPortalLibrary.h"
#include "engine/particle/NiRoom.h"
#include "engine/core/system/EngineMemoryStream.h"
#include "engine/core/system/NiSystem.h"
#include "engine/shaderlib/EffectSampleFiles.h"
#include "engine/shaderlib/NSBSampleShaders.h"
#include "engine/shaderlib/NSBShader.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/animation/interpolators/NiBoolInterpolator.h"
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/particle/NiMeshPSysData.h"
#include "engine/particle/NiMeshParticleSystem.h"
#include "engine/particle/NiPSysAirFieldModifier.h"
#include "engine/particle/NiPSysBasicModifiers.h"
#include "engine/particle/NiPSysBoundUpdateModifier.h"
#include "engine/particle/NiPSysColliders.h"
#include "engine/particle/NiPSysControllers.h"
#include "engine/particle/NiPSysFieldModifiers.h"
#include "engine/particle/NiPSysForceModifiers.h"
#include "engine/particle/NiPSysMeshUpdateModifier.h"
#include "engine/particle/NiPSysMotionModifiers.h"
#include "engine/particle/NiPSysParameterCtlrs.h"
#include "engine/particle/NiPSysSpawnModifier.h"
#include "engine/particle/NiPSysVolumeEmitters.h"
#include "engine/particle/NiParticleLibrary.h"
#include "engine/render/tests/ImageFixtures.h"
#include "platform/audio/WaveImage.h"
#include "platform/crash/DumpWriter.h"
#include "platform/gfx/shaders/HlslCompiler.h"
#include "platform/gfx/shaders/ShaderAssembler.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"
#include "platform/window/tests/CursorFileBytes.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Set once by main from the first argument, before any seed function runs. Put joins its paths to
// it, and OptionSeeds and DumpSeeds build their own paths from it, so calling one of these with
// the root still empty would write outside the chosen folder.
std::string g_kRoot;

// The path is root, target and name joined with slashes, then turned into the form the file
// functions take. Target and name together must be unique across the program, because two seeds
// with the same pair share one path. The target has to match the folder name its fuzz program is
// started with.
void Put(const std::string& kTarget, const std::string& kName, const std::vector<uint8_t>& kBytes)
{
    const std::string kPath = os::ToGamePath(g_kRoot + "/" + kTarget + "/" + kName);
    // A failed write is only reported on stderr. The run goes on and main still returns 0, so a
    // script that needs the whole set has to look at stderr as well as at the exit code.
    if (!os::WriteWholeFile(kPath.c_str(), kBytes.data(), kBytes.size()))
        std::fprintf(stderr, "cannot write %s\n", kPath.c_str());
}

// Streams the objects as top-level entries in the order given, together with what the stream
// reaches from them, and returns the file bytes. The list holds plain pointers, so the caller must
// keep a reference to each object until the call returns; the callers do it with NiRefPtr
// variables or a temporary that lives to the end of the statement.
std::vector<uint8_t> SaveScene(const std::vector<NiObject*>& kObjects)
{
    NiObjectStream kStream;
    for (NiObject* pkObject : kObjects)
        kStream.InsertTopLevelObject(pkObject);
    // Save fills in both the buffer and its length. The buffer belongs to this unique_ptr and goes
    // away with it, so the bytes are copied into a vector before the function returns.
    std::unique_ptr<unsigned char[]> spBuffer;
    uint32_t uiSize = 0;
    kStream.Save(spBuffer, uiSize);
    kStream.RemoveAllTopLevelObjects();
    return std::vector<uint8_t>(spBuffer.get(), spBuffer.get() + uiSize);
}

// Writes four kinds of object once alone and once together. The separate files give a fuzzer short
// inputs that reach one loader each, while the joint file has several top-level entries in a
// single stream. The references are held to the end because the same objects are saved twice.
void SceneSeeds()
{
    // The engine is started before the first object is made. ParticleSceneSeeds and UiSceneSeeds
    // also build engine objects but make no such call themselves, so main has to keep this
    // function ahead of them.
    EngineStartup();
    NiRefPtr<NiNode> spNode = new NiNode;
    NiRefPtr<NiScreenElementsData> spScreen = new NiScreenElementsData(false, true, 1, 2, 1, 8, 1, 4, 1);
    // One polygon of four vertices is put in before saving, so the screen element arrays in the
    // file have contents for a loader to walk.
    spScreen->InsertPolygon(4);
    NiRefPtr<NiParticlesData> spParticles = new NiParticlesData;
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(4, 4, PixelFormatDesc::RGBA32, 1, 1);
    Put("scene", "node", SaveScene({spNode.get()}));
    Put("scene", "screen", SaveScene({spScreen.get()}));
    Put("scene", "particles", SaveScene({spParticles.get()}));
    Put("scene", "pixels", SaveScene({spPixels.get()}));
    Put("scene", "all", SaveScene({spNode.get(), spScreen.get(), spParticles.get(), spPixels.get()}));
}

// Particle scenes: a node holding a field object and a system with one of each modifier kind,
// colliders and controllers; and a mesh particle system with its pools.
void ParticleSceneSeeds()
{
    RegisterParticleLoaders();
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiRefPtr<NiNode> spField = new NiNode;
    spField->SetName("field");
    spRoot->AttachChild(spField.get());
    NiRefPtr<NiParticleSystem> spSystem = new NiParticleSystem(new NiPSysData(8, true, true));
    spRoot->AttachChild(spSystem.get());
    // The emitter's name matters beyond its label: the emitter controllers further down are made
    // with the same text, "box", and have nothing else here that tells them which modifier they
    // drive. Renaming one without the other would leave the saved controllers pointing at a name
    // the system lacks.
    NiPSysBoxEmitter* pkBox = new NiPSysBoxEmitter("box", 0);
    pkBox->SetEmitterObj(spField.get());
    NiPSysSpawnModifier* pkSpawn = new NiPSysSpawnModifier("spawn", 1);
    NiPSysAgeDeathModifier* pkAge = new NiPSysAgeDeathModifier("age", 2);
    // Spawning on death is switched on together with the link to the spawn modifier. The planar
    // collider below links to the same modifier, so the file holds one object reached from three
    // places: the system's modifier list, the age modifier and the collider.
    pkAge->m_bSpawnOnDeath = true;
    pkAge->m_pkSpawnModifier = pkSpawn;
    NiPSysGravityModifier* pkGravity = new NiPSysGravityModifier("gravity", 3);
    pkGravity->m_pkGravityObj = spField.get();
    NiPSysAirFieldModifier* pkAir = new NiPSysAirFieldModifier("air", 4);
    pkAir->m_pkFieldObj = spField.get();
    NiPSysVortexFieldModifier* pkVortex = new NiPSysVortexFieldModifier("vortex", 5);
    pkVortex->m_pkFieldObj = spField.get();
    NiPSysColliderManager* pkManager = new NiPSysColliderManager("colliders", 6);
    NiPSysPlanarCollider* pkPlane = new NiPSysPlanarCollider;
    pkPlane->m_pkSpawnModifier = pkSpawn;
    // The colliders form a chain, planar first and spherical second. The manager is given just the
    // head, so the second collider reaches the file only through the first one's next link.
    pkPlane->SetNext(new NiPSysSphericalCollider);
    pkManager->SetColliders(pkPlane);
    for (NiPSysModifier* pkModifier :
         std::vector<NiPSysModifier*>{pkBox, pkSpawn, pkAge, pkGravity, pkAir, pkVortex, pkManager,
                                      new NiPSysRotationModifier("rotation", 7), new NiPSysPositionModifier("position", 8),
                                      new NiPSysGrowFadeModifier("growfade", 9), new NiPSysBoundUpdateModifier("bound", 10)})
        spSystem->AddModifier(pkModifier);
    // The emitter controller takes two interpolators, a float of 10 in slot 0 and a boolean in
    // slot 1, whereas the speed controller below takes a single float. Neither controller is
    // handed to SaveScene: they get into the file through the system that SetTarget ties them to,
    // so a controller without a target would be missing from the seed.
    NiRefPtr<NiPSysEmitterCtlr> spEmitterCtlr = new NiPSysEmitterCtlr("box");
    spEmitterCtlr->SetInterpolator(new NiFloatInterpolator(10.0f), 0);
    spEmitterCtlr->SetInterpolator(new NiBoolInterpolator(uint8_t(1)), 1);
    spEmitterCtlr->SetTarget(spSystem.get());
    NiRefPtr<NiPSysEmitterSpeedCtlr> spSpeed = new NiPSysEmitterSpeedCtlr("box");
    spSpeed->SetInterpolator(new NiFloatInterpolator(2.0f));
    spSpeed->SetTarget(spSystem.get());
    NiRefPtr<NiPSysUpdateCtlr> spUpdate = new NiPSysUpdateCtlr;
    spUpdate->SetTarget(spSystem.get());
    Put("particle_scene", "system", SaveScene({spRoot.get()}));

    // The mesh system is saved as a top-level object of its own, with no node above it. Two pools
    // of default size 2 go with data made for 4, and the mesh in slot 0 is a bare NiNode, which
    // keeps the seed small while the file still carries a mesh link.
    NiRefPtr<NiMeshPSysData> spMeshData = new NiMeshPSysData(4, true, false);
    spMeshData->SetDefaultPoolSize(2);
    spMeshData->SetPoolCount(2);
    NiRefPtr<NiMeshParticleSystem> spMeshSystem = new NiMeshParticleSystem(spMeshData.get());
    NiPSysMeshUpdateModifier* pkMeshes = new NiPSysMeshUpdateModifier("meshes", 1);
    pkMeshes->SetMeshAt(0, new NiNode);
    spMeshSystem->AddModifier(pkMeshes);
    Put("particle_scene", "mesh_system", SaveScene({spMeshSystem.get()}));
    // The scenes updated over time start from the same files.
    Put("scene_update", "system", SaveScene({spRoot.get()}));
    Put("scene_update", "mesh_system", SaveScene({spMeshSystem.get()}));
    // Effect scenes start from the sample effects (trail nodes, camera-shake keys, fades).
    for (const std::string& kName : GetSampleEffectNames())
        Put("effect_scene", kName, SaveScene({MakeSampleEffectScene(kName).get()}));
}

// A window scene: named rectangle geometries (two triangles each) under a named node.
NiRefPtr<NiTriShape> RectShape(const char* pcName, float fX0, float fY0, float fX1, float fY1)
{
    // Corners run round the rectangle: (x0, y0), (x1, y0), (x1, y1), (x0, y1). The indices 0,1,2
    // and 0,2,3 make two triangles that share the diagonal between corners 0 and 2, and the
    // texture pairs follow the same corner order. The counts given to the shape (4 vertices, 1
    // texture set, 2 triangles) must agree with these array lengths.
    auto* pkV = new NiPoint3[4]{NiPoint3(fX0, fY0, 0), NiPoint3(fX1, fY0, 0), NiPoint3(fX1, fY1, 0), NiPoint3(fX0, fY1, 0)};
    auto* pkUV = new NiFloatPair[4]{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    NiRefPtr<NiTriShape> spShape = new NiTriShape(4, pkV, nullptr, nullptr, pkUV, 1, 0, 2, new uint16_t[6]{0, 1, 2, 0, 2, 3});
    spShape->SetName(pcName);
    return spShape;
}

void UiSceneSeeds()
{
    // Builds a window with three cases for a reader of layouts: four shapes on the same 40 by 20
    // rectangle, told apart by name alone; a label whose corners aren't whole numbers; and a shape
    // one level deeper, under a group node. A reader that looks only at direct children would miss
    // the last one.
    NiRefPtr<NiNode> spWindow = new NiNode;
    spWindow->SetName("Window");
    for (const char* pcName : {"BtnNor", "BtnClick", "BtnOver", "BtnDisble"})
        spWindow->AttachChild(RectShape(pcName, 100, 50, 140, 70).get());
    // Fractional corners on purpose of variety: the width is 100 but the height is 39.9, so a
    // reader that rounds corners and one that rounds sizes can come to different results.
    spWindow->AttachChild(RectShape("Label", 10.4f, 20.6f, 110.4f, 60.5f).get());
    NiRefPtr<NiNode> spGroup = new NiNode;
    spGroup->SetName("Group");
    spGroup->AttachChild(RectShape("Inner", 5, 5, 25, 15).get());
    spWindow->AttachChild(spGroup.get());
    Put("ui_scene", "window", SaveScene({spWindow.get()}));
}

// A bitmap font of 64 glyphs over a 64 x 16 image, in both file versions.
void FontSeeds()
{
    // The two passes differ in the version field and in one block: version 0 has 128 extra bytes
    // between the version and the sizes, which version 1 leaves out. Everything after that is the
    // same, so a reader that skips the block for the wrong version misreads each later field.
    for (uint32_t uiVersion : {0u, 1u})
    {
        ByteWriter kOut;
        kOut.U32(0x0046464Eu);
        kOut.U32(uiVersion);
        if (uiVersion == 0)
            for (int i = 0; i < 128; ++i)
                kOut.U8(0);
        kOut.U32(12);
        kOut.U32(8);
        kOut.U32(0);
        // The glyph count comes first, then one byte for each glyph, and later one rectangle for
        // each. All three loops must stay at 64, or the rectangles and the image that follow would
        // be read from the wrong place.
        kOut.I32(64);
        for (int i = 0; i < 64; ++i)
            kOut.U8(static_cast<uint8_t>(i));
        kOut.U32(64);
        kOut.U32(16);
        kOut.F32(1.0f);
        for (int i = 0; i < 64; ++i)
        {
            // Each glyph has left, top, right and bottom as fractions of the image, laid out in 16
            // columns and 4 rows. The integer division i / 16 gives the row. Glyph 17, for
            // example, is in column 1 and row 1: left 0.0625, top 0.25, right 0.125, bottom 0.5.
            kOut.F32(float(i % 16) / 16.0f);
            kOut.F32(float(i / 16) / 4.0f);
            kOut.F32(float(i % 16 + 1) / 16.0f);
            kOut.F32(float(i / 16 + 1) / 4.0f);
        }
        for (int i = 0; i < 4; ++i)
            kOut.U32(0);
        // The image header says 64 by 16 at 32 bits, so 64 * 16 * 4 = 4096 bytes must follow. The
        // filler i * 7 wraps at 256: byte 37 would be 259 and is stored as 3.
        kOut.U32(64);
        kOut.U32(16);
        kOut.U32(32);
        for (int i = 0; i < 64 * 16 * 4; ++i)
            kOut.U8(static_cast<uint8_t>(i * 7));
        Put("nff", uiVersion ? "font_v1" : "font_v0", kOut.Release());
    }
    // The sample data set's debug overlay font as the sample writer makes it.
    Put("nff", "sample_debug_font", BuildNiFontFile(SampleDebugFont::Make()));
}

// Sessions of data messages: operation byte, 16-bit length, body.
void DataMessageSeeds()
{
    // Appends one message to a session that is still being written, so several calls on the same
    // writer give several messages in one input. The length is taken from the body and cut to 16
    // bits, which holds for the bodies here, the longest being 206 bytes.
    const auto Message = [](ByteWriter& kOut, uint8_t ucOp, const std::vector<uint8_t>& kBody) {
        kOut.U8(ucOp);
        kOut.U16(static_cast<uint16_t>(kBody.size()));
        for (uint8_t ucByte : kBody)
            kOut.U8(ucByte);
    };
    // A 16-byte name field, "Ab" followed by zeros. It is shared by the friend record, the guild
    // range and the grade messages, so its size must stay 16 for all of them.
    std::vector<uint8_t> kName(16, 0);
    kName[0] = 'A';
    kName[1] = 'b';
    ByteWriter kLists;
    std::vector<uint8_t> kFriends{1};
    // One friend entry: a leading 1, the 16 name bytes and 40 bytes of filler, 57 in all. The
    // resize only appends, so the name stays as written.
    kFriends.insert(kFriends.end(), kName.begin(), kName.end());
    kFriends.resize(kFriends.size() + 40, 1);
    Message(kLists, 0, kFriends);
    std::vector<uint8_t> kQuests{1, 0};
    kQuests.resize(2 + 69, 3);
    Message(kLists, 2, kQuests);
    Message(kLists, 3, {1, 0, 3, 3, 3, 3, 9, 1, 0});
    std::vector<uint8_t> kRecords{0x41, 0x0C, 0, 0, 0, 2, 0};
    // The head is 7 bytes and its 2 at index 5 agrees with the two 42-byte blocks appended here.
    // The resize is to the whole length, 7 + 84 = 91, and only the new bytes take the value 5.
    kRecords.resize(7 + 2 * 42, 5);
    Message(kLists, 44, kRecords);
    Message(kLists, 46, {2, 0, 5, 0, 0, 0, 16, 100, 0, 0, 0});
    Put("data_messages", "lists", kLists.Release());
    ByteWriter kGuild;
    std::vector<uint8_t> kRange{0, 0, 0, 0, 1, 0};
    kRange.insert(kRange.end(), kName.begin(), kName.end());
    // The body is brought to 206 bytes in total, not lengthened by 200: 6 bytes of head and 16 of
    // name are already there, so 184 bytes of filler are added. The same body is sent under
    // operations 4 and 18.
    kRange.resize(6 + 200, 2);
    Message(kGuild, 4, kRange);
    Message(kGuild, 18, kRange);
    std::vector<uint8_t> kGrade = kName;
    kGrade.push_back(3);
    Message(kGuild, 7, kGrade);
    Message(kGuild, 10, kGrade);
    Message(kGuild, 29, {1, 0, 0, 0, 0, 0, 0, 0, 1});
    Message(kGuild, 38, {2, 0, 1, 0, 0, 0});
    Put("data_messages", "guild", kGuild.Release());
}

// Makes one small image or more for each decoder from the test fixtures, changing only the fields
// a case needs and leaving the rest at the fixture's defaults. Pixel byte counts are worked out by
// hand here, so a change of size or depth means changing the count given to ImageBytes too.
void ImageSeeds()
{
    TgaFixture kTga;
    kTga.m_usWidth = 2;
    kTga.m_usHeight = 2;
    // 12 bytes are 2 x 2 pixels of 3 bytes each.
    kTga.m_aucPixels = ImageBytes(12, 7);
    Put("tga", "plain", kTga.Build());
    TgaFixture kRle = kTga;
    kRle.m_ucImageType = 10;
    // A single run packet covers the image. The top bit of 0x83 marks a run and the low seven bits
    // hold the length less one, so 3 means 4 pixels, which is exactly 2 x 2; the three bytes after
    // it are the repeated colour.
    kRle.m_aucPixels = {0x83, 1, 2, 3};
    Put("tga", "rle", kRle.Build());
    // 4-bit colour-mapped, odd width: rows of width / 2 bytes.
    TgaFixture kPal4;
    kPal4.m_ucImageType = 1;
    kPal4.m_ucColorMapType = 1;
    kPal4.m_usMapLength = 16;
    kPal4.m_ucMapEntryBits = 24;
    // 16 map entries of 24 bits take 16 * 3 = 48 bytes.
    kPal4.m_aucColorMap = ImageBytes(48, 9);
    kPal4.m_ucDepth = 4;
    kPal4.m_usWidth = 3;
    kPal4.m_usHeight = 2;
    // With width 3 the integer division 3 / 2 gives 1 byte a row, so two rows are these two bytes.
    // A decoder that rounds up would want 4 bytes and run past the end of the data.
    kPal4.m_aucPixels = {0x12, 0x34};
    Put("tga", "pal4_odd", kPal4.Build());
    BmpFixture kBmp;
    kBmp.m_iWidth = 2;
    kBmp.m_iHeight = 2;
    kBmp.m_aucPixels = ImageBytes(16, 5);
    Put("bmp", "plain", kBmp.Build());
    // A pixel offset left 0: the rows follow the headers.
    BmpFixture kNoOffset = kBmp;
    kNoOffset.m_iDataOffset = 0;
    Put("bmp", "no_offset", kNoOffset.Build());
    SgiFixture kSgi;
    kSgi.m_usWidth = 2;
    kSgi.m_usHeight = 2;
    kSgi.m_aucData = ImageBytes(12, 9);
    Put("sgi", "plain", kSgi.Build());
    DdsFixture kDds;
    // The flags 0x41 combine the RGB bit (0x40) with the alpha bit (0x01). The four masks put red,
    // green, blue and alpha in separate bytes of a 32-bit pixel, alpha on top, and 64 bytes of
    // data are 16 such pixels.
    kDds.m_uiPfFlags = 0x41;
    kDds.m_uiBitCount = 32;
    kDds.m_auiMasks[0] = 0xFF0000u;
    kDds.m_auiMasks[1] = 0xFF00u;
    kDds.m_auiMasks[2] = 0xFFu;
    kDds.m_auiMasks[3] = 0xFF000000u;
    kDds.m_aucData = ImageBytes(64, 3);
    Put("dds", "argb", kDds.Build());
    DdsFixture kDxt;
    kDxt.m_uiFourCc = DdsFixture::FourCc("DXT1");
    // DXT1 packs each block of 4 x 4 pixels into 8 bytes, so this is exactly one block.
    kDxt.m_aucData = ImageBytes(8, 0x55);
    Put("dds", "dxt1", kDxt.Build());
    PngFixture kPng;
    kPng.m_uiWidth = 2;
    kPng.m_uiHeight = 2;
    kPng.m_aaucRows = {ImageBytes(6, 1), ImageBytes(6, 2)};
    Put("png", "rgb", kPng.Build());
    PngFixture kPalette;
    kPalette.m_iColorType = 3;
    kPalette.m_iBitDepth = 4;
    kPalette.m_aucPalette = {0, 0, 0, 255, 255, 255};
    // The palette has two colours but only one alpha. By the PNG rules entries beyond the alpha
    // list are opaque, so colour 0 gets 128 and colour 1 gets 255; this makes the decoder fill in
    // the shorter list.
    kPalette.m_aucAlphas = {128};
    kPalette.m_aaucRows = {ImageBytes(1, 0x10)};
    Put("png", "palette4", kPalette.Build());
}

void TableSeeds()
{
    // The same row is added twice, which gives a table with a repeated key. Each row is 2 + 32 + 4
    // + 4 = 42 bytes. Several tables in this function go to both table targets, which read the
    // same bytes, so they are built once and written twice.
    DataTableWriter kWriter(7);
    TableRowBuilder kRow;
    kRow.PutU16(1).PutText("Rou", 32).PutU32(5).PutU32(6);
    kWriter.AddRow(kRow);
    kWriter.AddRow(kRow);
    const std::vector<uint8_t> kTable = kWriter.Build();
    Put("datatable", "rows", kTable);
    Put("datatable_flagged", "rows", kTable);
    DataTableWriter kEmpty(3);
    Put("datatable", "empty", kEmpty.Build());
    // Skill rows: one holding a ground radius at byte 207, one ending inside that column.
    DataTableWriter kSkills(ActiveSkillTable::kLayoutId);
    // The columns add up to the radius: 2 for the key, 193 of text and three 4-byte numbers make
    // 207. The first row holds four bytes there and ends at 211; the second puts only two and ends
    // at 209, so reading a 32-bit radius from it would go past the row.
    kSkills.AddRow(TableRowBuilder().PutU16(1).PutText("Quake", 193).PutU32(1000).PutU32(1).PutU32(0).PutU32(150));
    kSkills.AddRow(TableRowBuilder().PutU16(2).PutText("Strike", 193).PutU32(1000).PutU32(1).PutU32(0).PutU16(150));
    const std::vector<uint8_t> kSkillTable = kSkills.Build();
    Put("datatable", "skills", kSkillTable);
    Put("datatable_flagged", "skills", kSkillTable);
    // Weapon title levels (key, level, two 16-byte texts, the kill threshold at byte 35), levels
    // 0 and 1 of one key and level 0 of another.
    DataTableWriter kWeaponTitles(1728);
    // Each triple is key, level and kill threshold. The offset comes from 2 + 1 + 16 + 16 = 35,
    // and with the threshold, two more bytes and 23 zeros a row is 64 bytes long. Changing a text
    // width moves the threshold and breaks the match with the reader.
    const uint8_t aaucLevels[3][3] = {{1, 0, 10}, {1, 1, 50}, {2, 0, 5}};
    for (const uint8_t(&aucLevel)[3] : aaucLevels)
        kWeaponTitles.AddRow(TableRowBuilder().PutU16(aucLevel[0]).PutU8(aucLevel[1]).PutText("Keen", 16)
                                 .PutText("Slayer", 16).PutU32(aucLevel[2]).PutU16(0).PutZeros(23));
    const std::vector<uint8_t> kWeaponTitleTable = kWeaponTitles.Build();
    Put("datatable", "weapon_titles", kWeaponTitleTable);
    Put("datatable_flagged", "weapon_titles", kWeaponTitleTable);
    // Character titles: four 40-byte texts from byte 4.
    DataTableWriter kTitles(1881);
    kTitles.AddRow(TableRowBuilder().PutU32(1).PutText("Wanderer", 40).PutText("Guard", 40).PutText("Knight", 40)
                       .PutText("Lord", 40));
    Put("datatable", "character_titles", kTitles.Build());
    // A text table: key, voice and sound names (32 bytes each), the text.
    DataTableWriter kTexts(385);
    // Key 7 comes before key 3, so the rows aren't in key order; a reader that takes the row's
    // position for its key, or searches as if sorted, gets a case that shows it. The texts at the
    // end have no fixed width, so the two rows differ in length.
    kTexts.AddRow(TableRowBuilder().PutU32(7).PutText("None", 32).PutText("None", 32).PutTerminatedText("Hello"));
    kTexts.AddRow(TableRowBuilder().PutU32(3).PutText("None", 32).PutText("bell", 32).PutTerminatedText("Bye"));
    Put("datatable", "texts", kTexts.Build());
    // A chat word list: the word in 32 bytes, the replacement.
    DataTableWriter kWords(44);
    kWords.AddRow(TableRowBuilder().PutText("BAD", 32).PutTerminatedText("***"));
    Put("datatable", "words", kWords.Build());
    // A forbidden name list: the name in 32 bytes, the mode.
    DataTableWriter kNames(24);
    kNames.AddRow(TableRowBuilder().PutText("GM", 32).PutU32(1));
    Put("datatable", "bad_names", kNames.Build());
}

// Lets the client's own save functions write the option files into a work folder under the seed
// root, then reads them back and puts a selector byte in front. The order counts: the module path
// first, then the path reset, then the character name, and only then the saving. The work folder
// isn't removed, so it stays beside the target folders.
void OptionSeeds()
{
    const std::string kWork = g_kRoot + "/options_work/";
    // Resource paths are derived from the module's file name, so pointing that name into the work
    // folder sends the saved files there. The reset right after it makes the paths follow the new
    // name; without it, paths worked out earlier in the run could still be in use.
    os::SetModuleFileNameOverride(os::ToGamePath(kWork + "Marova"));
    ResetResourcePathsForTest();
    GetOptionServices().getOwnCharacterName = [] { return "Hero"; };
    SaveOptionFiles();
    SaveCharacterOptionRecord();
    const char* const apcFiles[] = {"Option.mco", "OptionSound.mco", "FPLIST.pvk"};
    for (uint8_t i = 0; i < 3; ++i)
    {
        const std::optional<std::vector<uint8_t>> kBytes =
            os::ReadWholeFile(os::ToGamePath(kWork + "ResSystem/" + apcFiles[i]).c_str(), 1 << 20);
        // The seed begins with the file's place in the list, 0 to 2, which is how the target knows
        // which reader to use; the order of the names is therefore part of the seed format. If the
        // file can't be read, within a limit of 1 MiB, the seed is that single byte.
        std::vector<uint8_t> kSeed(1, i);
        if (kBytes)
            kSeed.insert(kSeed.end(), kBytes->begin(), kBytes->end());
        Put("options", apcFiles[i], kSeed);
    }
    os::SetModuleFileNameOverride("");
}

// Writes three frames back to back to cover both forms of the length. A nonzero first byte is the
// length of opcode and data together; a first byte of 0 says that a 16-bit length follows. The
// first frame is 2 and a bare opcode, the last is 5 for two opcode bytes and three of data.
void NetSeeds()
{
    // The writer works in a buffer of fixed size, so it must be large enough from the start. There
    // is room for 314 bytes, and 3 + 303 + 6 = 312 are written.
    std::vector<uint8_t> kFrames(2 + 1 + 3 + 300 + 8);
    ByteWriter kOut{std::span<uint8_t>(kFrames)};
    kOut.U8(2); // a bare opcode
    kOut.U16(0x0101);
    kOut.U8(0); // a long frame
    kOut.U16(300);
    for (int i = 0; i < 300; ++i)
        kOut.U8(uint8_t(i));
    kOut.U8(5);
    kOut.U16(0x0202);
    for (uint8_t uc : {1, 2, 3})
        kOut.U8(uc);
    // Cuts the unused tail off, here two bytes; left in, they would look like the beginning of
    // another frame.
    kFrames.resize(kOut.Size());
    Put("net_receive", "frames", kFrames);
}

// Enciphers a text and returns it as hex digits. Two digits stand for one byte, hence twice the
// length, and 64 more characters leave room for padding and the terminator. Both ends work with C
// strings, so a text with a zero byte inside would be cut short there.
std::string Hex(const std::string& kPlain, const char* pcKey)
{
    std::vector<char> kOut(kPlain.size() * 2 + 64);
    SeedEncipherToHex(kPlain.c_str(), pcKey, kOut.data(), kOut.size());
    return kOut.data();
}

void HandoffSeeds()
{
    const char* pcToken = "TOKEN-0123456789-abcdef";
    // Two separately enciphered pieces with a bar between them. The bar is not a hex digit, so a
    // reader can split at it before deciphering; the first piece holds five fields separated by
    // commas.
    const std::string kText = Hex("10.20.30.40,9011,user,sig,extra", pcToken) + "|" + Hex("more", pcToken);
    Put("handoff", "five", std::vector<uint8_t>(kText.begin(), kText.end()));
    const std::string kKey = "key-text";
    // The input carries its own key: one byte of length (8 here), the key text, then the hex. The
    // length byte limits a key to 255 characters.
    std::vector<uint8_t> kSeed(1, uint8_t(kKey.size()));
    kSeed.insert(kSeed.end(), kKey.begin(), kKey.end());
    const std::string kHex = Hex("hello hand-off text", kKey.c_str());
    kSeed.insert(kSeed.end(), kHex.begin(), kHex.end());
    Put("seed", "text", kSeed);
}

void WaveSeeds()
{
    // The same eight samples serve both files. In mono they are 8 frames; in stereo they are 4
    // frames of a left and a right sample, which is why the second call gives 4. Giving 8 frames
    // with 2 channels would read 16 samples from an array of 8.
    const int16_t asSamples[8] = {0, 1000, -1000, 2000, -2000, 3000, -3000, 0};
    Put("wave", "mono", miles::WaveImage::BuildPcm16(asSamples, 8, 1, 22050));
    Put("wave", "stereo", miles::WaveImage::BuildPcm16(asSamples, 4, 2, 44100));
}

void CursorSeeds()
{
    // One file for each bit depth. Neither 11 nor 9 is a multiple of 8, so at 1 bit a pixel a row
    // doesn't end on a whole byte, and the low depths have to deal with leftover bits and padding.
    // The pixel rule gives a pattern that isn't symmetric under shifting, with the second value
    // set on the diagonal.
    for (uint16_t usBits : {1, 4, 8, 24, 32})
        Put("cur", "bits" + std::to_string(usBits),
            MakeCursorFile(11, 9, usBits, 2, 3, [](uint32_t x, uint32_t y) { return CursorPixel{x ^ y, x == y}; }));
}

// Writes a crash dump from a made-up context without any crash taking place. The stack and code
// addresses are real ones of this process, so the dump writer has memory it can read; for the same
// reason the bytes can differ from one run to the next. The file is written straight to its path
// by the dump writer and not through Put.
void DumpSeeds()
{
    unsigned char aucStack[256] = {};
    crash::CrashContext kContext;
    // Rounds the address up to the next multiple of 32: an address ending in 0x05 gives (0x05 +
    // 0x1F) with the low five bits cleared, 0x20. It moves at most 31 bytes, so the stack pointer
    // stays inside the 256-byte array with at least 225 bytes above it.
    kContext.uiSp = (reinterpret_cast<uintptr_t>(aucStack) + 31) & ~uintptr_t{31};
    kContext.uiPc = reinterpret_cast<uintptr_t>(&DumpSeeds);
    kContext.uiArch = crash::kArchX86_64;
    kContext.uiHostRegisterCount = 3;
    kContext.aullHostRegisters[0] = 0x0102030405060708ull;
    crash::ExceptionRecord kRecord;
    kRecord.uiExceptionCode = crash::kExceptionAccessViolation;
    kRecord.uiExceptionAddress = kContext.uiPc;
    kRecord.uiFaultAddress = 16;
    kRecord.iSignal = SIGSEGV;
    crash::ExceptionPointers kPointers{&kRecord, &kContext};
    const std::string kPath = g_kRoot + "/dump/written";
    crash::WriteDumpFile(kPath.c_str(), kPointers, nullptr);
}
// Interface texts: colour tags, line feeds, mixed single- and double-byte words; font.ini lines.
void TextSeeds()
{
    // Puts one byte of options in front of the text. The targets take their settings from that
    // byte, so it must be there even if a case has no special wish for it.
    auto kBytes = [](uint8_t ucFlags, const std::string& kText) {
        std::vector<uint8_t> kSeed(1, ucFlags);
        kSeed.insert(kSeed.end(), kText.begin(), kText.end());
        return kSeed;
    };
    // The second tag is opened with a doubled brace and has a single closing brace inside its
    // text, so this one seed has a plain tag, an escaped-looking one and a stray brace at the end.
    Put("tagged_text", "tags", kBytes(0x03, "{color,red,Hi} there {{color,blue,x} a}b"));
    // In a C++ literal a hex escape swallows all the hex digits that follow it, so each
    // double-byte word here is followed by a space, a bracket, a line feed or another escape. A
    // letter from a to f placed right after one would become part of the escape.
    Put("tagged_text", "korean", kBytes(0x41, "ab\xC7\xD1\xB1\xDB cd\nef \xB0\xA1\xB0\xA1\xB0\xA1"));
    // The tag has no closing brace, so the parser meets the end of the text while still inside it.
    Put("tagged_text", "open", kBytes(0xB6, "{color,yellow,abc def"));
    const std::string kIni = "Nanum#Gothic 1\r\nrest";
    Put("chat_text", "lines", kBytes(0x9A, "[Ann] : hello\x01[Guild Bob] : {color,red,a long red span} end\x01\n\nx"));
    Put("chat_text", "korean", kBytes(0x23, "[\xC7\xD1\xB1\xDB] : \xB0\xA1\xB0\xA1 {color,blue,\xB0\xA1"));
    Put("font_ini", "line", std::vector<uint8_t>(kIni.begin(), kIni.end()));
    // Key maps: the defaults file's lines (selector 0) and a record with the current header (1).
    Put("keymap", "ini", kBytes(0x00, "16:87\r\n0:245\r\n17:71\r\n16:87\r\n0:112\r\n0:250\r\n18\r2:5\r\n"));
    KeyMapRecord kRecord;
    kRecord.ausEntries[0] = 16 | (87 << 8);
    kRecord.ausEntries[5] = 16 | (87 << 8);
    kRecord.ausEntries[9] = 0 | (251 << 8);
    // The vector is filled with 1 so that the first byte is the selector for this reader; the
    // remaining bytes are then written over by the record, which starts at index 1.
    std::vector<uint8_t> kMco(1 + kKeyMapRecordBytes, 0x01);
    KeyMapRecordToBytes(kRecord, kMco.data() + 1);
    Put("keymap", "mco", kMco);
    // A spawn list of three NPCs (all sixteen handles known), and one whose count claims more.
    std::vector<uint8_t> kSpawn = {0xFF, 0xFF, 3};
    for (uint8_t ucHandle : {1, 2, 3})
    {
        // An entry is 64 bytes with the handle in its first byte and zeros elsewhere. Three of
        // them after the 3-byte head make 195 bytes.
        std::vector<uint8_t> kEntry(64, 0);
        kEntry[0] = ucHandle;
        kSpawn.insert(kSpawn.end(), kEntry.begin(), kEntry.end());
    }
    Put("map_spawn", "three", kSpawn);
    // The same bytes with a count of 250 and the last 10 removed, so 185 bytes are left. The third
    // entry is now partial, and a reader that trusts the count instead of the length would run
    // past the data.
    kSpawn[2] = 250;
    kSpawn.resize(kSpawn.size() - 10);
    Put("map_spawn", "cut", kSpawn);
}
} // namespace

// Animation control files of every binary layout and both text headers.
void KfmSeeds()
{
    // One animation set is described once and written in all the layouts. Sequences come first,
    // then the transitions that name them, then the text keys and chain steps that belong to a
    // transition, and the member after its layer group; each step refers to ids set up above it.
    // Four different transition types are used, because the type decides which extra data goes
    // with them.
    NiRefPtr<NiKfmFile> spFile = new NiKfmFile;
    spFile->SetModelPath("..\\Model\\body.nif");
    spFile->SetModelRoot("Bip01");
    spFile->AddSequence(1, "idle.kf", 0);
    spFile->AddSequence(2, "walk.kf", 1);
    spFile->AddSequence(3, "run.kf", 0);
    spFile->SetTransition(1, 2, NiKfmFile::TYPE_BLEND, 0.5f);
    spFile->AddTextKeyPair(1, 2, "end", "start");
    spFile->SetTransition(2, 1, NiKfmFile::TYPE_MORPH, 0.3f);
    spFile->SetTransition(1, 3, NiKfmFile::TYPE_CHAIN, 0.2f);
    // Belongs to the chain transition from 1 to 3 set just before and passes through sequence 2,
    // so the file has a chain with a step in it and not just an empty one.
    spFile->AddChainStep(1, 3, 2, -1.0f);
    spFile->SetTransition(3, 1, NiKfmFile::TYPE_DEFAULT_SYNC, 0.0f);
    spFile->AddLayerGroup(1, "upper");
    spFile->AddLayerMember(1, NiKfmFile::LayerMember{});
    const uint32_t auiVersions[] = {NiKfmFile::MakeVersion(1, 2, 0, 0), NiKfmFile::MakeVersion(1, 2, 2, 0),
                                    NiKfmFile::MakeVersion(1, 2, 4, 0), NiKfmFile::MakeVersion(1, 2, 6, 0),
                                    NiKfmFile::MakeVersion(2, 0, 0, 0)};
    for (uint32_t uiVersion : auiVersions)
    {
        // The options are made afresh for each version, so the big-endian flag set at the end of
        // one pass doesn't carry over to the little-endian file of the next.
        KfmWriteOptions kOptions;
        kOptions.m_uiVersion = uiVersion;
        kOptions.m_pcModelFolder = uiVersion < NiKfmFile::MakeVersion(1, 2, 3, 0) ? "Sub\\" : nullptr;
        Put("kfm", "binary_" + std::to_string(uiVersion), WriteKfmBinary(*spFile, kOptions));
        kOptions.m_bBigEndian = true;
        Put("kfm", "binary_be_" + std::to_string(uiVersion), WriteKfmBinary(*spFile, kOptions));
    }
    KfmWriteOptions kText;
    kText.m_uiVersion = NiKfmFile::MakeVersion(1, 1, 0, 0);
    kText.m_pcKeyframeFolder = "Anim\\";
    Put("kfm", "text_current", WriteKfmText(*spFile, kText));
    // The same options object is used for all three text files, so this flag stays on for the last
    // two; only their version changes, one above and one below 2.0. The keyframe folder also
    // applies to all three.
    kText.m_bLegacyHeader = true;
    kText.m_uiVersion = NiKfmFile::MakeVersion(2, 1, 0, 0);
    Put("kfm", "text_legacy", WriteKfmText(*spFile, kText));
    kText.m_uiVersion = NiKfmFile::MakeVersion(1, 5, 0, 0);
    Put("kfm", "text_legacy_old", WriteKfmText(*spFile, kText));
}

void ZoneAnswerSeeds()
{
    // Ping record (the client's own request body), timestamp record, money, stats, zone link, a
    // chat line with a double-byte character at the cut.
    std::vector<uint8_t> kPing = {0};
    const OptRequest kPingRequest = BuildPingTest(1000);
    kPing.insert(kPing.end(), kPingRequest->kBody.begin(), kPingRequest->kBody.end());
    Put("zone_answers", "ping", kPing);
    std::vector<uint8_t> kStamp(1 + kTimestampSize, 0);
    kStamp[0] = 1;
    Put("zone_answers", "timestamp", kStamp);
    Put("zone_answers", "money", {2, 1, 0, 0, 0, 2, 0, 0, 0});
    Put("zone_answers", "stats", {3, 2, 0, 10, 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF});
    Put("zone_answers", "link", {4, 1, 0, 100, 0, 0, 0, 200, 0, 0, 0});
    // The body is 126 single-byte letters and then one two-byte character, 128 bytes in all.
    // Cutting it to 127 bytes would keep the first half of that character and drop the second,
    // which is the case the chat reader has to handle.
    std::vector<uint8_t> kChat(1 + 126, 'x');
    kChat[0] = 5;
    kChat.push_back(0xB0);
    kChat.push_back(0xA1);
    Put("zone_answers", "chat", kChat);
    Put("zone_answers", "kq_time", {6, 1, 0x2C, 0x01});
    Put("zone_answers", "tag", {7, 0x21, 0, 5, 0, 0, 0});
    Put("zone_answers", "weapon_effect", {8, 0x21, 0, 1});
    Put("zone_answers", "metamorphosis", {9, 0x21, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    std::vector<uint8_t> kCharged = {10, 2, 0};
    // The 2 in the head promises two records, and the resize adds the bytes for exactly two. Using
    // the protocol's own size constant keeps the seed right if the record grows.
    kCharged.resize(kCharged.size() + 2 * kChargedEffectSize, 7);
    Put("zone_answers", "charged", kCharged);
    // The name fills its 16 bytes with no zero at the end, so a reader that looks for a terminator
    // would go on into the two result bytes, 0x68 and 0x21.
    std::vector<uint8_t> kNamed(1 + 16, 'N');
    kNamed[0] = 11;
    kNamed.push_back(0x68);
    kNamed.push_back(0x21);
    Put("zone_answers", "named_result", kNamed);
    Put("zone_answers", "value", {12, 59, 0, 0, 0});
    std::vector<uint8_t> kEffects = {13, 2};
    kEffects.resize(2 + 2 * kZoneEffectSize, 3);
    Put("zone_answers", "zone_effects", kEffects);
    // Typed lines of the chat input: say, whisper, commands, developer commands, prison orders.
    Put("chat_commands", "say", {'h', 'e', 'l', 'l', 'o', ' ', ' '});
    const char* const apcLines[] = {"/w Dee  hi there", "/r back", "/Ignore Foe_1", "/trade Bob", "/s all",
                                    "$jail Mo 30 spam flooding", "$time 18 30", "$onedaytime 600", "$getpos",
                                    "/whisper Lee", "/w \xB0\xA1\xB0\xA2 x"};
    // The files are named by position, line0 to line10. A line put in the middle renames the ones
    // after it, so new lines are best added at the end if existing seed files are to keep their
    // content.
    int iLine = 0;
    for (const char* pcLine : apcLines)
        Put("chat_commands", ("line" + std::to_string(iLine++)).c_str(),
            std::vector<uint8_t>(pcLine, pcLine + std::strlen(pcLine)));
}

void LoginSeeds()
{
    // Seed, version stamp, result code, world choice answer, world list, build text.
    Put("login_messages", "seed", {0, 0xD2, 0x04});
    Put("login_messages", "version", {1, 0xD6, 0x07, 4, 27, 0});
    Put("login_messages", "code", {2, 68, 0});
    // After the selector and a status byte come a 16-byte address field padded with zeros, a port
    // and a 64-byte block. The port is little-endian: 0x33 + 0x23 * 256 = 9011, the number that
    // the world_select line of the server scenario below also uses.
    std::vector<uint8_t> kAck = {3, 6};
    for (char c : std::string("127.0.0.1"))
        kAck.push_back(uint8_t(c));
    kAck.resize(2 + 16, 0);
    kAck.push_back(0x33);
    kAck.push_back(0x23);
    kAck.resize(kAck.size() + 64, 0xA0);
    Put("login_messages", "world_select", kAck);
    std::vector<uint8_t> kList = {4, 2};
    for (int i = 0; i < 2; ++i)
    {
        // Each world takes 18 bytes: its number, a 16-byte name and a status of 6. The name is one
        // letter repeated 16 times, A for the first and B for the second, so it has no terminator
        // within its field.
        kList.push_back(uint8_t(i + 1));
        kList.resize(kList.size() + 16, uint8_t('A' + i));
        kList.push_back(6);
    }
    Put("login_messages", "world_list", kList);
    // The 29 counts the terminator: the text is 28 characters and the zero appended after the loop
    // makes up the rest. If the text is changed, this number must follow.
    std::vector<uint8_t> kBuild = {5, 29};
    for (char c : std::string("4D41524F5641444F564552413031"))
        kBuild.push_back(uint8_t(c));
    kBuild.push_back(0);
    Put("login_messages", "build_text", kBuild);

    std::vector<uint8_t> kCharList = {0, 1, 0, 1};
    // One character record of 121 bytes is appended after the 4-byte head, in keeping with the
    // last head byte, 1. CharCreateSeeds uses the same record size for a new avatar.
    kCharList.resize(kCharList.size() + 121, 0x41);
    kCharList[3 + 22] = 2;
    Put("front_end_messages", "char_list", kCharList);
    std::vector<uint8_t> kZoneAddress = {1};
    for (char c : std::string("127.0.0.1"))
        kZoneAddress.push_back(uint8_t(c));
    kZoneAddress.resize(1 + 18, 0);
    Put("front_end_messages", "zone_address", kZoneAddress);
    std::vector<uint8_t> kLinkRecord = {4, 5, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    for (char c : std::string("127.0.0.1"))
        kLinkRecord.push_back(uint8_t(c));
    kLinkRecord.resize(1 + 30, 0);
    Put("front_end_messages", "link_record", kLinkRecord);
    // The record behind the two leading bytes is 226 bytes and starts with the same stamp that
    // WindowLayoutSeeds writes: 0xD7 + 0x07 * 256 = 2007, then 1, 24, 0. Here the rest is zero, so
    // this is a valid stamp over an empty layout.
    std::vector<uint8_t> kWindowLayout = {7, 1, 0xD7, 0x07, 1, 24, 0};
    kWindowLayout.resize(2 + 226, 0);
    Put("front_end_messages", "window_layout", kWindowLayout);
    Put("front_end_messages", "prison", {10, 0xB0, 0x0D, 90, 0});
    // Zone login character data blocks (selector 11, then the block's index): learned skills,
    // passive skills, an inventory message, the title list and charged effects.
    Put("front_end_messages", "block_skills", {11, 5, 4, 0, 0, 0, 0, 1, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Put("front_end_messages", "block_passive", {11, 6, 2, 0, 200, 0, 201, 0});
    Put("front_end_messages", "block_bag", {11, 7, 1, 9, 1, 3, 0x24, 0xEB, 0x03, 2});
    Put("front_end_messages", "block_titles", {11, 9, 0, 0, 0xFF, 0xFF, 2, 0, 1, 0x80, 1, 0x81});
    Put("front_end_messages", "block_charged", {11, 10, 1, 0, 9, 0, 0, 0, 2, 0, 1, 0, 0, 0, 2, 0, 0, 0});

    // The leading 0 sends the rest to the scenario reader; the other sample_server seeds begin
    // with 1, 2 or 3 to pick a stream. The text is one string made of adjacent literals, with a
    // line feed after each command because the script is read line by line.
    std::vector<uint8_t> kScenario = {0};
    for (char c : std::string("login_port 0\nseed 7\nlogin_answers drop refuse 68 accept\nworld 1 Marova 6\n"
                              "world_select 6 127.0.0.1 9011\ncharacter 0 Aldric 12 1 Hollowmere\n"
                              "character 3 Maelis 3 8 Ashgate rename\nstart_answer refuse 1414\n"
                              "zone_login refuse 327 4\nzone_b 127.0.0.1 9013 1 Ashgate\ncue 1.5 system_message 4052\n"
                              "cue 2 send 2/96 D40F\ncue 3 link\ncue 4 close\n"))
        kScenario.push_back(uint8_t(c));
    Put("sample_server", "scenario", kScenario);
    // A client's plain-looking stream (the server unscrambles it from the seed: any bytes do).
    Put("sample_server", "stream", {1, 7, 0x01, 0x0C, 0xD6, 0x07, 4, 27, 0, 3, 0x0B, 0x0C, 1});
    // The world manager's and the zone's road as the client sends it: frames scrambled from the
    // sample seed 1234 with the client's table.
    auto Scrambled = [](uint8_t ucPick, const std::vector<std::vector<uint8_t>>& kBodies) {
        std::vector<uint8_t> kStream = {ucPick};
        // The position in the table is set once, outside the loop over the messages, and runs on
        // from one message to the next. The bodies must therefore be listed in the order they are
        // sent: taking one out or moving it changes the scrambled bytes of all that follow.
        int iKey = 1234 % kScrambleTableSize;
        for (std::vector<uint8_t> kBody : kBodies)
        {
            // Only the body is combined with the table, and only body bytes move the position on.
            // The length in front stays readable, since the receiver needs it to find the frame.
            // The loop variable is a copy, so the caller's list isn't changed.
            for (uint8_t& rucByte : kBody)
            {
                rucByte ^= kScrambleTable[iKey];
                iKey = (iKey + 1) % kScrambleTableSize;
            }
            // A length up to 255 fits in one byte; a longer one is written as 0 and two bytes, low
            // first. The 820-byte zone login, 0x334, becomes 0, 0x34, 0x03. An empty body would
            // write a lone 0 and be taken for the long form, so the lists must not contain one.
            if (kBody.size() <= 255)
                kStream.push_back(static_cast<uint8_t>(kBody.size()));
            else
                kStream.insert(kStream.end(), {0, static_cast<uint8_t>(kBody.size() & 0xFF),
                                               static_cast<uint8_t>(kBody.size() >> 8)});
            kStream.insert(kStream.end(), kBody.begin(), kBody.end());
        }
        return kStream;
    };
    std::vector<uint8_t> kWorldLogin = {0x0F, 0x0C, 's', 'a', 'm', 'p', 'l', 'e'};
    kWorldLogin.resize(2 + 18, 0);
    for (int i = 0; i < 64; ++i)
        kWorldLogin.push_back(static_cast<uint8_t>(0xA0 + (i & 0x1F)));
    // The first two bytes of each body are the opcode, low byte first, with the department above
    // the lowest ten bits. The world login's 0x0F, 0x0C is 0x0C0F: department 3, command 15. In
    // the same way the run in the zone seed below, 0x19, 0x20, is 0x2019, which is 8 and 25.
    Put("sample_server", "world_stream",
        Scrambled(2, {kWorldLogin, {0x0D, 0x08}, {0x01, 0x10, 0}, {0x07, 0x14, 1},
                      {0x0F, 0x14, 0, 'B', 'r', 'a', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                      {0x02, 0x70}, {0x04, 0x70}, {0x0C, 0x70}, {0x0E, 0x70}, {0x0A, 0x70}, {0x06, 0x7C}}));
    std::vector<uint8_t> kZoneLogin = {0x01, 0x18, 0x34, 0x12, 'A', 'l', 'd', 'r', 'i', 'c'};
    kZoneLogin.resize(2 + 18, 0);
    // 25 groups of 32 hex digits add 800 bytes to the 20 of opcode, handle and name. That makes
    // this message longer than 255 bytes, so it also covers the long form of the frame length.
    for (int i = 0; i < 25 * 32; ++i)
        kZoneLogin.push_back(static_cast<uint8_t>("0123456789abcdef"[i % 16]));
    Put("sample_server", "zone_stream", Scrambled(3, {kZoneLogin, {0x03, 0x18}, {0x05, 0x08}}));
    // In the game: a run (8/25) and a stop (8/18).
    Put("sample_server", "zone_walk",
        Scrambled(3, {kZoneLogin, {0x03, 0x18}, {0x19, 0x20, 0xE8, 3, 0, 0, 0xD0, 7, 0, 0, 0xB0, 4, 0, 0, 0xD0, 7, 0, 0},
                      {0x12, 0x20, 0xB0, 4, 0, 0, 0xD0, 7, 0, 0}}));
    // The file name is picked by length: the first line has 8 characters and becomes two_fields,
    // the second has 16 with its line feed and becomes older_three_fields. A further line would
    // need a name of its own, as it would otherwise share one of these two paths.
    for (const std::string& kLine : {std::string("2 tester"), std::string("1 tester secret\n")})
        Put("developer_login", kLine.size() < 10 ? "two_fields" : "older_three_fields",
            std::vector<uint8_t>(kLine.begin(), kLine.end()));
}

// Shader assembly of every shader model, and the code the assembler makes of it.
void ShaderSeeds()
{
    const char* const kapcTexts[][2] = {
        {"vs11", "vs_1_1\ndcl_position v0\ndcl_texcoord v1\nm4x4 oPos, v0, c0\nmov a0.x, v1.x\nmov oT0, c[a0.x + 4]\n"},
        {"ps11", "ps.1.1\ntex t0\ntexcoord t1\nmul r0, t0, v0\n+add r0.a, t1, c0\n"},
        {"ps14", "ps_1_4\ntexld r0, t0_dz\ntexcrd r1.rgb, t1\nphase\ncnd r0, r0.a, r1, 1-r0\n"},
        {"ps20", "ps_2_0\ndef c3, 0.5, 1, 0, -2.5e1\ndcl t0.xy\ndcl_cube s1\ntexldp r0, t0, s1\ncmp_sat r0, -r0, c3, r0_abs\nmov oC0, r0\n"},
        {"vs30", "vs_3_0\ndefi i0, 3, 0, 1, 0\ndcl_position v0\ndcl_position o0\ndcl_color1 o1\nloop aL, i0\nadd r0, r0, c[aL + 2]\nendloop\nif_lt r0.x, c0.y\nbreak_ge r0.x, c0.x\nendif\nmov o0, v0\nmov o1, r0\n"},
        {"ps30", "ps_3_0\ndefb b1, true\ndcl_texcoord3 v2.xy\ndcl vFace\ndcl_volume s2\nif !b1\ntexldl r1, v2, s2\nelse\ndsx r1, v2\nendif\nmov oC0, r1\nmov oDepth, vFace.x\n"},
    };
    // The text goes to the assembler's target whether or not it assembles; the code target gets a
    // seed only if it does. A failure is printed and the loop goes on with the next model, so one
    // bad text costs one code seed.
    for (const auto& kText : kapcTexts)
    {
        Put("shader_asm", kText[0], std::vector<uint8_t>(kText[1], kText[1] + std::strlen(kText[1])));
        std::vector<uint32_t> kTokens;
        std::string strErrors;
        if (!d3d9::AssembleShader(kText[1], std::strlen(kText[1]), kText[0], kTokens, strErrors))
        {
            std::fprintf(stderr, "shader seed %s: %s", kText[0], strErrors.c_str());
            continue;
        }
        // Shader code is a run of 32-bit tokens, so there are four bytes for each. The copy keeps
        // the byte order of the machine that makes the seeds.
        std::vector<uint8_t> kBytes(kTokens.size() * 4);
        std::memcpy(kBytes.data(), kTokens.data(), kBytes.size());
        Put("shader_code", kText[0], kBytes);
    }
    // Code compiled from HLSL: its constant table (matrices, a matrix array, a vector, a sampler)
    // leads it.
    const char* const pcHlsl = "float4x4 World;\nfloat4x4 Bones[3];\nfloat4 Tint;\nsampler2D Tex;\n"
                               "float4 PS(float4 p : TEXCOORD0) : COLOR\n"
                               "{ return tex2D(Tex, p.xy) * Tint + mul(p, World) + mul(p, Bones[2]); }\n";
    std::vector<uint32_t> kCode;
    std::vector<d3d9::D3DXConstantRecord> kConstants;
    std::string strErrors;
    // The shader uses all four of its globals, so none of them is left out of the constant table
    // as unused. If it doesn't compile, the message goes to stderr and only this seed is missing.
    if (d3d9::CompileHlsl(pcHlsl, std::strlen(pcHlsl), "seed", "PS", "ps_3_0", kCode, kConstants, strErrors))
    {
        std::vector<uint8_t> kBytes(kCode.size() * 4);
        std::memcpy(kBytes.data(), kCode.data(), kBytes.size());
        Put("shader_code", "hlsl_ps30", kBytes);
    }
    else
    {
        std::fprintf(stderr, "shader seed hlsl_ps30: %s", strErrors.c_str());
    }
}

// The sample binary shader files, in both byte orders.
void ShaderFileSeeds()
{
    for (const NiRefPtr<NSBShader>& spShader : NSBSampleShaders::Make())
    {
        // The stream is made anew in each pass, so the two byte orders don't end up in the same
        // buffer. A shader that can't be saved in one order is skipped for that order only, and
        // the suffix keeps the two file names apart.
        for (bool bSwap : {false, true})
        {
            EngineMemoryStream kStream;
            if (!spShader->SaveBinary(kStream, bSwap))
                continue;
            Put("shader_file", std::string(spShader->GetName()) + (bSwap ? "_big" : "_little"),
                std::vector<uint8_t>(kStream.GetData(), kStream.GetData() + kStream.GetSize()));
        }
    }
}

// The sample character files, each behind the byte that picks it in the characters target.
void CharacterSeeds()
{
    // The samples are written to a temporary folder, because the client's files refer to each
    // other by path, and then read back one at a time. The paths are joined to the folder name
    // with nothing in between, so that name has to end in a separator. If the folder or the
    // samples can't be made, the function returns and this target gets no seeds.
    const std::string kRoot = os::CreateTempDirectory("charseeds");
    if (kRoot.empty() || !WriteSampleCharacters(kRoot + "ResSystem\\", kRoot))
        return;
    // A file's place in this list, 0 to 16, is both the selector byte of its seed and the number
    // in its name. The order must therefore agree with the order of readers in the target, and a
    // new file belongs at the end.
    const char* const apcFiles[] = {"ResChar\\Fighter-m\\Fighter-m.kfm", "ResChar\\Fighter-m\\Fighter-m.nif",
                                    "ResChar\\Fighter-m\\set001.nif", "ResChar\\Fighter-m\\set255.nif",
                                    "ResChar\\Fighter-m\\Walk.kf", "ResChar\\Fighter-m\\Motion.kf",
                                    "ResChar\\Fighter-m\\Hair01.nif", "ResItem\\Sword01.nif",
                                    "ResChar\\Mossling\\Mossling.kfm", "ResSystem\\ItemInfo.qzt",
                                    "ResSystem\\ItemViewInfo.qzt", "ResSystem\\HairInfo.qzt",
                                    "ResSystem\\MobViewInfo.qzt", "ResSystem\\MobInfo.qzt",
                                    "ResSystem\\ClassName.qzt", "ResSystem\\UpEffect.qzt",
                                    "ResSystem\\FaceInfo.qzt"};
    for (size_t i = 0; i < std::size(apcFiles); ++i)
        if (auto kBytes = os::ReadWholeFile((kRoot + apcFiles[i]).c_str(), 1u << 24))
        {
            std::vector<uint8_t> kSeed(1, uint8_t(i));
            kSeed.insert(kSeed.end(), kBytes->begin(), kBytes->end());
            Put("characters", "file" + std::to_string(i), kSeed);
        }
    // Done last, since the loop above still reads from the folder.
    os::RemoveDirectoryTree(kRoot.c_str());
}

// Item table rows, records and packed dates for the item information lines, each behind the byte
// that picks the reader (and the option offset or date buffer size) in the item_lines target.
void ItemLineSeeds()
{
    // The first byte picks the reader and the row takes the remaining 375, so an index of 1 + n is
    // byte n of the row. The number at bytes 151 and 152 is 0xEE + 0x03 * 256 = 1006.
    std::vector<uint8_t> kRow(376, 0);
    kRow[0] = 0;  // pick 0: an item row
    std::memcpy(&kRow[1 + 34], "Sword", 5);
    kRow[1 + 102] = 5;
    kRow[1 + 119] = 12;
    kRow[1 + 131] = 20;
    kRow[1 + 151] = 0xEE;
    kRow[1 + 152] = 0x03;
    kRow[1 + 311] = '-';
    kRow[1 + 343] = '-';
    Put("item_lines", "row", kRow);
    // Reader 1 (7 % 3) with the option offset 2 (7 % 110 - 5): a saved-place record whose byte 2
    // doubles as an option count.
    std::vector<uint8_t> kRecord(104, 0);
    kRecord[0] = 7;
    // Byte 2 is 3, so a reader that starts its options at offset 2 sees a count of three, with the
    // bytes from 3 onward as their contents. Bytes 13 and 14 together are 0xFFFF.
    kRecord[1 + 2] = 3;
    kRecord[1 + 3] = 7;
    kRecord[1 + 13] = 0xFF;
    kRecord[1 + 14] = 0xFF;
    Put("item_lines", "record", kRecord);
    Put("item_lines", "date", {98, 24, 5, 0x0E, 0x1A});  // reader 2 (98 % 3), an 18-byte buffer (98 % 40)
}

// The inventory's messages behind their reader byte: an academy storage body (two unread bytes,
// money, three entries: slot 3, a bag location and slot 71) and a take answer (key 17, 4161).
void InventoryMessageSeeds()
{
    ItemMessageBuilder kStorage;
    // The 3 at the end of the head must equal the number of Entry calls on the next line. In front
    // of it are the selector byte, the two unread bytes and the money as two 32-bit halves, low
    // half first: 1234 and 0.
    kStorage.U8(0).U16(0).U32(1234).U32(0).U8(3);
    kStorage.Entry(3, 1000, {5}).Entry(0x2404, 1000, {1}).Entry(71, 1001, {1, 0});
    Put("inventory_messages", "storage", kStorage.Data());
    // The last two bytes are the result, low byte first: 0x41 + 0x10 * 256 = 4161.
    Put("inventory_messages", "take", {1, 17, 0, 0, 0, 0x41, 0x10});
}

// Item messages and quick-slot data, each behind the byte that picks the reader in the items target.
void ItemSeeds()
{
    auto PutPicked = [](uint8_t ucReader, const char* pcName, const std::vector<uint8_t>& kBytes) {
        std::vector<uint8_t> kSeed(1, ucReader);
        kSeed.insert(kSeed.end(), kBytes.begin(), kBytes.end());
        Put("items", pcName, kSeed);
    };
    ItemMessageBuilder kBag;
    // The 4 is the entry count and must match the four Entry calls below. The entries differ in
    // how many bytes follow the item id (1, 48, 21 and 4), because the length depends on the
    // item's class in the test tables; a wrong length would shift all the later entries.
    kBag.U8(4).U8(9);
    kBag.Entry(0x2400, 1000, {5});
    kBag.Entry(0x2001, 1005, std::vector<uint8_t>(45, 0)).Bytes({1, 0, 0});
    kBag.Entry(0x2402, 1013, {2}).Fill(20, 0xFF);
    kBag.Entry(0x3003, 1102, {1, 0, 0, 0});
    PutPicked(0, "bag", kBag.Data());
    ItemMessageBuilder kStorage;
    kStorage.Entry(0x1803, 1015, {0x02}).Fill(16, 7).Entry(0x1804, 1100, {1, 2});
    PutPicked(1, "storage", kStorage.Data());
    ItemMessageBuilder kCompact;
    kCompact.U16(1004).Fill(17, 0).U8(0x05).Fill(6, 3).U16(1001).U16(20);
    PutPicked(2, "compact", kCompact.Data());
    // The quick slots are one shared object, so they are emptied before the seeds are made and
    // again after them. Without the first reset earlier contents could get into the files; without
    // the second these two entries would stay for whatever runs later.
    ShortcutData::Reset();
    NiRefPtr<ActionShortcut> spAction = new ActionShortcut();
    spAction->m_auiValues = {1, 2, 3};
    NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
    spSkill->m_usSkillId = 29150;
    ShortcutData::Get().SetEntry(spAction.get(), 4);
    ShortcutData::Get().SetEntry(spSkill.get(), 7);
    std::array<uint8_t, ShortcutData::kBlockSize> aucBlock{};
    // The block has a fixed size and writing it can fail, in which case there is no block seed.
    // The image below is the other form of the same two entries, in slots 4 and 7, so the two
    // readers start from the same data.
    if (ShortcutData::Get().WriteToStream(aucBlock))
        PutPicked(3, "block", std::vector<uint8_t>(aucBlock.begin(), aucBlock.end()));
    PutPicked(4, "image", ShortcutData::Get().BuildImage());
    ShortcutData::Reset();
    ItemMessageBuilder kEffects;
    // The leading 2 counts two entries of the same 14-byte shape: a 32-bit number, a 16-bit number
    // and two more 32-bit numbers. The first entry is 1, 2, 0, 9 and the second 2, 1, 0, 9.
    kEffects.U16(2).U32(1).U16(2).U32(0).U32(9).U32(2).U16(1).U32(0).U32(9);
    PutPicked(5, "effects", kEffects.Data());
}

// Zone map files: block grids with doors, named areas, terrain descriptions with height files.
void WorldSeeds()
{
    BlockGridImage kGrid(32);
    kGrid.BlockRect(10, 0, 10, 20);
    Put("block_grid", "wall", kGrid.Write());
    Put("block_grid", "empty", BlockGridImage(8).Write());
    DoorFileEntry kDoor;
    kDoor.kName = "Gate";
    // The corners are both included, so 8 to 15 is 8 cells each way and 64 in all. At one bit a
    // cell that is 8 bytes, the length of both masks below; a door of another size needs masks to
    // match.
    kDoor.iX0 = 8, kDoor.iY0 = 8, kDoor.iX1 = 15, kDoor.iY1 = 15;
    kDoor.kClosedMask.assign(8, 0xF0);
    kDoor.kOpenMask.assign(8, 0x01);
    // The same door is written twice, so the reader meets two entries with one name over the same
    // cells.
    Put("block_grid", "doors", WriteDoorBlockFile({kDoor, kDoor}));
    AreaFileEntry kCircle;
    kCircle.kName = "Well";
    kCircle.fRadius = 5.0f;
    AreaFileEntry kRect;
    // A name of 32 characters, so long that a 32-byte field would have no room left for a
    // terminator. The first area has a short name, which gives the reader both cases in one file.
    kRect.kName = std::string(32, 'R');
    kRect.iKind = 1;
    kRect.fHalfExtentX = 4.0f;
    kRect.fHalfExtentY = 2.0f;
    kRect.fRotationDegrees = 45.0f;
    Put("areas", "two", WriteAreaFile({kCircle, kRect}));
    TerrainDescriptionText kDescription;
    kDescription.kHeightFileName = "h.HTD";
    kDescription.iWidth = 5;
    kDescription.iHeight = 5;
    kDescription.fCellWidth = 10.0f;
    kDescription.fCellHeight = 10.0f;
    kDescription.iQuadsWide = 2;
    kDescription.iQuadsHigh = 2;
    kDescription.kLayers.push_back(TerrainLayerText{"d.tga", "b.tga", 0.0f, 0.0f, 5.0f, 5.0f, 1.0f, 1.0f});
    // A second layer over part of the map: the ground's bake lays it over the first.
    kDescription.kLayers.push_back(TerrainLayerText{"d2.tga", "b2.tga", 1.0f, 1.0f, 3.0f, 3.0f, 2.0f, 1.0f});
    const std::string kText = WriteTerrainDescription(kDescription);
    // The description's length goes in front as two bytes, low first, so that the target can tell
    // where the text ends and the heights begin. This limits the description to 65535 bytes.
    std::vector<uint8_t> kSeed{uint8_t(kText.size() & 0xFF), uint8_t(kText.size() >> 8)};
    kSeed.insert(kSeed.end(), kText.begin(), kText.end());
    // 25 heights, one for each point of the 5 by 5 map described above. Width, height and this
    // count must be changed together.
    const std::vector<uint8_t> kHeights = WriteHeightFile(std::vector<float>(25, 3.0f));
    kSeed.insert(kSeed.end(), kHeights.begin(), kHeights.end());
    Put("terrain", "small", kSeed);
    // The same map with its heights as mesh text.
    kDescription.kHeightFileName = "h.ASE";
    // Only the height file's name differs from the first description; its extension tells the
    // reader which kind of heights to expect, so the bytes appended below must be of the mesh text
    // kind. Everything else is kept, and the two seeds describe the same ground.
    const std::string kMeshText = WriteTerrainDescription(kDescription);
    std::vector<uint8_t> kMeshSeed{uint8_t(kMeshText.size() & 0xFF), uint8_t(kMeshText.size() >> 8)};
    kMeshSeed.insert(kMeshSeed.end(), kMeshText.begin(), kMeshText.end());
    const std::string kMeshHeights = WriteMeshHeightText(5, std::vector<float>(25, 3.0f));
    kMeshSeed.insert(kMeshSeed.end(), kMeshHeights.begin(), kMeshHeights.end());
    Put("terrain", "mesh_heights", kMeshSeed);
}

// Spawn messages behind the byte that picks the command: a player, a list of two players, a
// monster, a list of monsters, a door and a list of doors, all of the sample models.
void SpawnSeeds()
{
    PlayerSpawnRecord kPlayer;
    kPlayer.usHandle = 10;
    std::strcpy(kPlayer.acName, "Seed");
    kPlayer.ucActMode = 1;
    kPlayer.ucClass = 1;
    // The class sits from bit 2 upward and has to agree with ucClass: class 1 gives 4, and with
    // the top bit 128 the byte is 132. The view messages use class 4 in the same way, which gives
    // 16 + 128 = 144.
    kPlayer.aucAppearance[0] = uint8_t(1 << 2 | 1 << 7);
    std::memset(kPlayer.aucAppearance + 4, 0xFF, 40);
    MobSpawnRecord kMob;
    kMob.usHandle = 20;
    kMob.usMobId = sample_char::kMonster;
    kMob.ucExtraKind = 0;
    kMob.aucExtra[0] = 3;
    DoorSpawnRecord kDoor;
    kDoor.usHandle = 30;
    kDoor.usMobId = sample_char::kMonster;
    kDoor.usScaleThousandths = 1000;
    std::strcpy(kDoor.acName, "Gate");
    // Each seed starts with the byte that picks the command, and WriteSpawnRecord appends to what
    // is already there. The list forms have a second byte, the count, which must equal the number
    // of records appended after it.
    std::vector<uint8_t> kSeed{0};
    WriteSpawnRecord(kPlayer, kSeed);
    Put("spawn", "player", kSeed);
    kSeed = {1, 2};
    WriteSpawnRecord(kPlayer, kSeed);
    // The second player is the first with another handle. Handles tell characters apart, so
    // without this change the list would bring the same character twice.
    kPlayer.usHandle = 11;
    WriteSpawnRecord(kPlayer, kSeed);
    Put("spawn", "players", kSeed);
    kSeed = {2};
    WriteSpawnRecord(kMob, kSeed);
    Put("spawn", "mob", kSeed);
    kSeed = {3, 2};
    WriteSpawnRecord(kMob, kSeed);
    kMob.usHandle = 21;
    // The record is reused with a new handle and another monster id, so the list holds a plain
    // monster followed by an NPC. The changes stay in kMob, and the guard seed further down starts
    // from them.
    kMob.usMobId = sample_char::kNpcMob;
    WriteSpawnRecord(kMob, kSeed);
    Put("spawn", "mobs", kSeed);
    kSeed = {4};
    WriteSpawnRecord(kDoor, kSeed);
    Put("spawn", "door", kSeed);
    kSeed = {5, 1};
    WriteSpawnRecord(kDoor, kSeed);
    Put("spawn", "doors", kSeed);
    // A guard dressed from its look row, and a look row with the guard's sequence at its head.
    kMob.usHandle = 22;
    kMob.usMobId = sample_char::kGuardMob;
    kMob.ucExtraKind = 2;
    kSeed = {2};
    WriteSpawnRecord(kMob, kSeed);
    Put("spawn", "guard", kSeed);
    kSeed.assign(1 + 24 + 32, 0);
    kSeed[0] = 7;
    // Only the low byte of the id is stored and the byte after it stays 0, so the guard's id in
    // the sample models must be below 256 for this row to match it. The weapon's name begins 24
    // bytes into the row.
    kSeed[1] = uint8_t(sample_char::kGuardMob);
    kSeed[3] = 0x28;
    kSeed[4] = 0x11;
    kSeed[5] = 0x03;
    std::memcpy(kSeed.data() + 1 + 24, "Oak Sword", 9);
    Put("spawn", "npc_look", kSeed);
    // The own character's zone entry record: handle 5 at (1000, 2000), then the same cut short.
    kSeed.assign(1 + kEntryRecordSize, 0);
    kSeed[0] = 6;
    kSeed[1] = 5;
    const uint32_t auiEntryAt[2] = {1000, 2000};
    std::memcpy(kSeed.data() + 1 + 230, auiEntryAt, sizeof(auiEntryAt));
    Put("spawn", "entry", kSeed);
    // Takes off the last byte, so the record is exactly one byte shorter than its size. This is
    // the nearest miss for the length check in front of it.
    kSeed.pop_back();
    Put("spawn", "entry_short", kSeed);
    // In-game messages: department, command (two bytes), payload.
    Put("game_messages", "misc_result", {2, 96, 0, 0x41, 0x00});
    Put("game_messages", "stat_points", {4, 91, 0, 7});
    Put("game_messages", "ground_skill", {7, 12, 0, 1, 2, 3, 4, 5, 6, 7, 8});
    // The harness treats 3/21 apart: it expects the payload's length only if the extra listener
    // takes the message, even though the state's table has an entry for the pair. The payload is
    // empty, so its length is even and the listener leaves it alone.
    Put("game_messages", "keep_world", {3, 21, 0});
    Put("game_messages", "dice", {43, 2, 0, 1, 2});
    // Item, menu, charged, quest and skill messages (the harness loads the test item tables:
    // 1000 + class, 1000 a one-byte class, 1024 a four-byte class).
    Put("game_messages", "cell_change", {12, 1, 0, 0x03, 0x24, 0x07, 0x24, 0xE8, 0x03, 0x07});
    Put("game_messages", "equip_change", {12, 2, 0, 0, 0, 3, 0x00, 0x04, 1, 0, 0, 0});
    Put("game_messages", "bag_list", {12, 45, 0, 3, 1, 0x02, 0x24, 0xE8, 0x03, 9, 4, 0x05, 0x24, 0x00, 0x04, 1, 2, 3, 4});
    Put("game_messages", "entry_list", {12, 33, 0, 0x41, 0x10, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    Put("game_messages", "item_use", {12, 10, 0, 0xE8, 0x03, 2, 0, 0, 0, 0x41, 0x03, 0xFF, 0xFF});
    Put("game_messages", "title_list", {15, 11, 0, 5, 0, 9, 0, 1, 2, 3, 4, 5, 6, 7});
    Put("game_messages", "charged_add", {36, 3, 0, 77, 0, 0, 0, 2, 0, 10, 0, 0, 0, 20, 0, 0, 0});
    Put("game_messages", "skill_learn", {18, 4, 0, 0xB9, 0x0B, 0});
    Put("game_messages", "quest_page", {17, 1, 0, 7, 0, 2, 0, 0, 0, 202, 0, 0, 0, 0, 0, 0x84, 0x03, 0, 0});
    // The character features: area watches, tournament storage, stat answers, guild list pages,
    // invitations and results.
    std::vector<uint8_t> kArea = {27, 5, 0};
    kArea.resize(3 + 32, 'A');
    Put("game_messages", "area_enter", kArea);
    // Enter and leave have the same body, so only the command byte is changed. The same is done
    // for the guild and academy invitations below, where the department changes too.
    kArea[1] = 7;
    Put("game_messages", "area_leave", kArea);
    std::vector<uint8_t> kStorage = {29, 146, 0, 0x40, 0x12};
    kStorage.resize(3 + 18, 0);
    kStorage.push_back(2);
    // Two records of 7 bytes, matching the count of 2 before them. Slot 3 is an ordinary one; slot
    // 40 lies past the 36 slots that the tournament target accepts, so the handler meets a slot it
    // can't place.
    for (const uint8_t ucSlot : {uint8_t(3), uint8_t(40)})
        kStorage.insert(kStorage.end(), {2, ucSlot, 0x10, 0xE8, 0x03, 1, 0});
    Put("game_messages", "tournament_storage", kStorage);
    Put("game_messages", "stat_spent", {4, 95, 0, 2});
    Put("game_messages", "stat_refused", {4, 97, 0, 7, 0});
    std::vector<uint8_t> kPage = {29, 4, 0, 0x41, 0x0C, 3, 9, 0, 2, 0};
    kPage.resize(kPage.size() + 2 * 42, 'g');
    Put("game_messages", "guild_list", kPage);
    std::vector<uint8_t> kInvite = {29, 11, 0};
    kInvite.resize(3 + 32, 'n');
    Put("game_messages", "guild_invitation", kInvite);
    kInvite[0] = 38;
    kInvite[1] = 43;
    Put("game_messages", "academy_invitation", kInvite);
    std::vector<uint8_t> kResult = {38, 42, 0};
    kResult.resize(3 + 16, 'n');
    // The result is little-endian, 0xC9 + 0x17 * 256 = 6089. The name before it fills its 16 bytes
    // without a terminator.
    kResult.insert(kResult.end(), {0xC9, 0x17});
    Put("game_messages", "academy_result", kResult);
    // Store lists, events and mini-house messages: a selling list with one entry of slot 25, a
    // buying list with one entry of slot 19, an NPC text, a sequence reset, the furniture load
    // (last packet), the house information, a furniture list, the portal list and a rename.
    Put("game_messages", "store_sell_list", {26, 8, 0, 0x41, 0x0A, 40, 0, 1, 11, 25, 5, 0, 0, 0, 0, 0, 0, 0, 0xF9, 0x03});
    Put("game_messages", "store_buy_list", {26, 9, 0, 0x41, 0x0A, 40, 0, 1, 19, 0xE8, 0x03, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0});
    // The 5 is the length of the text and there is no terminator after it, so the text ends where
    // the payload ends.
    Put("game_messages", "npc_text", {27, 12, 0, 31, 0, 5, 'h', 'e', 'l', 'l', 'o'});
    std::vector<uint8_t> kAniReset{27, 13, 0, 40, 0};
    kAniReset.resize(kAniReset.size() + 32, 'S');
    Put("game_messages", "ani_reset", kAniReset);
    std::vector<uint8_t> kFurnitureLoad{35, 9, 0, 1, 255, 65, 0, 0xB9, 0x0B};
    kFurnitureLoad.resize(kFurnitureLoad.size() + 17, 0);
    Put("game_messages", "furniture_load", kFurnitureLoad);
    std::vector<uint8_t> kHouseInfo{35, 11, 0, 0x81, 0x11, 0, 0, 5, 1, 'H', 'o', 'm', 'e'};
    kHouseInfo.resize(3 + 140, 0);
    kHouseInfo.insert(kHouseInfo.end(), {0, 7, 0, 1, 40, 0});
    Put("game_messages", "house_info", kHouseInfo);
    std::vector<uint8_t> kFurnitureList{35, 36, 0, 2, 10, 0, 0xB9, 0x0B};
    // The list claims two pieces. The first is the four bytes given, with id 0xB9 + 0x0B * 256 =
    // 3001, and 17 of filler; the second is 21 bytes of filler, the same length in all.
    kFurnitureList.resize(kFurnitureList.size() + 17 + 21, 1);
    Put("game_messages", "furniture_list", kFurnitureList);
    // A count of 2 and two entries of six bytes, a 32-bit number followed by a 16-bit one: 5 with
    // 1, and 6 with 2.
    Put("game_messages", "portal_list", {35, 75, 0, 2, 0, 5, 0, 0, 0, 1, 0, 6, 0, 0, 0, 2, 0});
    std::vector<uint8_t> kRename{45, 13, 0, 0, 'B', 'o'};
    // The two letters and 14 zeros fill a 16-byte name, and the other 16 zeros make a second,
    // empty one.
    kRename.resize(kRename.size() + 14 + 16, 0);
    Put("game_messages", "rename", kRename);
    // Trade, soul-stone, friend, kingdom-quest, title, notice and event messages.
    Put("game_messages", "trade_putitem", {19, 15, 0, 5, 3});
    Put("game_messages", "trade_otheritem", {19, 16, 0, 4, 0xF4, 0x01, 1});
    Put("game_messages", "trade_money", {19, 24, 0, 7, 0, 0, 0, 2, 0, 0, 0});
    Put("game_messages", "stone_count", {20, 3, 0, 2, 0});
    std::vector<uint8_t> kFriends{21, 7, 0, 2};
    // Two friend records of 68 bytes each after the 4-byte head. CommunityRowSeeds builds a single
    // record of the same size with its fields filled in.
    kFriends.resize(4 + 2 * 68, 0x41);
    Put("game_messages", "friend_list", kFriends);
    std::vector<uint8_t> kFriendAnswer{21, 2, 0};
    kFriendAnswer.resize(3 + 32, 0x42);
    kFriendAnswer.push_back(0x42);
    kFriendAnswer.push_back(0x09);
    Put("game_messages", "friend_answer", kFriendAnswer);
    // The text holds %s and %n, which the printf functions act on if a text is passed as their
    // format. The seed therefore shows whether the message is handled as plain text. Its length,
    // 6, stands in front.
    Put("game_messages", "kq_text", {22, 11, 0, 6, 'a', '%', 's', '%', 'n', '!'});
    Put("game_messages", "kq_join", {22, 6, 0, 1, 0, 0, 0, 0x91, 0x09});
    Put("game_messages", "kq_ids", {22, 30, 0, 2, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    Put("game_messages", "kq_timeleft", {22, 34, 0, 10, 0, 70, 0});
    Put("game_messages", "title_gain", {24, 4, 0, 7, 0xC5});
    Put("game_messages", "title_change", {24, 3, 0, 5, 0, 10, 1, 0x77, 0x77});
    std::vector<uint8_t> kAnnounce{25, 2, 0, 11, 0};
    for (const char c : std::string("Bob:hello"))
        kAnnounce.push_back(uint8_t(c));
    Put("game_messages", "announce", kAnnounce);
    std::vector<uint8_t> kBlock{42, 6, 0, 0x00, 0x1C};
    kBlock.resize(5 + 18, 0x43);
    Put("game_messages", "block_add", kBlock);
}

void ActionFileSeeds()
{
    ActionRecord kRecord;
    kRecord.usTextKeyCheck = 0xABCD;
    std::strcpy(kRecord.acSequence, "&Attack");
    std::strcpy(kRecord.acAction, "Attack01");
    kRecord.iSequenceId = 301010;
    std::strcpy(kRecord.aacEffects[0], "Eff_Burst");
    std::strcpy(kRecord.aacEffects[1], "-");
    std::strcpy(kRecord.aacEffects[2], "*Eff_Arrow");
    std::strcpy(kRecord.aacSounds[0], "Swing");
    std::strcpy(kRecord.aacSounds[1], "-");
    // The record is written twice, so both rows have the same name and sequence. Of the three
    // effect names one is plain, one is a lone dash and one has a star in front, and the sound
    // names also include a dash, so the reader sees each form.
    const std::vector<uint8_t> kFile = ActionTable::Write({kRecord, kRecord});
    for (const char* pcKey : {"!eE0", "!eS0", "!eE2"})
    {
        std::vector<uint8_t> kSeed{4};
        // The seed is the key's length, the key and then the file. The 4 in front and the pcKey +
        // 4 here must agree with the length of the keys; the name of the seed takes the key from
        // its third character, giving for instance two_records_E0.
        kSeed.insert(kSeed.end(), pcKey, pcKey + 4);
        kSeed.insert(kSeed.end(), kFile.begin(), kFile.end());
        Put("action_file", std::string("two_records_") + (pcKey + 2), kSeed);
    }
    // A key length of 0 followed by four zero bytes, so there is neither a key nor a record.
    Put("action_file", "empty", {0, 0, 0, 0, 0});
}

// Dialog scripts (first byte even) and a quest file image (first byte odd) for the quests target.
void QuestSeeds()
{
    auto PutScript = [](const char* pcName, const std::string& kScript) {
        std::vector<uint8_t> kSeed(1, 0);
        kSeed.insert(kSeed.end(), kScript.begin(), kScript.end());
        Put("quests", pcName, kSeed);
    };
    PutScript("dialog", "Welcome, [NAME]!\nThe road is long.\n[LINE]\n[BUTTON] = [Yes][12]\n[NEXT]\n[SHOW_REWARD]\n");
    PutScript("menu", "Hello\n[MENU]\n[END]Page two\n[BUTTON_NPC]=[Shop][open_shop]\n[END]\xB0\xA1 [EMOTION][3]\n[DELAY][30]");
    // Collects broken markup: a closing bracket without an opening one, a button line without an
    // equals sign and a bracket still open at the end of the script.
    PutScript("bad", "text ] more [SCENARIO] x\n[BUTTON] no equals\n[open");
    // Version 2, one record: the 592-byte fixed part with blocks of 3, 1 and 2 bytes.
    std::vector<uint8_t> kImage = {1, 2, 0, 1, 0};
    std::vector<uint8_t> kRecord(592, 0);
    // The first two bytes hold the record's whole length: 0x56 + 0x02 * 256 = 598, which is the
    // fixed 592 and the 6 bytes of the blocks. The numbers at 568, 570 and 572 are the block
    // lengths and add up to that 6, as does the filler appended below; all of these must change
    // together.
    kRecord[0] = 0x56;
    kRecord[1] = 0x02;
    kRecord[4] = 7;
    kRecord[568] = 3;
    kRecord[570] = 2;
    kRecord[572] = 1;
    kImage.insert(kImage.end(), kRecord.begin(), kRecord.end());
    kImage.insert(kImage.end(), 6, 0xAB);
    Put("quests", "questdata", kImage);
    // The quest messages' coordinate rows (first byte 4): a whole row of the Mossling on
    // Hollowmere (mob id, 12-byte map name, centre, width, height, side), a short row, an empty one.
    std::vector<uint8_t> kRows = {4, 34, 1, 0};
    const std::string kMap = "Hollowmere";
    // A row begins with its length. The 34 counts the id (2), the map name (12) and five 32-bit
    // numbers (20), so the name is padded with two zeros to its 12 bytes here.
    kRows.insert(kRows.end(), kMap.begin(), kMap.end());
    kRows.insert(kRows.end(), 12 - kMap.size(), 0);
    for (uint32_t uiValue : {500u, 60u, 160u, 120u, 0u})
        for (int i = 0; i < 4; ++i)
            kRows.push_back(static_cast<uint8_t>(uiValue >> (8 * i)));
    // The short row says 6 and has six bytes, which end within the map name. The last 0 is the
    // length of the empty row.
    kRows.insert(kRows.end(), {6, 2, 0, 'A', 's', 'h', 0, 0});
    Put("quest_messages", "coordinate_rows", kRows);
}

// The sample text shader files.
void ShaderTextSeeds()
{
    for (const auto& kText : NSBSampleShaders::Texts())
        Put("shader_text", kText.first, std::vector<uint8_t>(kText.second.begin(), kText.second.end()));
}

// Character creation: the new avatar answer, a refusal, and one row each of the hair, face and
// hair colour tables (the first byte picks the reader).
void CharCreateSeeds()
{
    // The record of 121 bytes begins at index 2, behind the selector and one more byte, so the
    // name is at its byte 4. The appearance byte at 40 is 0x80 + 8 * 4 + 1 = 161.
    std::vector<uint8_t> kSuccess(1 + 1 + 121, 0);
    kSuccess[0] = 0;
    std::memcpy(kSuccess.data() + 2 + 4, "Newcomer", 8);
    kSuccess[2 + 40] = 0x80 | (8 << 2) | 1;
    Put("char_create", "created", kSuccess);
    Put("char_create", "refused", {1, 132, 0});
    // Makes a table of a single row and puts the reader's number in front. The layout number must
    // be the one the reader expects, and the row's columns must fit it, since the builder just
    // appends what it is given.
    auto Table = [](uint8_t ucPick, uint32_t uiLayout, const TableRowBuilder& kRow) {
        DataTableWriter kWriter(uiLayout);
        kWriter.AddRow(kRow);
        std::vector<uint8_t> kBytes = {ucPick};
        const std::vector<uint8_t> kTable = kWriter.Build();
        kBytes.insert(kBytes.end(), kTable.begin(), kTable.end());
        return kBytes;
    };
    Put("char_create", "hair",
        Table(2, 13583, TableRowBuilder().PutU8(0).PutZeros(32).PutText("Short", 32).PutU8(0).PutU32(3).PutU32(3).PutU32(1).PutU32(2)));
    Put("char_create", "face", Table(3, 571, TableRowBuilder().PutU8(0).PutText("Plain", 32).PutU8(0)));
    Put("char_create", "colour", Table(4, 197, TableRowBuilder().PutZeros(16).PutText("Black", 45).PutU8(1)));
}

// The hair shop: a coupon list, a purchase result and one hair row (the first byte picks).
void HairShopSeeds()
{
    std::vector<uint8_t> kList = {0, 0x80, 0x12};
    // Six pairs of a 16-bit item and a 16-bit amount, low byte first. Only the first is in use
    // (item 1003, amount 2); the other five have 0xFFFF for the item and 0 for the amount, so the
    // list has its full length of 24 bytes.
    for (int i = 0; i < 6; ++i)
        for (uint16_t us : {uint16_t(i == 0 ? 1003 : 0xFFFF), uint16_t(i == 0 ? 2 : 0)})
        {
            kList.push_back(static_cast<uint8_t>(us & 0xFF));
            kList.push_back(static_cast<uint8_t>(us >> 8));
        }
    Put("hair_shop", "coupons", kList);
    Put("hair_shop", "purchased", {1, 0x80, 0x12});
    DataTableWriter kWriter(13583);
    kWriter.AddRow(TableRowBuilder().PutU8(0).PutZeros(32).PutText("Short", 32).PutU8(0).PutU32(3).PutU32(3).PutU32(1).PutU32(2));
    // A second style with another number and a nonzero byte after its name, so the reader has two
    // rows that differ in the columns around the text.
    kWriter.AddRow(TableRowBuilder().PutU8(7).PutZeros(32).PutText("Long", 32).PutU8(5).PutU32(3).PutU32(3).PutU32(1).PutU32(2));
    std::vector<uint8_t> kBytes = {2};
    const std::vector<uint8_t> kTable = kWriter.Build();
    kBytes.insert(kBytes.end(), kTable.begin(), kTable.end());
    Put("hair_shop", "hair", kBytes);
}

// VIEW, ACT and BAT messages behind the department byte (0: 7, 1: 8, 2: 9) and the command byte:
// spawn lists, a door list, state effects, a say line, a walk, the admin notice, own skill hits,
// an area skill, a hit result, a swing's damage and an abnormal state given.
void ViewMessageSeeds()
{
    auto U16 = [](std::vector<uint8_t>& rk, uint32_t ui) {
        rk.push_back(uint8_t(ui & 0xFF));
        rk.push_back(uint8_t(ui >> 8 & 0xFF));
    };
    // Writes the low half first, so the four bytes come out little-endian whatever the machine:
    // 70000 is 0x00011170 and becomes 70 11 01 00.
    auto U32 = [&](std::vector<uint8_t>& rk, uint32_t ui) {
        U16(rk, ui & 0xFFFF);
        U16(rk, ui >> 16);
    };
    PlayerSpawnRecord kPlayer;
    kPlayer.usHandle = 0x20;
    std::strcpy(kPlayer.acName, "Seed");
    kPlayer.ucActMode = 1;
    kPlayer.ucClass = 4;
    kPlayer.aucAppearance[0] = uint8_t(4 << 2 | 1 << 7);
    std::memset(kPlayer.aucAppearance + 4, 0xFF, 40);
    kPlayer.ucAura = 120;
    std::vector<uint8_t> kSeed{0, 7, 2};
    WriteSpawnRecord(kPlayer, kSeed);
    // A fresh handle for the second player, as the list would otherwise name one character twice.
    kPlayer.usHandle = 0x21;
    WriteSpawnRecord(kPlayer, kSeed);
    Put("view_messages", "players", kSeed);
    MobSpawnRecord kMob;
    kMob.usHandle = 0x30;
    kMob.usMobId = sample_char::kMonster;
    kMob.ucExtraKind = 0;
    kSeed = {0, 9, 1};
    WriteSpawnRecord(kMob, kSeed);
    Put("view_messages", "mobs", kSeed);
    DoorSpawnRecord kDoor;
    kDoor.usHandle = 0x40;
    kDoor.usMobId = sample_char::kMonster;
    kDoor.usScaleThousandths = 1000;
    // Fills the door's 32-byte name without a zero, unlike the short "Gate" in the spawn seeds, so
    // that reading it must stop at the field's end.
    std::memset(kDoor.acName, 'G', 32);
    kSeed = {0, 16, 1};
    WriteSpawnRecord(kDoor, kSeed);
    Put("view_messages", "doors", kSeed);
    kSeed = {0, 25, 0x10, 0, 2};
    // Two effects of three 32-bit numbers each, which is why six are written after the count of 2.
    for (uint32_t i = 0; i < 6; ++i)
        U32(kSeed, i);
    Put("view_messages", "state_effects", kSeed);
    kSeed = {1, 2, 0x10, 0, 5, 2, 'h', 'e', 'l', 'l', 'o'};
    Put("view_messages", "say", kSeed);
    kSeed = {1, 24, 0x10, 0};
    for (const uint32_t ui : {100u, 100u, 400u, 500u})
        U32(kSeed, ui);
    U16(kSeed, 30);
    Put("view_messages", "walk", kSeed);
    const std::string kNotice = "Admin level is 100";
    // The length byte is taken from the text, 18 here, so the text can be changed freely up to 255
    // characters.
    kSeed = {1, 17, uint8_t(kNotice.size())};
    kSeed.insert(kSeed.end(), kNotice.begin(), kNotice.end());
    Put("view_messages", "notice", kSeed);
    kSeed = {2, 57};
    U16(kSeed, 5);
    kSeed.push_back(2);
    U32(kSeed, 100);
    U32(kSeed, 100);
    // Two hits of 14 bytes each, as the count of 2 before them says. The value 70000 doesn't fit
    // in 16 bits, so a reader that narrows it would show 4464.
    for (const uint16_t usTarget : {0x10, 0x11})
    {
        U16(kSeed, usTarget);
        kSeed.push_back(0x80);
        kSeed.push_back(0);
        U32(kSeed, 70000);
        U32(kSeed, 0);
        U16(kSeed, 1);
    }
    Put("view_messages", "skill_hits", kSeed);
    kSeed = {2, 59, 0x10, 0, 5, 0};
    U32(kSeed, 100);
    U32(kSeed, 100);
    kSeed.push_back(1);
    U16(kSeed, 0x11);
    U32(kSeed, 10);
    U32(kSeed, 0x00100000);
    kSeed.push_back(0xF0);
    U16(kSeed, 2);
    Put("view_messages", "area", kSeed);
    kSeed = {2, 60, 0x10, 0};
    U32(kSeed, 40);
    U16(kSeed, 0);
    U16(kSeed, 0xFFFF);
    U16(kSeed, 1);
    kSeed.push_back(1);
    Put("view_messages", "hit_result", kSeed);
    kSeed = {2, 72, 0x10, 0, 7, 0, 0x41};
    U16(kSeed, 25);
    U32(kSeed, 0);
    U16(kSeed, 0);
    Put("view_messages", "swing", kSeed);
    kSeed = {2, 39, 0x10, 0};
    U32(kSeed, 391);
    Put("view_messages", "abstate_add", kSeed);
}

// The community and action window rows: an action view row, a friend record last seen in
// March, a promise member in the game, and promise data with two disciples.
void CommunityRowSeeds()
{
    // As in the other row seeds, index 0 picks the reader and 1 + n is byte n of the row. The
    // number is at byte 0, the name at 1, a 0xFFFF at 65 and the action's name at 67.
    std::vector<uint8_t> kAction(1 + 105, 0);
    kAction[0] = 0;
    kAction[1] = 20;
    std::memcpy(kAction.data() + 2, "dance", 5);
    kAction[1 + 65] = 0xFF;
    kAction[1 + 66] = 0xFF;
    std::memcpy(kAction.data() + 1 + 67, "Action000", 9);
    Put("community_rows", "action", kAction);
    std::vector<uint8_t> kFriend(1 + 68, 0);
    kFriend[0] = 1;
    // The time is packed into one number: the year from bit 1, the month from bit 12, then 14 from
    // bit 16 and 8 from bit 21. The year needs 11 bits and so ends just below the month. The sum
    // is 0x010E3FD2, stored by the loop as D2 3F 0E 01.
    const uint32_t uiSeen = (2025u << 1) | (3u << 12) | (14u << 16) | (8u << 21);
    for (int i = 0; i < 4; ++i)
        kFriend[1 + i] = static_cast<uint8_t>(uiSeen >> (8 * i));
    std::memcpy(kFriend.data() + 5, "Ann", 3);
    kFriend[1 + 21] = 12;
    std::memcpy(kFriend.data() + 1 + 24, "Hollow", 6);
    std::memcpy(kFriend.data() + 1 + 36, "a note", 6);
    Put("community_rows", "friend", kFriend);
    std::vector<uint8_t> kMember(1 + 22, 0);
    kMember[0] = 2;
    std::memcpy(kMember.data() + 1, "Sage", 4);
    kMember[1 + 16] = 1;
    kMember[1 + 20] = 70;
    Put("community_rows", "member", kMember);
    std::vector<uint8_t> kData = {3};
    // The member's row is used again without its selector byte, hence the + 1. The 2 in the next
    // line counts the disciples, each of them a 22-byte row like the member's own.
    kData.insert(kData.end(), kMember.begin() + 1, kMember.end());
    kData.insert(kData.end(), {1, 2, 0});
    for (const char* pcName : {"Pip", "Bo"})
    {
        std::vector<uint8_t> kDisciple(22, 0);
        std::memcpy(kDisciple.data(), pcName, std::strlen(pcName));
        kData.insert(kData.end(), kDisciple.begin(), kDisciple.end());
    }
    Put("community_rows", "promise_data", kData);
}

// The dice hall of fame (43/25): two names in the first list, one in the second.
void DiceWindowsSeeds()
{
    std::vector<uint8_t> kFame = {0x48, 0x1D, 2};
    for (const char* pcName : {"Brenna", "Corwin"})
    {
        std::vector<uint8_t> kEntry(20, 0);
        std::memcpy(kEntry.data(), pcName, std::strlen(pcName));
        kEntry[16] = 0x10;
        kFame.insert(kFame.end(), kEntry.begin(), kEntry.end());
    }
    // The first list has a fixed length whatever its count says: 3 bytes of head and 20 places of
    // 20 bytes make 403. The 18 unused places are zeros, and the second list's count follows at
    // that point.
    kFame.resize(403, 0);
    kFame.push_back(1);
    kFame.insert(kFame.end(), kFame.begin() + 3, kFame.begin() + 23);
    Put("dice_windows", "hall_of_fame", kFame);
}

// A window layout record as the client keeps it: the stamp 2007, 1, 24, 0, 24 places spread over
// the screen, both chat panels sized, made at 1024 x 768; and one whose chat panel is unsized.
void WindowLayoutSeeds()
{
    // The record is laid out by offset: the stamp at the start, the number of places at 6, the
    // places from 10, and six 32-bit numbers from 202. With 24 places of 8 bytes the places end at
    // 10 + 192 = 202, and the six numbers end at 226, the record's size.
    std::vector<uint8_t> kRecord(226, 0);
    auto Put32 = [&](size_t uiAt, uint32_t uiValue) {
        for (int b = 0; b < 4; ++b)
            kRecord[uiAt + b] = static_cast<uint8_t>(uiValue >> (8 * b));
    };
    auto PutFloat = [&](size_t uiAt, float fValue) {
        uint32_t uiBits = 0;
        std::memcpy(&uiBits, &fValue, 4);
        Put32(uiAt, uiBits);
    };
    kRecord[0] = 0xD7;
    kRecord[1] = 0x07;
    kRecord[2] = 1;
    kRecord[3] = 24;
    Put32(6, 24);
    for (uint32_t i = 0; i < 24; ++i)
    {
        // The first coordinate goes up from 0 to 23/24 while the second goes down from 23/24 to 0.
        // All are fractions below 1 and no two places are the same, so a mix-up of places or of
        // the two coordinates is visible.
        PutFloat(10 + 8 * i, static_cast<float>(i) / 24.0f);
        PutFloat(14 + 8 * i, static_cast<float>(23 - i) / 24.0f);
    }
    Put32(202, 360);
    Put32(206, 300);
    Put32(210, 140);
    Put32(214, 120);
    Put32(218, 1024);
    Put32(222, 768);
    Put("window_layout", "sized", kRecord);
    // Only the numbers at 202 and 210 are cleared. Those at 206 and 214 keep 300 and 120, so the
    // reader meets sizes that are only half there.
    Put32(202, 0);
    Put32(210, 0);
    Put("window_layout", "unsized", kRecord);
}

// The sample effect files.
void EffectFileSeeds()
{
    for (const auto& kText : EffectSampleFiles::Texts())
        Put("effect_file", kText.first, std::vector<uint8_t>(kText.second.begin(), kText.second.end()));
    for (const auto& kText : EffectSampleFiles::Texts())
        Put("effect_compile", kText.first, std::vector<uint8_t>(kText.second.begin(), kText.second.end()));
    // A texture with annotations and a sampler state block (left out of the compiled text).
    const std::string kTextured =
        "texture Map < string NTM = \"shader\"; string name = \"a;b.dds\"; >;\n"
        "sampler2D Surface = sampler_state { Texture = <Map>; MinFilter = Linear; };\n"
        "float4 PS(float2 kUv : TEXCOORD0) : COLOR { return tex2D(Surface, kUv); }\n"
        "technique T { pass P0 { PixelShader = compile ps_2_0 PS(); } }\n";
    // The quoted name has a semicolon inside it. Code that takes the first semicolon for the end
    // of the annotation would stop within the string.
    Put("effect_compile", "textured", std::vector<uint8_t>(kTextured.begin(), kTextured.end()));
}

void ScreenConfSeeds()
{
    const std::string kText = SampleScreenSettingsText();
    Put("screen_conf", "default", std::vector<uint8_t>(kText.begin(), kText.end()));
    // Each value is awkward in its own way: a factor of 0, a scaling of 40 and a count that isn't
    // a number at all. Further settings are absent, so the reader also has to fill in what it
    // doesn't find.
    const std::string kOdd = "[GlowScreenEffect]\nEnable=true\nGaussFactor=0\nDownScaling=40\nNumBlurring=x\n";
    Put("screen_conf", "odd", std::vector<uint8_t>(kOdd.begin(), kOdd.end()));
}

void ToonSceneSeeds()
{
    EngineStartup();
    // Rooms and portals have their own library, which is set up before any of them is made or
    // saved. The engine was already started by SceneSeeds in a full run; the call above keeps this
    // function from depending on that.
    InitPortalLibrary();
    NiRefPtr<NsPgToonRegister_v2> spRegistry(new NsPgToonRegister_v2());
    // A model node with the toon parameters and the marker.
    NiRefPtr<NiNode> spModel(new NiNode);
    NiRefPtr<NsPgToonExtraData> spParameters(new NsPgToonExtraData);
    spParameters->m_fLineSize = 0.25f;
    spModel->AddExtraDataWithName("PTSEV2", spParameters.get());
    // The marker comes from the registry, so spRegistry has to exist before the model is marked
    // and is kept for the rest of the function.
    spModel->AddExtraData(spRegistry->GetMarker());
    Put("toon_scene", "toon_model", SaveScene({spModel.get()}));
    // Two files of rooms: a hall, and a linking hall with a portal into an annex.
    NiRefPtr<NiNode> spFirst(new NiNode);
    NiRefPtr<NiRoom> spHall(new NiRoom);
    spHall->SetName("Hall");
    NiRefPtr<NiNode> spFixture(new NiNode);
    spFixture->SetTranslate(2.0f, 0.0f, 0.0f);
    spHall->AddFixture(spFixture.get());
    spFirst->AttachChild(spHall.get());
    NiRefPtr<NiNode> spSecond(new NiNode);
    NiRefPtr<NiRoom> spAnnex(new NiRoom);
    spAnnex->SetName("Annex");
    NiRefPtr<NiRoom> spLink(new NiRoom);
    // Has the same name as the room in the first scene. With the #LINK node beneath it, this is
    // what lets a reader join the two scenes, so the names must stay equal.
    spLink->SetName("Hall");
    NiRefPtr<NiPortal> spPortal(new NiPortal);
    // Four corners in the plane x = 5, going round a 2 by 2 square.
    const NiPoint3 akCorners[4] = {NiPoint3(5, -1, -1), NiPoint3(5, -1, 1), NiPoint3(5, 1, 1), NiPoint3(5, 1, -1)};
    spPortal->SetVertices(4, akCorners);
    spPortal->SetActive(true);
    // The portal is tied to both rooms: it leads into the annex, the linking hall lists it as a
    // way out and the annex as a way in. The file therefore has links that cross between sibling
    // rooms, and the loader must have all the objects before it can resolve them.
    spPortal->SetAdjoiner(spAnnex.get());
    spLink->AddOutPortal(spPortal.get());
    spAnnex->AddInPortal(spPortal.get());
    NiRefPtr<NiNode> spTag(new NiNode);
    spTag->SetName("#LINK");
    spLink->AttachChild(spTag.get());
    spSecond->AttachChild(spAnnex.get());
    spSecond->AttachChild(spLink.get());
    Put("toon_scene", "linked_rooms", SaveScene({spFirst.get(), spSecond.get()}));
}

void LoginHandoffSeeds()
{
    // Five fields, six fields, and five of which the middle three are empty. The last shows
    // whether the reader keeps empty fields in place; one that skips them would find only two.
    for (const auto& [pcName, pcText] : std::vector<std::pair<const char*, const char*>>{
             {"five", "player01,7,alpha,beta,gamma"}, {"six", "player01,7,alpha,beta,gamma,delta"},
             {"empty_fields", "acct,,,,t5"}})
        Put("login_handoff", pcName, std::vector<uint8_t>(pcText, pcText + std::strlen(pcText)));
    // Six fields in enciphered form, made with the same key text that HandoffSeeds uses. If the
    // key changes, both places have to change.
    const std::string kText = Hex("player01,7,alpha,beta,gamma,delta", "TOKEN-0123456789-abcdef");
    Put("login_handoff", "clipboard", std::vector<uint8_t>(kText.begin(), kText.end()));
}

// The own listeners' messages: a gathering answer, a production result, a wedding proposal.
void GameListenerSeeds()
{
    Put("game_listeners", "gather_ok", {8, 46, 0, 0xF4, 0x01, 0x01, 0x40, 0x01, 0x0B});
    Put("game_listeners", "product_fail", {8, 59, 0, 0, 0, 0x02, 0x0B});
    std::vector<uint8_t> kProposal{4, 129, 0};
    // The body has 37 bytes, and only byte 8 is set. The first three bytes are department and
    // command, as in the game message seeds.
    kProposal.resize(3 + 37, 0);
    kProposal[3 + 8] = 0x37;
    Put("game_listeners", "proposal", kProposal);
    Put("game_listeners", "wedding_result", {8, 93, 0, 0x84, 0x13});
}

// production_rows: a recipe with two materials and held counts, a production skill, the item
// action columns of a ring that may not be stored.
void ProductionRowSeeds()
{
    TableRowBuilder kRecipe;
    kRecipe.PutU16(20101).PutZeros(64).PutText("potion_s", 32).PutZeros(4);
    kRecipe.PutText("herb", 32).PutU32(2).PutText("ore", 32).PutU32(0);
    // A recipe has eight material columns, each a 32-byte name and a number. Two are given above
    // and this loop fills the other six with a dash, so that the count of 2 after it lands at byte
    // 102 + 8 * 36 = 390.
    for (int k = 2; k < 8; ++k)
        kRecipe.PutText("-", 32).PutU32(0);
    kRecipe.PutU32(2).PutZeros(8).PutU32(1000).PutZeros(14);
    std::vector<uint8_t> kBytes = {0};
    kBytes.insert(kBytes.end(), kRecipe.GetData().begin(), kRecipe.GetData().end());
    // The held amounts follow the row as two 32-bit numbers, 5 and 1, one for each of the two
    // materials.
    for (const uint8_t ucHeld : {5, 0, 0, 0, 1, 0, 0, 0})
        kBytes.push_back(ucHeld);
    Put("production_rows", "recipe", kBytes);
    TableRowBuilder kSkill;
    kSkill.PutU16(20100).PutZeros(32).PutText("Alchemy", 64).PutZeros(36).PutU32(2);
    kBytes = {1};
    kBytes.insert(kBytes.end(), kSkill.GetData().begin(), kSkill.GetData().end());
    Put("production_rows", "skill", kBytes);
    TableRowBuilder kItem;
    // The gaps are written as differences of offsets. The columns so far take 2 + 32 + 64 + 4 * 4
    // = 114 bytes, so the zeros reach byte 269; the four single bytes end at 273, and the next gap
    // puts the last value at 307. Adding a column in front means adjusting the number subtracted.
    kItem.PutU16(2006).PutText("ring", 32).PutText("Ring", 64).PutU32(0).PutU32(8).PutU32(1).PutU32(15).PutZeros(269 - 114);
    kItem.PutU8(0).PutU8(0).PutU8(0).PutU8(1).PutZeros(307 - 273).PutU8(4);
    kBytes = {2};
    kBytes.insert(kBytes.end(), kItem.GetData().begin(), kItem.GetData().end());
    Put("production_rows", "item", kBytes);
}

void RankingWingSeeds()
{
    // A final ranking of two, a score update of one, a wing with three places.
    std::vector<uint8_t> kRanking = {0, 2, 7, 0, 0, 0};
    for (const char* pcName : {"Alda", "SixteenCharName!"})
    {
        // Names are padded with zeros to 16 bytes. The second name has exactly 16 characters and
        // so no terminator, while the first leaves 12 zeros. With the 18 bytes after it a ranking
        // row is 34 bytes long.
        for (size_t i = 0; i < 16; ++i)
            kRanking.push_back(i < std::strlen(pcName) ? static_cast<uint8_t>(pcName[i]) : 0);
        kRanking.insert(kRanking.end(), {0x81, 1, 10, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 9, 0, 0, 0});
    }
    Put("ranking_wing", "ranking", kRanking);
    std::vector<uint8_t> kScore(19, 0);
    kScore[0] = 1;
    kScore[1] = 1;
    for (const char c : std::string("Bren"))
        kScore.push_back(static_cast<uint8_t>(c));
    // The name has 4 letters, so 12 zeros complete its 16 bytes; three 32-bit numbers follow it.
    kScore.resize(kScore.size() + 12, 0);
    kScore.insert(kScore.end(), {16, 0, 0, 0, 20, 0, 0, 0, 24, 0, 0, 0});
    Put("ranking_wing", "score", kScore);
    std::vector<uint8_t> kWing = {2, 0xD1, 0x07, 3};
    // Each place has 10 bytes: a 16-bit number and two 32-bit ones. The place at index 1 has
    // 0xFFFF, an unused place between used ones, so a reader can't take the first such mark for
    // the end of the list.
    for (int i = 0; i < 5; ++i)
        kWing.insert(kWing.end(), {static_cast<uint8_t>(i == 1 ? 0xFF : 1), static_cast<uint8_t>(i == 1 ? 0xFF : 0), 100, 0, 0, 0, 200, 0, 0, 0});
    // Five places have been written and the record has room for ten: 4 + 10 * 10 = 104. The rest
    // are zeros.
    kWing.resize(104, 0);
    Put("ranking_wing", "wing", kWing);
}

// The guild messages (first byte the command; 255 stands for 4/18): a member page of two, a
// profile in a guild, a war list of one entry that a war end then closes, a notice.
void GuildMessageSeeds()
{
    // The harness turns the first byte into the command, here 27. The 2 near the end of the head
    // must equal the number of 106-byte member records added below.
    std::vector<uint8_t> kPage = {27, 0, 0, 0, 0, 2, 0};
    for (const char* pcName : {"Ann", "Bo"})
    {
        std::vector<uint8_t> kRecord(106, 0);
        std::memcpy(kRecord.data(), pcName, std::strlen(pcName));
        kRecord[92] = 10;
        kPage.insert(kPage.end(), kRecord.begin(), kRecord.end());
    }
    Put("guild_messages", "member_page", kPage);
    // The harness maps 255 to department 4, command 18. After a 4-byte number comes the profile of
    // 843 bytes, whose first four bytes are 77, so the name is at index 9. The number 77 turns up
    // again in the war list and the war end.
    std::vector<uint8_t> kProfile = {255, 1, 0, 0, 0, 77, 0, 0, 0};
    kProfile.resize(1 + 4 + 843, 0);
    std::memcpy(kProfile.data() + 9, "Oak", 3);
    Put("guild_messages", "profile", kProfile);
    std::vector<uint8_t> kWars = {39, 0x41, 0x0C, 1, 1, 0};
    std::vector<uint8_t> kEntry(128, 0);
    kEntry[0] = 55;
    std::memcpy(kEntry.data() + 4, "Rival", 5);
    kEntry[21] = 2;
    kEntry[38] = 77;
    kWars.insert(kWars.end(), kEntry.begin(), kEntry.end());
    Put("guild_messages", "war_list", kWars);
    std::vector<uint8_t> kEnd = {52, 'R', 'i', 'v', 'a', 'l'};
    // The name is padded to 16 bytes, 77 follows, zeros reach byte 28 and five more bytes make a
    // body of 33. The name and the 77 repeat what the war list entry holds, which is what allows
    // this message to close that war when the harness has seen the list before.
    kEnd.resize(1 + 16, 0);
    kEnd.insert(kEnd.end(), {77, 0, 0, 0});
    kEnd.resize(1 + 28, 0);
    kEnd.insert(kEnd.end(), {9, 0, 0, 0, 1});
    Put("guild_messages", "war_end", kEnd);
    std::vector<uint8_t> kNotice = {45, 1, 0, 0, 0, 'A', 'n', 'n'};
    kNotice.resize(1 + 22, 0);
    for (const char cLetter : std::string("meet at noon"))
        kNotice.push_back(static_cast<uint8_t>(cLetter));
    Put("guild_messages", "notice", kNotice);
}

// The academy messages (first byte the command; 252 stands for 4/151): the academy record, a
// member page of two, a ranking of one row, a relation list, a money notice and a notice text.
void AcademyMessageSeeds()
{
    // The harness maps 252 to department 4, command 151. Five bytes of head come before the record
    // of 672 bytes, and the name is at the record's start.
    std::vector<uint8_t> kInfo = {252, 0xB1, 4, 0, 0, 1, 'A', 'l', 'd', 'o'};
    kInfo.resize(1 + 5 + 672, 0);
    Put("academy_messages", "record", kInfo);
    std::vector<uint8_t> kPage = {14, 0, 0, 0, 0, 2, 0};
    for (const char* pcName : {"Ann", "Bo"})
    {
        std::vector<uint8_t> kRecord(105, 0);
        std::memcpy(kRecord.data(), pcName, std::strlen(pcName));
        kRecord[86] = 20;
        kPage.insert(kPage.end(), kRecord.begin(), kRecord.end());
    }
    Put("academy_messages", "member_page", kPage);
    std::vector<uint8_t> kRanking = {78, 0xB0, 0x19, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'A', 'n', 'n'};
    // The head is 15 bytes and the single row 40, of which only its first number and the name are
    // set.
    kRanking.resize(1 + 15 + 40, 0);
    Put("academy_messages", "ranking", kRanking);
    // Two relations of five bytes each. Both have the same number, 7, with the kinds 2 and 1, so
    // the reader has to deal with a repeated number.
    Put("academy_messages", "relations", {124, 2, 0, 7, 0, 0, 0, 2, 7, 0, 0, 0, 1});
    std::vector<uint8_t> kMoney = {115, 3, 2, 'A', 'n', 'n'};
    kMoney.resize(1 + 18, 0);
    // The two amounts are 64-bit and little-endian, after three bytes of zeros: 0xE8 + 3 * 256 =
    // 1000 and 0x10 + 0x27 * 256 = 10000.
    kMoney.insert(kMoney.end(), {0, 0, 0, 0xE8, 3, 0, 0, 0, 0, 0, 0, 0x10, 0x27, 0, 0, 0, 0, 0, 0});
    Put("academy_messages", "money_notice", kMoney);
    std::vector<uint8_t> kNotice = {38, 0, 0};
    for (const char cLetter : std::string("train at dawn"))
        kNotice.push_back(static_cast<uint8_t>(cLetter));
    Put("academy_messages", "notice", kNotice);
}

// Takes the root folder and runs the seed functions one after the other; a function not called
// here writes nothing. Most don't depend on their order, but SceneSeeds goes first because it
// starts the engine for those that build engine objects. The result is 2 without an argument and
// otherwise 0, even if some seeds couldn't be written.
int main(int iArgCount, char** ppcArgs)
{
    if (iArgCount < 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", ppcArgs[0]);
        return 2;
    }
    g_kRoot = ppcArgs[1];
    SceneSeeds();
    WorldSeeds();
    ParticleSceneSeeds();
    ImageSeeds();
    TableSeeds();
    OptionSeeds();
    NetSeeds();
    HandoffSeeds();
    WaveSeeds();
    DumpSeeds();
    CursorSeeds();
    KfmSeeds();
    TextSeeds();
    LoginSeeds();
    ZoneAnswerSeeds();
    ShaderSeeds();
    ShaderFileSeeds();
    CharacterSeeds();
    UiSceneSeeds();
    FontSeeds();
    DataMessageSeeds();
    SpawnSeeds();
    ItemSeeds();
    ItemLineSeeds();
    InventoryMessageSeeds();
    ActionFileSeeds();
    QuestSeeds();
    ShaderTextSeeds();
    CharCreateSeeds();
    ViewMessageSeeds();
    CommunityRowSeeds();
    WindowLayoutSeeds();
    DiceWindowsSeeds();
    EffectFileSeeds();
    HairShopSeeds();
    ScreenConfSeeds();
    ToonSceneSeeds();
    LoginHandoffSeeds();
    GameListenerSeeds();
    ProductionRowSeeds();
    RankingWingSeeds();
    GuildMessageSeeds();
    AcademyMessageSeeds();
    return 0;
}
