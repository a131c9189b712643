// Map loading: the map's files, the description, placed objects and tagged parts.
#include "client/world/map/WorldMap.h"
#include "client/world/ground/GroundItemMgr.h"
#include "client/world/map/MiniHouseMapOwner.h"
#include "client/world/screen/ScreenEffectManager.h"
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "client/app/application/PgApplication.h"
#include "client/world/map/WorldMapNodes.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/FindNameTag.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/NetworkManager.h"
#include "client/data/format/DataTable.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/catalogue/MapViewInfoTable.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/world/scene/BoundWireframes.h"
#include "client/world/scene/NsFadeNode.h"
#include "client/world/scene/SceneControllerSet.h"
#include "engine/core/object/NiCloningContext.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "engine/core/stream/TextureLookup.h"
#include "client/world/portal/ScenePortalBuilder.h"
#include "engine/particle/NiRoom.h"
#include "engine/particle/NiRoomGroup.h"
#include "platform/os/File.h"
#include "platform/os/OsServices.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// Loads a map by name and holds the setters for its light, fog and sky. Load runs either LoadFull
// or LoadQuick; both turn currentMapName into a file name through FindMapInfoRow, from which
// BuildMapFilePath derives the paths of the map's files. LoadFull reads terrain, description,
// block grids, doors and areas in that order, and ReadDescription fills the scene nodes line by
// line, with MoveTaggedParts and LoadPlacedBlock sorting objects into collision, camera and grid
// trees. A failed step ends the load with false, and what was attached before it stays in place.
constexpr size_t kMaxLineBytes = 255;
constexpr uint64_t kMaxDescriptionBytes = 64u * 1024u * 1024u;
constexpr size_t kMapKindOffset = 54;
constexpr size_t kMapFileNameOffset = 55;
// The effect name fills bytes 177 to 208, so LoadMapEffect asks for a row of at least 209 bytes.
constexpr size_t kMapViewEffectOffset = 177;
constexpr size_t kMapViewEffectBytes = 32;
// The name of the collision volumes' wire models a load makes below the static world.
constexpr const char* kBoundWireName = "WireABVTemp";

// Hides every object of the name in the subtree (the object itself included).
void HideObjectsNamed(NiAVObject* pkObject, const char* pcName)
{
    if (pkObject == nullptr)
        return;
    if (pkObject->GetName() != nullptr && std::strcmp(pkObject->GetName(), pcName) == 0)
        pkObject->SetAppCulled(true);
    if (!IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
        return;
    auto* pkNode = static_cast<NiNode*>(pkObject);
    for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
        HideObjectsNamed(pkNode->GetAt(i), pcName);
}

// Maps the map kind to its folder, with kinds 0 and 4 sharing one. Null for other kinds makes
// BuildMapFilePath return an empty path, which LoadFull treats as failure.
const char* KindFolder(uint8_t ucKind)
{
    switch (ucKind)
    {
    case 0:
    case 4:
        return "field";
    case 1:
        return "KDfield";
    case 2:
        return "MHfield";
    case 3:
        return "IDfield";
    default:
        return nullptr;
    }
}

// Runs of separators produce no empty words, and a carriage return is a separator too, so lines
// ending in CR LF leave nothing on the last word. A blank line gives an empty list.
std::vector<std::string> SplitWords(const std::string& kLine)
{
    std::vector<std::string> kWords;
    size_t i = 0;
    while (i < kLine.size())
    {
        while (i < kLine.size() && (kLine[i] == ' ' || kLine[i] == '\t' || kLine[i] == '\r'))
            ++i;
        const size_t uiStart = i;
        while (i < kLine.size() && kLine[i] != ' ' && kLine[i] != '\t' && kLine[i] != '\r')
            ++i;
        if (i > uiStart)
            kWords.push_back(kLine.substr(uiStart, i - uiStart));
    }
    return kWords;
}

// The file's lines, each cut to 255 bytes.
std::vector<std::string> ReadLines(const std::vector<uint8_t>& kBytes)
{
    std::vector<std::string> kLines;
    std::string kLine;
    for (uint8_t ucByte : kBytes)
    {
        if (ucByte == '\n')
        {
            kLines.push_back(std::move(kLine));
            kLine.clear();
            continue;
        }
        // Bytes beyond the limit are dropped up to the line end; they do not spill over into the
        // next line and shift the line order that ReadDescription depends on.
        if (kLine.size() < kMaxLineBytes)
            kLine.push_back(static_cast<char>(ucByte));
    }
    // Keeps a last line that has no line end. A file that does end with one gets no extra empty
    // line.
    if (!kLine.empty())
        kLines.push_back(std::move(kLine));
    return kLines;
}

// Needs uiFirst + uiCount words, so three colours after a keyword take four words; with fewer it
// fails and leaves pfOut alone. A word that is not a number reads as 0 and is no failure.
bool ParseFloats(const std::vector<std::string>& kWords, size_t uiFirst, size_t uiCount, float* pfOut)
{
    if (kWords.size() < uiFirst + uiCount)
        return false;
    for (size_t i = 0; i < uiCount; ++i)
        pfOut[i] = static_cast<float>(std::atof(kWords[uiFirst + i].c_str()));
    return true;
}

// The standard unit-quaternion rotation matrix (scalar part w).
NiMatrix3x3 QuaternionMatrix(float fX, float fY, float fZ, float fW)
{
    NiMatrix3x3 kM;
    // The input is not normalised here. As an example, x = y = 0 and z = w = 0.7071 give 0 on the
    // first two diagonal entries, -1 at [0][1] and 1 at [1][0]: a quarter turn about z.
    kM.m_afEntry[0][0] = 1.0f - 2.0f * (fY * fY + fZ * fZ);
    kM.m_afEntry[0][1] = 2.0f * (fX * fY - fW * fZ);
    kM.m_afEntry[0][2] = 2.0f * (fX * fZ + fW * fY);
    kM.m_afEntry[1][0] = 2.0f * (fX * fY + fW * fZ);
    kM.m_afEntry[1][1] = 1.0f - 2.0f * (fX * fX + fZ * fZ);
    kM.m_afEntry[1][2] = 2.0f * (fY * fZ - fW * fX);
    kM.m_afEntry[2][0] = 2.0f * (fX * fZ - fW * fY);
    kM.m_afEntry[2][1] = 2.0f * (fY * fZ + fW * fX);
    kM.m_afEntry[2][2] = 1.0f - 2.0f * (fX * fX + fY * fY);
    return kM;
}

// Order of the eight numbers of an instance line: position in 0 to 2, quaternion x, y, z, w in 3
// to 6, scale in 7. The sign of the scale is dropped.
void ApplyInstanceTransform(NiAVObject* pkObject, const std::array<float, 8>& kValues)
{
    pkObject->SetTranslate(kValues[0], kValues[1], kValues[2]);
    pkObject->SetRotate(QuaternionMatrix(kValues[3], kValues[4], kValues[5], kValues[6]));
    pkObject->SetScale(std::fabs(kValues[7]));
}

// Gathers the topmost tagged objects. The search stops at a match, so tagged children below it are
// not listed separately and travel with their parent.
void CollectTagged(NiAVObject* pkObject, const char* pcTag, std::vector<NiAVObject*>& rkFound)
{
    if (pkObject == nullptr)
        return;
    if (FindNameTag(pkObject, pcTag) != nullptr)
    {
        rkFound.push_back(pkObject);
        return;
    }
    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
    {
        NiNode* pkNode = static_cast<NiNode*>(pkObject);
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            CollectTagged(pkNode->GetAt(i), pcTag, rkFound);
    }
}
}

