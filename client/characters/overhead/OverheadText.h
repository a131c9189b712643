#pragma once
// OverheadText: the short texts that float over the world: name plates over characters, guild
// lines over guild members, store signs over players keeping a private store open (the 12 store
// owners nearest to the camera) and speech balloons over speaking characters. Each family shares one
// 32-bit atlas texture cut into fixed cells; a text is drawn with the family's font into a
// scratch raster keyed with magenta, composed into its cell (half-black box or framed balloon)
// and shown by a screen quad that samples that cell. Every frame the quads are placed at the
// screen projection of their owner, faded by distance, and drawn by the overhead scene's own
// orthographic camera on top of the world. Texts are rasterised only when they change.
//
// Lifetime: one instance (Get); Init once at start-up (false when a texture or font cannot be
// made), Shutdown at termination, ClearAll when the zone changes. When every cell of a family is
// taken, the element that gives way is removed before its cell is reused, so no two elements ever
// share a cell. Texts are owned copies; a balloon never changes the caller's text. What the
// overhead texts read from parts built elsewhere (guild names, the tournament, the target and
// the ground item under the cursor) comes through OverheadTextHooks; an unset hook answers its
// neutral value. The plates read the guild academy's relation table directly (GetGuildAcademyData). The furniture plates read the world's mini-house furniture map.
// Name plates stand over characters, items on the ground and furniture objects; a plate is found
// by its owner's handle and kind.
// Main thread only.
#include "client/characters/overhead/OverheadRaster.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class Char;
class NiAVObject;
class NiCamera;
class NiMaterialProperty;
class NiNode;
class NiScreenElements;
class NiSourceTexture;
class UiOrthoCamera;
namespace font
{
class FontFace;
}

struct OverheadTextHooks
{
    // The main character's current target and the character under the cursor need no name
    // option to get a plate.
    std::function<bool(const Char* pkChar)> kIsPinned;
    // The guild directory: the name of a guild id, null while it is not known.
    std::function<const char*(int32_t iGuildId)> kGuildName;
    // The guild tournament: the status of a listed guild id (-1 when not listed) and its state.
    std::function<int32_t(int32_t iGuildId)> kTournamentStatus;
    std::function<int32_t()> kTournamentState;
    // The guild map: the guild id that owns a monster's handle (-1 none).
    std::function<int32_t(uint16_t usHandle)> kGuildOfMonster;
    // The current map's MapInfo type.
    std::function<int32_t()> kMapType;
    // The pointer in screen pixels (for the hover test).
    std::function<void(int32_t& riX, int32_t& riY)> kPointer;
    // The handle of the item on the ground under the cursor (0xFFFF none): it gets a plate
    // without the item-name option.
    std::function<uint16_t()> kHoveredGroundItem;
};

// Fields every element has; the families add theirs.
struct OverheadElement
{
    virtual ~OverheadElement();

    int32_t m_iCell = 0;
    uint16_t m_usKey = 0xFFFF;
    std::string m_kText;
    int32_t m_iCellX = 0;
    int32_t m_iCellY = 0;
    NiRefPtr<NiScreenElements> m_spQuad;
    NiRefPtr<NiMaterialProperty> m_spMaterial;
    bool m_bKeep = true;
    uint32_t m_uiColor = 0xFFFFFF;  // 0xRRGGBB
    OverheadLayout m_kLayout;
    float m_afScreenPos[3] = {0.0f, 0.0f, 0.0f};
    // How many times the cell was drawn (tests read it to see that nothing was redrawn).
    uint32_t m_uiDrawCount = 0;

    bool IsShown() const;
};

struct NamePlate final : OverheadElement
{
    uint32_t m_uiDrawnColor = 0xFFFFFF;
    std::string m_kHoverText;
    int32_t m_iTitleLen = 0;
    int32_t m_iKind = 0;  // 0 character, 1 ground item, 2 furniture object, 3 label
    int32_t m_iDrawnTitleLen = 0;
};

struct GuildLine final : OverheadElement
{
    int32_t m_iColorMode = 0;
    NiRefPtr<NiNode> m_spParent;
};

struct SpeechBalloon final : OverheadElement
{
    float m_fShownTime = 0.0f;
};

struct StoreSign final : OverheadElement
{
    float m_fShownTime = 0.0f;
    // The last text set (at most 255 bytes), drawn again when the hover state changes.
    std::string m_kSavedText;
    // Set while the sign is, or was in an earlier frame, the hovered sign.
    bool m_bHover = false;
};

class OverheadText
{
public:
    static constexpr float kMaxDistance = 1000.0f;
    static constexpr float kFadeStart = 700.0f;
    static constexpr float kFadeEnd = 1000.0f;
    static constexpr float kBalloonTimeout = 8.0f;
    static constexpr float kMobBalloonTimeout = 20.0f;