// ---- Lights and fog -----------------------------------------------------------------------------

void WorldMap::SetGlobalLightColor(const NiColorRGB& kColor)
{
    // The colour setter raises the light's revision, which tells the renderer that it changed.
    if (m_spNodes && m_spNodes->spAmbient)
        m_spNodes->spAmbient->SetAmbientColor(kColor);
}

void WorldMap::SetFogColor(const NiColorRGB& kColor)
{
    if (m_spNodes && m_spNodes->spFog)
        m_spNodes->spFog->SetFogColor(kColor);
}

void WorldMap::SetFogDepth(float fDepth)
{
    // Negative depths are held at 0.
    if (m_spNodes && m_spNodes->spFog)
        m_spNodes->spFog->SetDepth(fDepth < 0.0f ? 0.0f : fDepth);
}

void WorldMap::SetDirectionalAmbient(const NiColorRGB& kColor)
{
    if (m_spNodes && m_spNodes->spDirectional2)
        m_spNodes->spDirectional2->SetAmbientColor(kColor);
}

void WorldMap::SetDirectionalDiffuse(const NiColorRGB& kColor)
{
    if (m_spNodes && m_spNodes->spDirectional2)
        m_spNodes->spDirectional2->SetDiffuseColor(kColor);
}

// Binds a new day cycle scene. When the file cannot be loaded the cycle bound before stays in use.
bool WorldMap::LoadEnvSet(const char* pcPath)
{
    if (!m_spNodes || !pcPath)
        return false;
    NiRefPtr<NiNode> spRoot;
    if (!LoadNifRoot(pcPath, spRoot) || !spRoot)
        return false;
    m_spNodes->kEnvCycle.Bind(spRoot.get());
    return true;
}

void WorldMap::UpdateSkyAnimation(float fTime)
{
    if (!m_spNodes || !m_spNodes->kSkyAnimation.GetRoot())
        return;
    char acKey[kMapNameBytes] = {};
    // The name may fill the whole field without a terminator, so its length is bounded by strnlen.
    // The zeroed rest of acKey makes the fixed-length memcmp below valid.
    std::memcpy(acKey, currentMapName, strnlen(currentMapName, kMapNameBytes));
    if (MapInfoTable::FindByName(acKey) == nullptr)
        return;
    static constexpr char kRawSecondsMap[kMapNameBytes] = {'K', 'D', 'V', 'i', 'c', 't', 'o', 'r'};
    // Compares the full field, so a longer name that merely begins with the same letters does not
    // match. The result selects the second argument of the animation's Update.
    m_spNodes->kSkyAnimation.Update(fTime, std::memcmp(acKey, kRawSecondsMap, kMapNameBytes) == 0);
}

void WorldMap::ReleaseSkyAnimation()
{
    if (m_spNodes)
        m_spNodes->kSkyAnimation.Release();
}

int32_t WorldMap::GetSkyAnimationLength() const
{
    return m_spNodes ? m_spNodes->kSkyAnimation.GetLength() : 0;
}