    static OverheadText& Get();
    static OverheadTextHooks& GetHooks();

    // The camera, layers, families' atlases, scratch rasters and fonts; false on any failure
    // (what was made is released).
    bool Init();
    // Every element removed, textures, fonts and the camera released.
    void Shutdown();
    // Every element of every family removed (zone change).
    void ClearAll();
    bool IsInitialised() const { return m_spCamera != nullptr; }

    // The frame: hovered elements cleared, name plates, guild lines, speech balloons, then the
    // overhead scene updated. The camera is the game camera (null: nothing is placed).
    void Update(float fTime, const NiCamera* pkCamera);
    // Draws the overhead scene through its own camera with the current renderer.
    void Draw();

    // ---- Name plates ---------------------------------------------------------------------
    static constexpr uint32_t kItemPlateCreationColour = 0xFFC61F;
    static constexpr uint32_t kEquipmentItemColour = 0x4E9AF7;
    static constexpr uint32_t kOtherItemColour = 0xFFF332;
    static constexpr uint32_t kFurnitureColour = 0xFFFF00;
    static constexpr size_t kFurnitureNameBytes = 16;

    void UpdateNamePlates(float fTime, const NiCamera* pkCamera);
    NamePlate* AddCharPlate(uint16_t usHandle, const char* pcName);
    // The plate of the ground item (reused or new): null when the item does not exist, lies
    // farther than 1000.0 from the camera of the last update, or no cell can be had.
    NamePlate* AddItemPlate(uint16_t usHandle, const char* pcText);
    // The plate of the furniture object, "[name] text" in yellow: null when the furniture map
    // has no object of the handle, it lies out of range, or no cell can be had.
    NamePlate* AddFurniturePlate(uint16_t usHandle);
    // The furniture's text message: the plate of the furniture object, when it has one, shows the
    // text from now on (the object keeps its name and label for a plate made later).
    void SetFurniturePlateText(uint16_t usHandle, const char* pcText);
    // The first plate of the handle, whatever its kind.
    NamePlate* FindNamePlate(uint16_t usHandle) const;
    // The plate of the handle and kind (0 character, 1 ground item, 2 furniture).
    NamePlate* FindNamePlateOfKind(uint16_t usHandle, int32_t iKind) const;
    void RemoveNamePlate(NamePlate* pkPlate);
    // Draws the text when it, the colour or the title length changed since the last drawing.
    void SetPlateText(NamePlate& rkPlate, const std::string& kText);
    // The character or item plate under the pointer, and the furniture plate under it (both
    // cleared at the start of every update; the nearest wins).
    const NamePlate* GetHoveredPlate() const { return m_pkHoveredPlate; }
    const NamePlate* GetHoveredFurniturePlate() const { return m_pkHoveredFurniturePlate; }
    // The colour of an item's plate: blue for an item whose ItemInfo row has use kind 0,
    // yellow for any other item and for an id without a row.
    static uint32_t ItemPlateColour(uint16_t usItemId);
    // The creation colour of a character's plate (0xRRGGBB).
    static uint32_t CharPlateCreationColour(const Char& kChar);
    // A monster's plate colour by its level minus the own level.
    static uint32_t LevelGapColour(int32_t iGap);

    // ---- Labels --------------------------------------------------------------------------
    // A name plate over a given world point, for figures that stand outside the world's
    // character pass (the character selection's avatars under their scene's anchors): the label
    // of the key (plate kind 3) is made in a free cell or reused, shows the text in white and
    // stands over the point through the camera as a character's plate does, unfaded. Null when
    // there is no text, camera or free cell. The plate pass leaves labels alone; RemoveLabels
    // and ClearAll take them away.
    static constexpr int32_t kLabelKind = 3;
    static constexpr uint32_t kLabelColour = 0xFFFFFF;
    NamePlate* ShowLabel(uint16_t usKey, const char* pcText, const NiPoint3& kWorld, const NiCamera* pkCamera);
    void RemoveLabels();

    // ---- Guild lines ---------------------------------------------------------------------
    void UpdateGuildLines(float fTime, const NiCamera* pkCamera);
    GuildLine* AddGuildLine(uint16_t usHandle);
    GuildLine* FindGuildLine(uint16_t usHandle) const;
    void RemoveGuildLine(GuildLine* pkLine);
    // A non-empty text shows the line, an empty one hides it; nothing is drawn when the text and
    // mode equal the stored ones.
    void SetGuildText(GuildLine& rkLine, const std::string& kText, int32_t iColorMode);