void WorldMap::ReleaseEnvSet()
{
    if (m_spNodes)
        m_spNodes->kEnvCycle.Release();
}

// Each light is taken off the node it affects and off its parent before its reference is dropped,
// while the pointer is still valid. Both directional steps concern spDirectional1; spDirectional2
// is left as it is.
void WorldMap::ReleaseLights()
{
    if (!m_spNodes)
        return;
    Nodes& n = *m_spNodes;
    if (n.spAmbient)
    {
        n.spAmbient->DetachAffectedNode(n.spWorld.get());
        n.spWorld->DetachChild(n.spAmbient.get());
        n.spAmbient = nullptr;
    }
    if (n.spDirectional1)
    {
        n.spDirectional1->DetachAffectedNode(n.spLitLayer.get());
        n.spLitLayer->DetachChild(n.spDirectional1.get());
        n.spDirectional1 = nullptr;
    }
    ReleaseEnvSet();
}

// Reads the animated colours from the diffuse colour of the cycle's materials and overwrites the
// fog, ambient and background colours that ReadDescription set. A material the cycle does not have
// leaves its colour unchanged.
void WorldMap::UpdateDayCycle(float fTime)
{
    if (!m_spNodes)
        return;
    EnvCycle& rkCycle = m_spNodes->kEnvCycle;
    rkCycle.Update(fTime);
    if (NiMaterialProperty* pkFog = rkCycle.GetFogMaterial())
        SetFogColor(pkFog->GetDiffuseColor());
    if (NiMaterialProperty* pkLight = rkCycle.GetLightMaterial(); pkLight && m_spNodes->spAmbient)
        m_spNodes->spAmbient->SetAmbientColor(pkLight->GetDiffuseColor());
    if (NiMaterialProperty* pkBackground = rkCycle.GetBackgroundMaterial())
        m_kBackgroundColor = pkBackground->GetDiffuseColor();
}

float WorldMap::GetFogDepth() const
{
    return (m_spNodes && m_spNodes->spFog) ? m_spNodes->spFog->GetDepth() : 0.0f;
}

NiColorRGB WorldMap::GetFogColor() const
{
    return (m_spNodes && m_spNodes->spFog) ? m_spNodes->spFog->GetFogColor() : NiColorRGB(0.0f, 0.0f, 0.0f);
}

// ---- Names and paths ----------------------------------------------------------------------------

void WorldMap::SetProgramFolder(const char* pcFolder)
{
    // A backslash is added at the end because paths are built by plain concatenation. An empty
    // folder stays empty, so that paths remain relative instead of becoming rooted.
    m_kProgramFolder = pcFolder ? pcFolder : "";
    if (!m_kProgramFolder.empty() && m_kProgramFolder.back() != '\\')
        m_kProgramFolder += '\\';
}

void WorldMap::SetMapFolder(const char* pcFolder)
{
    m_kMapFolder = pcFolder ? pcFolder : "";
    if (!m_kMapFolder.empty() && m_kMapFolder.back() != '\\')
        m_kMapFolder += '\\';
}

// Stores up to kMapNameBytes characters and zeroes the rest. A name of exactly that length has no
// terminator, which is why readers of currentMapName use strnlen.
void WorldMap::SetMapName(const char* pcName)
{
    std::memset(currentMapName, 0, sizeof(currentMapName));
    if (pcName)
        std::memcpy(currentMapName, pcName, strnlen(pcName, kMapNameBytes));
}

// The copy is always terminated and is cut if need be: a buffer of 5 bytes gets "KDVi" from
// "KDVictor".
void WorldMap::GetMapName(char* pcOut, size_t uiOutSize) const
{
    if (pcOut == nullptr || uiOutSize == 0)
        return;
    const size_t uiLength = std::min(strnlen(currentMapName, kMapNameBytes), uiOutSize - 1);
    std::memcpy(pcOut, currentMapName, uiLength);
    pcOut[uiLength] = '\0';
}

// With mapKind 0, file name "Rou" and extension ".ini" the result is the map folder followed by
// "field\Rou\Rou.ini". An empty string means an unknown kind or no file name yet.
std::string WorldMap::BuildMapFilePath(const char* pcExtension) const
{
    const char* pcFolder = KindFolder(mapKind);
    if (pcFolder == nullptr || m_kMapFileName.empty())
        return {};
    return m_kMapFolder + pcFolder + "\\" + m_kMapFileName + "\\" + m_kMapFileName + pcExtension;
}

std::string WorldMap::ResolveProgramPath(const std::string& kRelative) const
{
    // Scene paths of the description stay inside the program folder: no drive, no rooted path,
    // no step up.
    if (kRelative.empty() || NameLeavesFolder(kRelative.c_str()))
        return {};
    return m_kProgramFolder + kRelative;
}

void WorldMap::Pump()
{
    // Between its steps a load keeps the current connection receiving and the world-manager
    // connection's heartbeat going; what the pump holds waits for the state that polls the zone.
    NetworkManager& rkNetwork = NetworkManager::Instance();
    rkNetwork.PumpCurrentSession();
    rkNetwork.WorldHeartbeat();
}

// The hook replaces the built-in loading screen; they are not drawn together.
void WorldMap::Progress(int iPercent)
{
    const WorldMapHooks& kHooks = GetHooks();
    if (kHooks.kDrawLoadingScreen)
        kHooks.kDrawLoadingScreen(iPercent);
    else
        DrawLoadingScreen(iPercent);
}

void WorldMap::ReportError(const char* pcText, const char* pcCaption)
{
    os::MessageBoxA(nullptr, pcText, pcCaption, os::kMbOk);
}

// Looks up the row of the current map and its file name; null means that the error box has been
// shown. A missing or short row leaves rkFileName unchanged, while a refused name empties it.
const uint8_t* WorldMap::FindMapInfoRow(std::string& rkFileName)
{
    char acKey[kMapNameBytes] = {};
    std::memcpy(acKey, currentMapName, strnlen(currentMapName, kMapNameBytes));
    const uint8_t* pucRow = MapInfoTable::FindByName(acKey);
    // The file name lies at bytes 55-66: a row too short to hold it counts as missing.
    if (pucRow == nullptr || DataTable::GetServedRowLength(pucRow) < kMapFileNameOffset + kMapNameBytes)
    {
        ReportError("different Map ID", "MapIDError");
        return nullptr;
    }
    // The name field may be full and unterminated, so its length is bounded by the field.
    std::string kFileName(reinterpret_cast<const char*>(pucRow + kMapFileNameOffset),
                          strnlen(reinterpret_cast<const char*>(pucRow + kMapFileNameOffset), kMapNameBytes));
    // The file name becomes a folder and a file below the map folder: a name that would leave it
    // (a step up, a rooted path or a drive) counts as a missing row.
    if (NameLeavesFolder(kFileName.c_str()))
    {
        rkFileName.clear();
        ReportError("different Map ID", "MapIDError");
        return nullptr;
    }
    rkFileName = std::move(kFileName);
    return pucRow;
}

bool WorldMap::Load(bool bQuick)
{
    if (!IsInitialized())
        return false;
    // A full load started from a mini-house leaves it first; a quick load keeps the house state.
    if (!bQuick && miniHouseMode)
    {
        os::OutputDebugStringA("MiniHouse Out\n");
        GetMiniHouseMapOwner().LeaveMiniHouse();
    }
    Progress(37);
    const bool bLoaded = bQuick ? LoadQuick() : LoadFull();
    // Runs for success and failure alike, because the result is kept in bLoaded instead of being
    // returned directly.
    m_kLoadingImage.Release();
    return bLoaded;
}

// Refreshes the file name, day cycle, fog depth and view distance and leaves terrain, objects and
// grids alone. Just a missing table row is a failure; a missing day cycle or description file is
// passed over.
bool WorldMap::LoadQuick()
{
    if (FindMapInfoRow(m_kMapFileName) == nullptr)
        return false;
    // An unknown kind falls back to "field" here, whereas BuildMapFilePath below returns an empty
    // path for it and the description is then skipped.
    LoadEnvSet((m_kMapFolder + (KindFolder(mapKind) ? KindFolder(mapKind) : "field") + "\\" +
                            m_kMapFileName + "\\EnvSet.nif")
                               .c_str());
    const std::string kPath = BuildMapFilePath(".qzmd");
    if (!kPath.empty())
    {
        if (std::optional<std::vector<uint8_t>> kBytes = os::ReadWholeFile(kPath.c_str(), kMaxDescriptionBytes))
        {
            // The file as a stream of words (blanks, tabs and line ends between them; "#" a word
            // of its own); the word after every "Fog" is a fog depth.
            std::vector<std::string> kWords;
            std::string kWord;
            auto Flush = [&] {
                if (!kWord.empty())
                    kWords.push_back(std::move(kWord));
                // A moved-from string has no guaranteed content, so it is cleared before the next
                // word is collected.
                kWord.clear();
            };
            for (uint8_t ucByte : *kBytes)
            {
                const char c = static_cast<char>(ucByte);
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                    Flush();
                else if (c == '#')
                {
                    // Ends the word before it, so "a#b" becomes "a", "#" and "b".
                    Flush();
                    kWords.emplace_back("#");
                }
                else if (kWord.size() < kMaxLineBytes)
                    kWord.push_back(c);
            }
            Flush();
            // Stops one short of the end because the value is the following word. If the name
            // occurs several times, the last depth remains.
            for (size_t i = 0; i + 1 < kWords.size(); ++i)
                if (strcasecmp(kWords[i].c_str(), "Fog") == 0)
                    SetFogDepth(static_cast<float>(std::atof(kWords[i + 1].c_str())));
        }
    }
    ApplyViewDistance();
    return true;
}

// Gives both grids new, empty root nodes and forgets the animated objects of the previous map. It
// has to run before the first LoadPlacedBlock, which inserts into these grids.
void WorldMap::ResetPlacedObjectGrids()
{
    Nodes& n = *m_spNodes;
    // The old roots are detached before the pointers are reassigned; afterwards there would be no
    // way to name them, and they would stay in the scene.
    n.spPlacedObjects->DetachChild(n.spAnimatedRoot.get());
    n.spPlacedObjects->DetachChild(n.spStaticRoot.get());
    n.spAnimatedRoot = new NiNode();
    n.spStaticRoot = new NiNode();
    n.spPlacedObjects->AttachChild(n.spAnimatedRoot.get());
    n.spPlacedObjects->AttachChild(n.spStaticRoot.get());
    m_kAnimatedGrid.Init(5, 512, 50.0f, n.spAnimatedRoot.get());
    m_kStaticGrid.Init(5, 512, 50.0f, n.spStaticRoot.get());
    m_kAnimatedObjects.clear();
    m_kAnimatedBounds.clear();
    // The times are keyed by node address. An entry left over from a released node could be taken
    // for a new node at the same address.
    m_kAnimationTimes.clear();
}