    // ---- Speech balloons -----------------------------------------------------------------
    // The speaker's balloon (reused or new) shows the text from now; the caller's text is read
    // only. Null when the speaker does not exist or is out of range.
    SpeechBalloon* ShowSpeechBalloon(uint16_t usHandle, const char* pcText);
    void UpdateSpeechBalloons(float fTime, const NiCamera* pkCamera);
    SpeechBalloon* FindSpeechBalloon(uint16_t usHandle) const;
    void RemoveSpeechBalloon(SpeechBalloon* pkBalloon);
    float GetBalloonTimeout() const { return m_fBalloonTimeout; }
    bool IsBalloonLayerShown() const;

    // ---- Store signs ---------------------------------------------------------------------
    static constexpr size_t kMaxStoreSigns = 12;
    static constexpr size_t kStoreTitleLength = 29;
    static constexpr uint32_t kSignColour = 0x91BAF0;
    static constexpr uint32_t kHouseSignColour = 0xF3C2BD;
    static constexpr uint32_t kHoveredSignColour = 0x808080;
    // The owners of open stores gathered by the name-plate pass (all within range): the nearest
    // 12 to the camera keep or get a sign; every other owner's sign goes.
    void SelectStoreSigns(std::vector<Char*>& rkOwners, const NiCamera* pkCamera);
    // The owner's sign, refilled (reused or new); null when the owner does not exist or lies
    // farther than 1000.0 from the camera of the last update.
    StoreSign* ShowStoreSign(uint16_t usOwner);
    void RemoveStoreSign(StoreSign* pkSign);
    // The sign of the owner removed, when there is one.
    void RemoveStoreSignOf(uint16_t usOwner);
    StoreSign* FindStoreSign(uint16_t usOwner) const;
    // Draws the framed text (a newline starts the second line) and saves it.
    void SetSignText(StoreSign& rkSign, const std::string& kText);
    // Signs of owners gone, out of act mode 5 or out of range go; the others are placed.
    void UpdateStoreSigns(float fTime, const NiCamera* pkCamera);
    // The sign under the cursor (cleared at the start of every update).
    StoreSign* GetHoveredSign() const { return m_pkHoveredSign; }
    const std::list<std::unique_ptr<StoreSign>>& GetSigns() const { return m_kSigns.kElements; }
    // A store's title: the owner's 29 house-record bytes up to the first zero.
    static std::string StoreTitleOf(const Char& kOwner);

    // ---- State for the in-game state and tests -------------------------------------------
    const std::list<std::unique_ptr<NamePlate>>& GetPlates() const { return m_kPlates.kElements; }
    const std::list<std::unique_ptr<GuildLine>>& GetGuildLines() const { return m_kGuildLines.kElements; }
    const std::list<std::unique_ptr<SpeechBalloon>>& GetBalloons() const { return m_kBalloons.kElements; }
    NiNode* GetRoot() const;
    NiSourceTexture* GetAtlas(OverheadFamily eFamily) const;
    // The composed pixels of a family's atlas as they were last written (0xAARRGGBB, rows top
    // first, the atlas width a row), read from the device texture (or from the atlas's own
    // pixels where no renderer took it); empty without an atlas.
    std::vector<uint32_t> GetAtlasPixels(OverheadFamily eFamily) const;
    // The device texture's pixels of an atlas, read back for the call alone; empty without one.
    static std::vector<uint32_t> ReadDeviceAtlas(const NiSourceTexture* pkAtlas);
    // The frame time of the last Update (balloons shown between frames take it).
    float GetFrameTime() const { return m_fFrameTime; }
    void SetFrameTime(float fTime) { m_fFrameTime = fTime; }
    // The screen the projections use: the render target's at Init (1024 x 768 without one).
    void SetScreenSize(uint32_t uiWidth, uint32_t uiHeight)
    {
        m_uiScreenWidth = uiWidth;
        m_uiScreenHeight = uiHeight;
    }
    uint32_t GetScreenWidth() const { return m_uiScreenWidth; }
    uint32_t GetScreenHeight() const { return m_uiScreenHeight; }
    // A render target of another size (a changed display mode): the projections take its size
    // and the texts' camera is fitted to it again. Nothing when the size is the current one.
    void FollowRenderTarget(uint32_t uiWidth, uint32_t uiHeight);

    // The point a character's overhead texts are placed over: its look-at point raised by its
    // model's height (house modes: 56).
    static NiPoint3 NamePlatePosOf(const Char& kChar);

private:
    template <class T>
    struct Family
    {
        OverheadFamily eFamily = OverheadFamily::kNamePlate;
        NiRefPtr<NiNode> spLayer;
        NiRefPtr<NiSourceTexture> spAtlas;
        std::vector<uint8_t> kCellUsed;
        std::vector<uint32_t> kScratch;
        std::unique_ptr<font::FontFace> spFont;
        std::list<std::unique_ptr<T>> kElements;
    };