// The order matters: the table row gives the file name, the file name gives the paths, and the
// description needs the terrain and the scene nodes in place. ClearForLoad comes first, so a map
// name that is not found leaves no return to the state before the call.
bool WorldMap::LoadFull()
{
    Pump();
    ClearForLoad();
    std::string kFileName;
    const uint8_t* pucRow = FindMapInfoRow(kFileName);
    if (pucRow == nullptr)
        return false;
    m_kMapFileName = kFileName;
    townModeActive = false;
    townMap = m_kMapFileName == "Rou" || m_kMapFileName == "Eld";

    const std::string kIniPath = BuildMapFilePath(".ini");
    // Covers an unknown map kind and an empty file name for all later paths of this load.
    if (kIniPath.empty())
        return false;
    Progress(60);
    m_spTerrain->SetBaseFolder(m_kProgramFolder.c_str());
    m_spTerrain->Load(kIniPath.c_str());
    Progress(70);
    // The terrain counts as present when it has a root; without one the load goes on.
    if (m_spTerrain->GetRoot())
        m_spNodes->spTerrainHolder->AttachChild(m_spTerrain->GetRoot());
    Pump();
    GroundItemMgr::Get().DeleteAll();
    // The house portal nodes the zone placed belong to the map left behind.
    HousePortalNodeMap::Get().Clear(true);

    const std::string kDescriptionPath = BuildMapFilePath(".qzmd");
    if (!ReadDescription(kDescriptionPath))
        return false;
    Pump();
    Progress(100);

    const std::string kGridPath = BuildMapFilePath(".qzbd");
    // Block grid and path grid read the same file, and the block grid's result decides whether the
    // load goes on.
    if (!m_spBlockGrid->Load(kGridPath.c_str()))
        return false;
    m_kPathGrid.Load(kGridPath.c_str());
    // The entries of the last map are removed before the new file is read, and the blocks are then
    // tied to the path grid loaded just above.
    m_kDoorBlocks.Clear();
    m_kDoorBlocks.Load(BuildMapFilePath(".sbi").c_str());
    m_kDoorBlocks.SetGrid(&m_kPathGrid);
    m_kAreas.Load(BuildMapFilePath(".aid").c_str());
    m_kGridSearch.SetGrid(m_spBlockGrid.get());
    m_kGridSearch.SetWindow(256, 256);
    Pump();
    // Not null at this point, since a kind without a folder gave an empty kIniPath and ended the
    // load there.
    const char* pcKindFolder = KindFolder(mapKind);
    LoadEnvSet((m_kMapFolder + pcKindFolder + "\\" + m_kMapFileName + "\\EnvSet.nif").c_str());
    // The map's screen-effect settings; without them the program's defaults.
    if (!ScreenEffectManager::LoadSettings(BuildMapFilePath(".conf").c_str()))
        ScreenEffectManager::LoadSettings((m_kProgramFolder + "Default.conf").c_str());
    return true;
}

// Reads a text file whose head has a fixed order: version, Sky, Water, GroundObject, GlobalLight,
// Fog, BackGroundColor, Frustum, then placed blocks and optional light colours. A keyword out of
// place, a wrong letter case or a blank line in the head ends the load with false.
bool WorldMap::ReadDescription(const std::string& kPath)
{
    std::optional<std::vector<uint8_t>> kBytes =
        kPath.empty() ? std::nullopt : os::ReadWholeFile(kPath.c_str(), kMaxDescriptionBytes);
    if (!kBytes)
        return false;
    // Comes after the file has been read, so a missing description does not enter the house. The
    // ground objects below are registered with the house and need this done first.
    if (mapKind == 2)
    {
        os::OutputDebugStringA("Welcome To MiniHouse\n");
        GetMiniHouseMapOwner().EnterMiniHouse(miniHouseMode);
    }
    const std::vector<std::string> kLines = ReadLines(*kBytes);
    size_t uiLine = 0;
    // False means the end of the file. A blank line gives true with no words, so callers have to
    // test for an empty list before they use the first word.
    auto NextWords = [&](std::vector<std::string>& rkWords) {
        if (uiLine >= kLines.size())
            return false;
        rkWords = SplitWords(kLines[uiLine++]);
        return true;
    };
    auto Keyword = [&](const char* pcKeyword, std::vector<std::string>& rkWords) {
        return NextWords(rkWords) && !rkWords.empty() && rkWords[0] == pcKeyword;
    };
    auto LoadScene = [&](const std::string& kRelative, NiRefPtr<NiNode>& rspNode, TextureLookup* pkPalette) {
        const std::string kScenePath = ResolveProgramPath(kRelative);
        return !kScenePath.empty() && LoadNifRoot(kScenePath.c_str(), rspNode, pkPalette);
    };
    auto ReportLoadFail = [&](const std::string& kRelative) {
        const std::string kText = m_kProgramFolder + kRelative + " Load Fail";
        ReportError(kText.c_str(), "Error");
    };
    Nodes& n = *m_spNodes;
    std::vector<std::string> kWords;

    if (!NextWords(kWords) || kWords.empty() || kWords[0] != "qzmd0_5")
        return false;
    if (!Keyword("Sky", kWords) || kWords.size() < 2)
        return false;
    // "Sky 0" has no path line after it; any other number is followed by exactly one.
    if (std::atoi(kWords[1].c_str()) != 0)
    {
        std::vector<std::string> kPathWords;
        if (!NextWords(kPathWords) || kPathWords.empty())
            return false;
        NiRefPtr<NiNode> spSky;
        if (!LoadScene(kPathWords[0], spSky, nullptr))
        {
            ReportLoadFail(kPathWords[0]);
            return false;
        }
        n.spSky->AttachChild(spSky.get());
        // Hands over the scene that UpdateSkyAnimation plays; without it that method returns at
        // once.
        n.kSkyAnimation.SetSceneRoot(spSky.get());
        n.spSky->UpdateProperties();
        n.spSky->UpdateEffects();
        n.spSky->Update(0.0f, true);
    }
    LoadMapEffect(nullptr);
    Pump();
    if (!Keyword("Water", kWords) || kWords.size() < 2)
        return false;
    // The room group must exist before the ground objects are built into it one by one; it joins
    // the scene after their loop.
    m_spPortalBuilder->CreateRoomGroup();
    // A count that is negative or not a number runs the loop zero times, and the next line must
    // then be the GroundObject line.
    for (int32_t i = 0, iCount = std::atoi(kWords[1].c_str()); i < iCount; ++i)
    {
        std::vector<std::string> kPathWords;
        NiRefPtr<NiNode> spWater;
        if (!NextWords(kPathWords) || kPathWords.empty() || !LoadScene(kPathWords[0], spWater, nullptr))
            return false;
        n.spWater->AttachChild(spWater.get());
    }
    Progress(85);
    Pump();
    if (!Keyword("GroundObject", kWords) || kWords.size() < 2)
        return false;
    for (int32_t i = 0, iCount = std::atoi(kWords[1].c_str()); i < iCount; ++i)
    {
        std::vector<std::string> kPathWords;
        if (!NextWords(kPathWords) || kPathWords.empty())
            return false;
        NiRefPtr<NiNode> spObject;
        if (!LoadScene(kPathWords[0], spObject, nullptr))
        {
            ReportLoadFail(kPathWords[0]);
            return false;
        }
        // Objects are named by a running number, which replaces the name from the file.
        spObject->SetName(std::to_string(groundObjectCounter++).c_str());
        spObject->Update(0.0f, true);
        // Collision and camera parts are taken out before the object is registered, attached and
        // given to the portal builder, so these steps see the object without them.
        MoveTaggedParts(spObject.get());
        if (miniHouseMode)
            GetMiniHouseMapOwner().RegisterMiniHouseObject(spObject.get());
        n.spGroundObject->AttachChild(spObject.get());
        m_spPortalBuilder->Build(spObject.get());
    }
    n.spGroundObject->AttachChild(m_spPortalBuilder->GetRoomGroup());
    Pump();
    float afColor[4];
    if (!Keyword("GlobalLight", kWords) || !ParseFloats(kWords, 1, 3, afColor))
        return false;
    SetGlobalLightColor(NiColorRGB(afColor[0], afColor[1], afColor[2]));
    if (!Keyword("Fog", kWords) || !ParseFloats(kWords, 1, 4, afColor))
        return false;
    // The depth stands before the colour: "Fog 0.5 1 0 0" means depth 0.5 and red, hence the
    // shifted indices.
    SetFogColor(NiColorRGB(afColor[1], afColor[2], afColor[3]));
    SetFogDepth(afColor[0]);
    if (!Keyword("BackGroundColor", kWords) || !ParseFloats(kWords, 1, 3, afColor))
        return false;
    m_kBackgroundColor = NiColorRGB(afColor[0], afColor[1], afColor[2]);
    // The line has to be there with at least one value to keep the order, but the value is not
    // read; ApplyViewDistance sets the view.
    if (!Keyword("Frustum", kWords) || kWords.size() < 2)
        return false;
    ApplyViewDistance();
    Pump();
    ResetPlacedObjectGrids();

    // Placed objects: blocks of a scene path and a count, then that many instance lines.
    while (uiLine < kLines.size())
    {
        // Looks at the line without consuming it, so that a light line ends the loop and is still
        // there for the code after it.
        const std::vector<std::string> kBlock = SplitWords(kLines[uiLine]);
        if (!kBlock.empty() && kBlock[0] == "DataObjectLoadingEnd")
        {
            ++uiLine;
            break;
        }
        if (!kBlock.empty() &&
            (kBlock[0] == "DirectionLightAmbient" || kBlock[0] == "DirectionLightDiffuse"))
            break;
        ++uiLine;
        // Blank lines are allowed between blocks. Inside a block they are not: there a blank line
        // has too few values and fails the load.
        if (kBlock.empty())
            continue;
        if (kBlock.size() < 2)
            return false;
        const long lCount = std::atol(kBlock[1].c_str());
        std::vector<std::array<float, 8>> kInstances;
        for (long i = 0; i < lCount; ++i)
        {
            std::vector<std::string> kInstance;
            std::array<float, 8> afValues{};
            if (!NextWords(kInstance) || !ParseFloats(kInstance, 0, 8, afValues.data()))
            {
                // The load fails, but the instances read before the missing line stand.
                LoadPlacedBlock(kBlock[0], kInstances);
                return false;
            }
            kInstances.push_back(afValues);
        }
        LoadPlacedBlock(kBlock[0], kInstances);
    }
    Progress(90);
    // Done once after the last block, since LoadPlacedBlock attaches its collision holders without
    // updating the tree.
    n.spCollisionTree->Update(0.0f, true);
    n.spGroundObject->SetCollisionObject(nullptr);
    // Has to wait until the last static object has been inserted.
    m_kStaticGrid.PruneEmptyCells();
    // Wire models of the collision volumes below the static world, for inspection: made blue
    // under one name and hidden at once.
    AttachBoundWireframes(n.spStaticWorld.get(), NiColorRGB(0.0f, 0.0f, 1.0f), 1.0f, kBoundWireName, false);
    HideObjectsNamed(n.spStaticWorld.get(), kBoundWireName);

    bool bSelective = false;
    bool bRigid = false;
    m_spSceneRoot->UpdateProperties();
    m_spSceneRoot->UpdateEffects();
    m_spSceneRoot->ComputeSelectiveUpdateFlags(bSelective, false, bRigid);
    // The bound read next is a result of this update, so it must come after the objects have been
    // attached and before ceilingHeight is set.
    m_spSceneRoot->Update(0.0f, false);
    const NiSphereBound& kBound = m_spSceneRoot->GetWorldBound();
    // The top of the bounding sphere: a centre at z = 200 with radius 900 gives 1100.
    // GetGroundPoint and PickDown start their downward rays there, above the whole scene.
    ceilingHeight = kBound.m_kCenter.z + kBound.m_fRadius;

    // The second directional light: black unless the description's last lines give its colours.
    NiColorRGB kAmbient(0.0f, 0.0f, 0.0f);
    NiColorRGB kDiffuse(0.0f, 0.0f, 0.0f);
    if (uiLine < kLines.size())
    {
        kWords = SplitWords(kLines[uiLine]);
        if (!kWords.empty() && kWords[0] == "DirectionLightAmbient" && ParseFloats(kWords, 1, 3, afColor))
        {
            kAmbient = NiColorRGB(afColor[0], afColor[1], afColor[2]);
            // The line is consumed just when it was a valid ambient line, so a file that gives the
            // diffuse line alone is still read correctly below.
            ++uiLine;
        }
    }
    if (uiLine < kLines.size())
    {
        kWords = SplitWords(kLines[uiLine]);
        if (!kWords.empty() && kWords[0] == "DirectionLightDiffuse" && ParseFloats(kWords, 1, 3, afColor))
            kDiffuse = NiColorRGB(afColor[0], afColor[1], afColor[2]);
    }
    // Set even without lines in the file, so that colours of the previous map do not remain.
    SetDirectionalAmbient(kAmbient);
    SetDirectionalDiffuse(kDiffuse);
    return true;
}