    OverheadText();
    ~OverheadText();

    template <class T>
    bool SetUpFamily(Family<T>& rkFamily, OverheadFamily eFamily);
    template <class T>
    void ReleaseFamily(Family<T>& rkFamily);
    template <class T>
    int32_t FirstFreeCell(const Family<T>& kFamily) const;
    template <class T>
    T* CreateElement(Family<T>& rkFamily, int32_t iCell, uint16_t usKey);
    // A new element in the first free cell; when every cell is taken, the oldest element is
    // removed before its cell is reused.
    template <class T>
    T* CreateElementInOldestCell(Family<T>& rkFamily, uint16_t usKey);
    template <class T>
    void RemoveElement(Family<T>& rkFamily, T* pkElement);
    template <class T>
    void RemoveUnkept(Family<T>& rkFamily);
    template <class T>
    T* FindElement(const Family<T>& kFamily, uint16_t usKey) const;

    // Lays out, draws and composes the element's text into its cell, then writes the cell to the
    // atlas texture. Colour and title apply to name plates (title bytes drawn in yellow).
    template <class T>
    void DrawElementText(Family<T>& rkFamily, T& rkElement, int32_t iTitleBytes);
    template <class T>
    void WriteCell(Family<T>& rkFamily, const T& kElement, const std::vector<uint32_t>& kCell);

    // Placement: distance, fade, projection, translation (false: not placed).
    bool PlaceElement(OverheadElement& rkElement, NiAVObject* pkNode, const NiPoint3& kOwner, float fRaise,
                      float fOffsetX, float fOffsetY, const NiCamera* pkCamera, float fTime);
    // The same with the distance measured at one point and the projection of another.
    bool PlaceElementAt(OverheadElement& rkElement, NiAVObject* pkNode, const NiPoint3& kDistancePoint,
                        const NiPoint3& kProjected, float fOffsetX, float fOffsetY, const NiCamera* pkCamera);
    // A free plate cell; when every cell is taken, the cell of the character plate whose owner is
    // farthest from the main character, when farther than the new owner's point (that plate is
    // removed first); -1 when there is none.
    int32_t TakePlateCell(const NiPoint3& kNewOwner);
    // Whether the pointer (iX, iY) lies inside the element's layout box offset by its placed
    // corner, and the element is nearer than the hovered one found so far (null: none yet).
    static bool IsHoverNearer(const OverheadElement& kElement, int32_t iX, int32_t iY,
                              const OverheadElement* pkHovered);
    // The plate under the pointer becomes rpkHovered when it is nearer than the one there.
    void HoverTestPlate(NamePlate& rkPlate, NamePlate*& rpkHovered);
    void PlateUpdateCharacter(NamePlate& rkPlate, float fTime, const NiCamera* pkCamera);
    // Steps of the plate pass: items on the ground and furniture objects within range get their
    // plates; plates of those that no longer qualify are marked to go.
    void GatherItemPlates(const NiCamera* pkCamera);
    void GatherFurniturePlates(const NiCamera* pkCamera);
    void PlateUpdateItem(NamePlate& rkPlate, float fTime, const NiCamera* pkCamera);
    void PlateUpdateFurniture(NamePlate& rkPlate, float fTime, const NiCamera* pkCamera);
    void GuildLineUpdate(GuildLine& rkLine, float fTime, const NiCamera* pkCamera);
    void PlaceStoreSign(StoreSign& rkSign, const NiCamera* pkCamera);
    // The colour a sign's text is drawn in: its own while hovered, else by the store kind.
    uint32_t SignTextColour(const StoreSign& kSign) const;
    float DistanceFromCamera(const NiPoint3& kPoint, const NiCamera* pkCamera) const;

    NiRefPtr<UiOrthoCamera> m_spCamera;
    NiRefPtr<NiNode> m_spSpareLayer;
    NiRefPtr<NiNode> m_spSignLayer;
    Family<SpeechBalloon> m_kBalloons;
    Family<NamePlate> m_kPlates;
    Family<GuildLine> m_kGuildLines;
    Family<StoreSign> m_kSigns;
    NamePlate* m_pkHoveredPlate = nullptr;
    NamePlate* m_pkHoveredFurniturePlate = nullptr;
    StoreSign* m_pkHoveredSign = nullptr;
    const NiCamera* m_pkLastCamera = nullptr;
    float m_fBalloonTimeout = kBalloonTimeout;
    float m_fFrameTime = 0.0f;
    uint32_t m_uiScreenWidth = 1024;
    uint32_t m_uiScreenHeight = 768;
};