// Optional extra: a missing row, a short row, an empty name or "-" ends it quietly, and the map
// loads without an effect. The argument is not used; the row is looked up again from
// currentMapName.
void WorldMap::LoadMapEffect(const uint8_t*)
{
    char acKey[kMapNameBytes] = {};
    std::memcpy(acKey, currentMapName, strnlen(currentMapName, kMapNameBytes));
    const uint8_t* pucInfo = MapInfoTable::FindByName(acKey);
    if (pucInfo == nullptr)
        return;
    // The id is stored low byte first: bytes 0x34 0x12 give 0x1234. Reading it by bytes avoids an
    // unaligned access.
    const uint16_t usId = uint16_t(pucInfo[0] | (pucInfo[1] << 8));
    const uint8_t* pucView = GetMapViewInfoRow(usId);
    if (pucView == nullptr || DataTable::GetServedRowLength(pucView) < kMapViewEffectOffset + kMapViewEffectBytes)
        return;
    const char* pcEffect = reinterpret_cast<const char*>(pucView + kMapViewEffectOffset);
    const std::string kEffect(pcEffect, strnlen(pcEffect, kMapViewEffectBytes));
    if (kEffect.empty() || kEffect == "-" || NameLeavesFolder(kEffect.c_str()))
        return;
    NiRefPtr<NiNode> spEffect;
    if (LoadNifRoot((m_kProgramFolder + "ResEffect\\" + kEffect + ".nif").c_str(), spEffect, nullptr))
    {
        m_spNodes->spMapEffect = spEffect;
        AttachToEffectLayer(spEffect.get());
    }
}

// Moves the tagged parts of a loaded object into the trees that ground and segment picks use:
// "#CD" into the collision tree, "#M" into the camera blocker tree. The root's own name is not
// tested, just its descendants.
void WorldMap::MoveTaggedParts(NiNode* pkRoot)
{
    struct Target
    {
        const char* pcTag;
        NiNode* pkTree;
    } const akTargets[] = {{"#CD", m_spNodes->spCollisionTree.get()}, {"#M", m_spNodes->spCameraBlockerTree.get()}};
    for (const Target& kTarget : akTargets)
    {
        // Parts are collected before one is moved, because moving them changes the child arrays
        // that the search walks through.
        std::vector<NiAVObject*> kParts;
        for (uint32_t i = 0; i < pkRoot->GetArrayCount(); ++i)
            CollectTagged(pkRoot->GetAt(i), kTarget.pcTag, kParts);
        for (NiAVObject* pkPart : kParts)
        {
            // Keeps the part alive while it changes parents, when the old parent's reference goes
            // away.
            NiRefPtr<NiAVObject> spHold(pkPart);
            pkPart->SetScale(std::fabs(pkPart->GetScale()));
            NiNode* pkParent = pkPart->GetParent();
            // A room keeps a list of fixtures beside its children, so the part has to be taken off
            // that list as well.
            if (pkParent && IsKindOf(&NiRoom::ms_kTypeRecord, pkParent))
                static_cast<NiRoom*>(pkParent)->RemoveFixture(pkPart);
            pkPart->SetAppCulled(false);
            kTarget.pkTree->AttachChild(pkPart);
        }
        kTarget.pkTree->Update(0.0f, true);
    }
}

// Loads the scene once and places a clone for each instance. A scene that cannot be loaded is
// reported and skipped, and the map load carries on. Each clone ends up in the static grid or, if
// its controllers have something to play, in the animated one.
void WorldMap::LoadPlacedBlock(const std::string& kScenePath, const std::vector<std::array<float, 8>>& kInstances)
{
    NiRefPtr<NiNode> spRoot;
    const std::string kResolved = ResolveProgramPath(kScenePath);
    if (kResolved.empty() || !LoadNifRoot(kResolved.c_str(), spRoot, m_spTexturePalette.get()))
    {
        const std::string kText = m_kProgramFolder + kScenePath + " Load Fail";
        ReportError(kText.c_str(), "Error");
        return;
    }
    // Animated: a child of the root named "Scene Root" that is updated (bit 1) and not rigid
    // (bit 4). Only the root's own children count, whatever the root itself is named.
    bool bAnimated = false;
    for (uint32_t i = 0; i < spRoot->GetArrayCount(); ++i)
    {
        const NiAVObject* pkChild = spRoot->GetAt(i);
        const char* pcName = pkChild != nullptr ? pkChild->GetName() : nullptr;
        if (pcName != nullptr && std::strcmp(pcName, "Scene Root") == 0)
        {
            bAnimated = (pkChild->GetFlags() & 0x0002) && !(pkChild->GetFlags() & 0x0010);
            // The first child with that name decides; later ones are not looked at.
            break;
        }
    }
    const float fNow = GetFrameTime().fTime;
    for (const std::array<float, 8>& kValues : kInstances)
    {
        // Clones must keep the exact names, because the search for "#CD" below goes by name.
        CloneSettings::SetNameMode(CloneSettings::COPY_EXACT);
        NiObject* pkCloneObject = spRoot->Clone();
        if (pkCloneObject == nullptr || !IsKindOf(&NiNode::ms_kTypeRecord, pkCloneObject))
        {
            // Takes ownership of a clone that is of no use, so that it is released here.
            NiRefPtr<NiObject> spDrop(pkCloneObject);
            continue;
        }
        NiRefPtr<NiNode> spClone(static_cast<NiNode*>(pkCloneObject));
        if (NiAVObject* pkCollision = spClone->FindObjectByName("#CD"))
        {
            NiRefPtr<NiAVObject> spPart(pkCollision);
            pkCollision->SetAppCulled(false);
            // The part leaves the clone and would lose the instance's placement. A holder node
            // with the same transform takes the clone's place as its parent in the collision tree.
            NiRefPtr<NiNode> spHolder(new NiNode());
            ApplyInstanceTransform(spHolder.get(), kValues);
            spHolder->AttachChild(pkCollision);
            m_spNodes->spCollisionTree->AttachChild(spHolder.get());
        }
        ApplyInstanceTransform(spClone.get(), kValues);

        bool bStatic = !bAnimated;
        SceneControllerSet kControllers;
        if (bAnimated)
        {
            spClone->Update(0.0f, true);
            spClone->Update(0.0f, true);
            kControllers.Collect(spClone.get());
            kControllers.Start(fNow);
            // An end time of 0 means that there is nothing to play over time, so the object is
            // treated as static in spite of its flags.
            bStatic = kControllers.endTime == 0.0f;
        }
        if (bStatic)
        {
            NiRefPtr<NsFadeNode> spFade(new NsFadeNode(spClone.get(), true));
            // Drops the local reference once the fade node has been built around the clone; from
            // here on just the fade node is used.
            spClone = nullptr;
            spFade->Update(0.0f, true);
            m_kStaticGrid.Insert(spFade.get());
            continue;
        }
        m_kAnimatedObjects.emplace_back(spClone.get());
        // Stores the end time together with the start time, the frame time that was also passed to
        // Start.
        m_kAnimationTimes[spClone.get()] = {kControllers.endTime, fNow};
        // When the grid does not take the object, both records made just above are undone.
        // pop_back removes the right entry because nothing was added after it.
        if (m_kAnimatedGrid.Insert(spClone.get()) == nullptr)
        {
            m_kAnimationTimes.erase(spClone.get());
            m_kAnimatedObjects.pop_back();
        }
    }
}
