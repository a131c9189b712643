/*
 * Runs the mini map: the picture slides under a fixed player arrow, and icons for NPCs, party
 * members and tournament markers are placed around it. Update asks the owner for positions,
 * converts them through WorldToMiniMap and hides what falls outside the round view. Bounds, scale,
 * zoom and the stored player position feed both the picture and the icons, so UpdateMapView and
 * WorldToMiniMap have to change together. Bounds, scale and icon changes are passed on to the full
 * map when there is one. SetMapScale has to come before SetMapTexture, which multiplies the
 * texture's size by the scale.
 */
#include "client/windows/map/MiniMapWin.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/controls/SlideListWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/map/FullMapLink.h"
#include "client/windows/map/MapIcon.h"
#include "client/windows/map/MiniMapOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/world/motion/DirectionHelpers.h"
#include "client/world/effect/OneShotNifAnim.h"
#include "client/world/mask/TextureWin.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiProperty.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/math/NiMatrix3x3.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// Read once by each LoadFromScene: a mini map made while this is null has no full map, and setting
// it later does not give it one.
FullMapFactory g_pfnFullMapFactory = nullptr;

// The node's position is dropped: these pictures are for icons that the code places itself.
NiRefPtr<WinStateImage> NodeImage(NiNode* pkScene, const char* pcNode, NiTexture* pkTexture)
{
    int32_t iX = 0;
    int32_t iY = 0;
    return CreateWinStateImage(pkScene, pcNode, iX, iY, pkTexture);
}

}  // namespace

void SetFullMapFactory(FullMapFactory pfnFactory)
{
    g_pfnFullMapFactory = pfnFactory;
}

FullMapFactory GetFullMapFactory()
{
    return g_pfnFullMapFactory;
}

MiniMapWin* CreateMiniMapWin(PgEventSink* pkOwner, MiniMapOwner* pkGame)
{
    return CreateGameWindow<MiniMapWin>(pkOwner, pkGame);
}

MiniMapWin::MiniMapWin() = default;
MiniMapWin::~MiniMapWin() = default;

bool MiniMapWin::LoadFromScene(PgEventSink* pkOwner, MiniMapOwner* pkGame)
{
    // Stored before the controls are built and used as a plain pointer from then on, so the owner
    // has to outlive this window's updates and events.
    m_pkGame = pkGame;
    if (!BuildControls(pkOwner))
        return false;
    const UiWindowManager& kUi = UiWindowManager::Get();
    PlaceAtFraction(kUi.GetScreenWidth(), kUi.GetScreenHeight(), 1.0f, 0.0f);
    // Comes last, so that the factory is handed a mini map whose controls are already built.
    if (g_pfnFullMapFactory != nullptr)
        m_pkFullMap = g_pfnFullMapFactory(this);
    return true;
}

void MiniMapWin::OnDestroy()
{
    if (m_pkFullMap != nullptr)
    {
        PgWin* pkWin = m_pkFullMap->GetWindow();
        // Cleared before the destroy, so that a call back into this window meanwhile finds no full
        // map. The window manager is asked whether the window still lives, so that one already
        // gone is not destroyed again.
        m_pkFullMap = nullptr;
        if (pkWin != nullptr && UiWindowManager::Get().IsAlive(pkWin))
            UiWindowManager::Get().DestroyWindow(pkWin);
    }
    PgWinFrame::OnDestroy();
}

bool MiniMapWin::BuildControls(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\Minimap.nif", "MiniMapWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    NiTexture* pkTexture = FindUiTexture(kGameWinTexture);
    // The pictures are held by members because NPC, party and tournament icons are made from them
    // long after the scene has been read.
    m_spPlayerImage = NodeImage(pkScene, "ChrImg01", pkTexture);
    m_spGateImage = NodeImage(pkScene, "LinkImg", pkTexture);
    m_spPartyImage = NodeImage(pkScene, "ParImg", pkTexture);
    m_spNpcImage = NodeImage(pkScene, "NPCImg", pkTexture);
    const int32_t iX0 = kBuild.GetOriginX();
    const int32_t iY0 = kBuild.GetOriginY();

    // Parent of the map picture and of the icons. A later child is drawn over an earlier one, so
    // the order of creation below matters: the picture comes before the "Plane01" image and the
    // player arrow after both, and icons added in play come on top.
    m_pkIconLayer = CreateWindowOf<PgWin>([&](PgWin& kLayer) {
        return kLayer.Create(0, 0, static_cast<uint32_t>(GetWidth()), static_cast<uint32_t>(GetHeight()), this,
                             nullptr, 0);
    });
    if (m_pkIconLayer == nullptr)
        return false;
    m_pkIconLayer->SetEnabled(false);
    kBuild.Image("Map_Mask01", kGameWinTexture, m_pkIconLayer);

    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    // The map picture: the "Map_Mask" geometry drawn through the mask shader, so that its dark
    // map cuts the picture to the view's shape.
    NiGeometry* pkMaskGeometry = nullptr;
    // The picture is optional: without the mask node m_pkMapImage stays null, and UpdateMapView
    // and SetMapTexture pass over it.
    if (GetNodeScreenRect(pkScene, "Map_Mask", iX, iY, iW, iH) &&
        FindFirstGeometry(pkScene->FindObjectByName("Map_Mask"), pkMaskGeometry))
    {
        m_pkMapImage = CreateTextureWin(iX - iX0, iY - iY0, pkMaskGeometry, m_pkIconLayer);
        if (m_pkMapImage != nullptr)
        {
            m_pkMapImage->SetEnabled(false);
            // The texturing property made; the picture's map filtered linearly and wrapped.
            m_pkMapImage->SetTexture(nullptr);
            if (auto* pkTexturing =
                    static_cast<NiTexturingProperty*>(pkMaskGeometry->GetProperty(NiProperty::TEXTURING)))
            {
                pkTexturing->SetBaseMapParamB(1);
                pkTexturing->SetBaseMapParamA(3);
            }
            // No picture yet: nothing drawn.
            pkMaskGeometry->SetAppCulled(true);
        }
    }

    // Unlike the mask, this node is required, because the view rectangle used by both conversions
    // is taken from it.
    if (!GetNodeScreenRect(pkScene, "Plane01", iX, iY, iW, iH))
        return false;
    if (PgWinImage* pkPlane = kBuild.Image("Plane01", kGameWinTexture, m_pkIconLayer))
        pkPlane->SetEnabled(false);
    m_fViewX = static_cast<float>(iX);
    m_fViewY = static_cast<float>(iY);
    // The view is smaller than the node's rectangle: a node 154 wide and 132 high gives a view of
    // 128 by 128.
    m_fViewWidth = static_cast<float>(iW - 26);
    m_fViewHeight = static_cast<float>(iH - 4);
    m_pkPlayerIcon = CreateMapIcon(static_cast<int32_t>(m_fViewX + m_fViewWidth * 0.5f),
                                   static_cast<int32_t>(m_fViewY + m_fViewHeight * 0.5f), m_spPlayerImage.get(),
                                   m_pkIconLayer);

    // Each row names the member to fill, the command that comes back in OnEvent5, the nodes of the
    // three button pictures and the key of the tooltip text.
    const struct
    {
        PgWinBut** ppkButton;
        uintptr_t uiCommand;
        const char* apcNodes[3];
        uint32_t uiTooltipKey;
    } kButtons[] = {
        {&m_pkZoomIn, CMD_ZOOM_IN, {"MaxBtnNor", "MaxBtnClick", "MaxBtnOver"}, 0xF9FE2744},
        {&m_pkZoomOut, CMD_ZOOM_OUT, {"MinBtnNor", "MinBtnClick", "MinBtnOver"}, 0xF9522E4A},
        {&m_pkFullMapButton, CMD_FULL_MAP, {"AllMapBtnNor", "AllMapBtnClick", "AllMapBtnOver"}, 0xF9FB2623},
        {&m_pkSchedule, CMD_SCHEDULE, {"ScheduleBtnNor", "ScheduleBtnClick", "ScheduleBtnOver"}, 0xF5FB2F3F},
    };
    for (const auto& kButton : kButtons)
    {
        *kButton.ppkButton =
            kBuild.ButtonFromNodes(kButton.uiCommand, {kButton.apcNodes[0], kButton.apcNodes[1], kButton.apcNodes[2]});
        // A button that could not be made is left null and the window still opens; ShowMapControl
        // and SetZoomAllowed accept that.
        if (*kButton.ppkButton == nullptr)
            continue;
        (*kButton.ppkButton)->SetTooltipText(GetTextByHash(kButton.uiTooltipKey));
        (*kButton.ppkButton)->SetTooltipWindow(GetSharedUiTooltip());
    }
    ShowMapControl(m_pkZoomOut, false);
    {
        UiNodeImage kToggle;
        if (BuildUiNodeImage(pkScene, "PartyMatchingDisable", pkTexture, kToggle))
        {
            // Both looks are states of one image, the "PartyMatchingDisable" one first, so that
            // SetPartyMatchingState only has to change the selection.
            AddUiNodeState(kToggle.m_spImage.get(), pkScene, "PartyMatchingEnable");
            m_pkPartyMatching = CreateListRowBut(kToggle.m_iX - iX0, kToggle.m_iY - iY0, kToggle.m_spImage.get(), this,
                                                 CMD_PARTY_MATCHING, 0);
            if (m_pkPartyMatching != nullptr)
            {
                m_pkPartyMatching->SetSelected(false);
                m_pkPartyMatching->SetTooltipText(GetTextByHash(0x5D9FE8F1));
                m_pkPartyMatching->SetTooltipWindow(GetSharedUiTooltip());
            }
        }
    }

    m_pkTitle = kBuild.TextAtNode("WinTitle", "", 1);
    if (m_pkTitle != nullptr)
    {
        m_pkTitle->SetEnabled(false);
        m_pkTitle->SetColorBytes(255, 255, 0, 255);
    }

    m_pkGuildQuitPanel = kBuild.Image("GuildQuitPanel", kGameWinTexture);
    if (m_pkGuildQuitPanel != nullptr)
    {
        // Panel, text and close button start hidden and are shown together by ShowGuildQuitPanel.
        // The text is made only when there is a panel, whose rectangle it takes over one pixel
        // lower.
        m_pkGuildQuitPanel->SetVisible(false);
        m_pkGuildQuitText = CreateTextControl(m_pkGuildQuitPanel->GetX(), m_pkGuildQuitPanel->GetY() + 1,
                                              static_cast<uint32_t>(m_pkGuildQuitPanel->GetWidth()),
                                              static_cast<uint32_t>(m_pkGuildQuitPanel->GetHeight()), FindUiFont(0),
                                              this, nullptr, 0);
        if (m_pkGuildQuitText != nullptr)
        {
            m_pkGuildQuitText->SetAlign(5);
            m_pkGuildQuitText->SetText(GetText2ByHash(kGuildQuitTextKey));
            m_pkGuildQuitText->SetEnabled(false);
            m_pkGuildQuitText->SetVisible(false);
        }
    }
    m_pkGuildQuitClose = kBuild.Button(CMD_GUILD_QUIT, "Cls");
    if (m_pkGuildQuitClose != nullptr)
        m_pkGuildQuitClose->SetVisible(false);

    // The map starts zoomed in, so UpdateZoomButtons hides the zoom-in button and shows the
    // zoom-out button, which was hidden above.
    m_ucZoomedIn = 1;
    UpdateZoomButtons();
    m_spRedForceImage = NodeImage(pkScene, "ForceRed", nullptr);
    m_spBlueForceImage = NodeImage(pkScene, "ForceBlue", nullptr);

    // The scan animation is optional: without its scene the animation holds nothing.
    m_spScan = std::make_unique<OneShotNifAnim>();
    NiRefPtr<NiNode> spScan;
    if (LoadNifRoot(MakePath(GetResEffectPath(), "Sta_GTI_Scan_UI.nif"), spScan) && spScan)
        m_spScan->SetScene(spScan.get());
    return true;
}

bool MiniMapWin::HasMapSize() const
{
    // Guards the divisions in UpdateMapView and WorldToMiniMap: with these conditions the width
    // and height are at least 1 and the scale is not zero.
    return m_fScale > 0.0f && m_iMaxX >= m_iMinX && m_iMaxY >= m_iMinY;
}

void MiniMapWin::SetMapScale(float fScale)
{
    // Written as a negated comparison so that NaN is turned down together with zero and negative
    // values; the second test turns down infinity. The old scale then stays in force.
    if (!(fScale > 0.0f) || !std::isfinite(fScale))
        return;
    // The scaled texture size is not worked out again here; it keeps the old scale until the next
    // SetMapTexture.
    m_fScale = fScale;
    if (m_pkFullMap != nullptr)
        m_pkFullMap->SetMapScale(fScale);
}

void MiniMapWin::SetMapBounds(int32_t iMinX, int32_t iMinY, int32_t iMaxX, int32_t iMaxY)
{
    // Both ends belong to the map: 0 to 255 is 256 wide, and equal ends are a valid width of 1.
    // Reversed bounds leave the old ones in place here and in the full map.
    if (iMaxX < iMinX || iMaxY < iMinY)
        return;
    m_iMinX = iMinX;
    m_iMinY = iMinY;
    m_iMaxX = iMaxX;
    m_iMaxY = iMaxY;
    if (m_pkFullMap != nullptr)
        m_pkFullMap->SetMapBounds(iMinX, iMinY, iMaxX, iMaxY);
}

void MiniMapWin::SetZoomAllowed(bool bAllowed)
{
    if (bAllowed)
    {
        UpdateZoomButtons();
        return;
    }
    // Has to run before the buttons are set: when it changes the zoom it calls UpdateZoomButtons,
    // which would enable the zoom-out button again. What remains is a visible zoom-out button that
    // takes no clicks.
    ZoomIn();
    if (m_pkZoomIn != nullptr)
    {
        m_pkZoomIn->SetEnabled(false);
        m_pkZoomIn->SetVisible(false);
    }
    if (m_pkZoomOut != nullptr)
    {
        m_pkZoomOut->SetEnabled(false);
        m_pkZoomOut->SetVisible(true);
    }
}

void MiniMapWin::SetMapTexture(NiTexture* pkTexture)
{
    if (m_pkMapImage != nullptr)
    {
        m_pkMapImage->SetTexture(pkTexture);
        // The mask geometry is hidden without a picture, as it was when the controls were built.
        if (NiGeometry* pkGeometry = m_pkMapImage->GetGeometry())
            pkGeometry->SetAppCulled(pkTexture == nullptr);
    }
    if (pkTexture != nullptr)
    {
        uint32_t uiW = 0;
        uint32_t uiH = 0;
        UiTextureSize(pkTexture, uiW, uiH);
        // The picture's size in the units of the player's map position: 512 texels at a scale of 2
        // are 1024 units. UpdateMapView needs the height to measure from the picture's top edge.
        m_fScaledTextureWidth = m_fScale * static_cast<float>(uiW);
        m_fScaledTextureHeight = static_cast<float>(uiH) * m_fScale;
    }
    else
    {
        m_fScaledTextureWidth = 512.0f;
        m_fScaledTextureHeight = 512.0f;
    }
    if (m_pkFullMap != nullptr)
        m_pkFullMap->ShowMap(false);
}

void MiniMapWin::UpdateMapView()
{
    if (m_pkMapImage == nullptr || !HasMapSize())
        return;
    const float fW = static_cast<float>(m_iMaxX - m_iMinX + 1);
    const float fH = static_cast<float>(m_iMaxY - m_iMinY + 1);
    // Map units per screen pixel: at a zoom factor of 1, 512 pixels span the map's width.
    // WorldToMiniMap uses the inverse of this, so a change to one needs the same change in the
    // other.
    const float s = fW * ZoomFactor() / 512.0f;
    const float fVW = s * m_fViewWidth;
    const float fVH = s * m_fViewHeight;
    // Left edge of the visible part, half a view left of the player. With bounds 0 to 511, scale
    // 1, zoom factor 1, a view 128 wide and the player at 256, u is 256 - 64 = 192, which gives an
    // offset of 0.375 and an extent of 0.25.
    const float u = m_fPlayerX - fVW * 0.5f - static_cast<float>(m_iMinX) * m_fScale;
    // World y grows upwards and texture v downwards, so the player's y is taken from the picture's
    // height.
    const float v = m_fScaledTextureHeight - (static_cast<float>(m_iMinY) * m_fScale + m_fPlayerY) - fVH * 0.5f;
    const float fOffU = u / (fW * m_fScale);
    const float fOffV = v / (fH * m_fScale);
    const float fExtU = (u + fVW) / (fW * m_fScale) - fOffU;
    const float fExtV = (v + fVH) / (fH * m_fScale) - fOffV;
    m_pkMapImage->SetTextureRect(fOffU, fOffV, fExtU, fExtV);
    m_pkMapImage->UpdateNode(0.0f, false);
}

bool MiniMapWin::WorldToMiniMap(float fWorldX, float fWorldY, float& rfOutX, float& rfOutY) const
{
    if (!HasMapSize())
        return false;
    const float fW = static_cast<float>(m_iMaxX - m_iMinX + 1);
    // Pixels per map unit. A map 1024 wide at a zoom factor of 1 gives 0.5, so a character 40
    // units from the player is drawn 20 pixels from the middle.
    const float f = 1.0f / (ZoomFactor() * fW / 512.0f);
    // Character positions are in world units, 50 to one map unit, while m_fPlayerX and m_fPlayerY
    // are already converted.
    const float dx = (fWorldX * 0.02f - m_fPlayerX) * f;
    const float dy = (fWorldY * 0.02f - m_fPlayerY) * f;
    // A first cut by the view's rectangle; the outputs are left untouched here. The circle test
    // below can also answer false, but after writing them, so callers should use them only on
    // true.
    if (std::fabs(dx) > m_fViewWidth * 0.5f || std::fabs(dy) > m_fViewHeight * 0.5f)
        return false;
    rfOutX = (m_fViewWidth + 1.0f) * 0.5f + m_fViewX + dx;
    // dy is subtracted because screen y grows downwards.
    rfOutY = m_fViewHeight * 0.5f + m_fViewY - dy + 0.5f;
    // The circle: its radius comes from the view's width for both axes, less 30 pixels' worth.
    const int32_t r = static_cast<int32_t>(m_fViewWidth) / 2;
    const int32_t ix = static_cast<int32_t>(rfOutX) - static_cast<int32_t>(m_fViewX) - r;
    const int32_t iy =
        static_cast<int32_t>(rfOutY) - static_cast<int32_t>(m_fViewHeight) / 2 - static_cast<int32_t>(m_fViewY);
    // The 900 comes off the squared radius, not the radius: a view 128 wide has r = 64, and 4096 -
    // 900 = 3196 lets icons go about 56 pixels from the middle.
    return ix * ix + iy * iy < r * r - 900;
}

void MiniMapWin::UpdatePlayerPosition()
{
    MapCharacter kMain;
    // Without a player character the last known position stays, and the map keeps showing that
    // place.
    if (m_pkGame != nullptr && m_pkGame->GetMainCharacter(kMain))
    {
        m_fPlayerWorldX = kMain.fX;
        m_fPlayerWorldY = kMain.fY;
        // World units to map units: a world x of 10000 becomes 200.
        m_fPlayerX = kMain.fX * 0.02f;
        m_fPlayerY = kMain.fY * 0.02f;
    }
    // The arrow is put back to the middle of the view, whatever the player's position; the
    // movement comes from the picture shifting in UpdateMapView.
    if (m_pkPlayerIcon != nullptr)
        m_pkPlayerIcon->SetPosition(static_cast<int32_t>(m_fViewWidth * 0.5f + m_fViewX),
                                    static_cast<int32_t>(m_fViewHeight * 0.5f + m_fViewY));
    UpdateMapView();
}

void MiniMapWin::UpdatePlayerHeading()
{
    MapCharacter kMain;
    if (m_pkGame != nullptr && m_pkGame->GetMainCharacter(kMain))
        TurnMapIcon(m_pkPlayerIcon, kMain.kDirection);
}

void MiniMapWin::PlaceIcon(PgWin* pkIcon, float fWorldX, float fWorldY) const
{
    float fX = 0.0f;
    float fY = 0.0f;
    // Out of range means hidden, not clamped to the rim. The icon stays in its list and shows
    // again once it is back in range.
    if (WorldToMiniMap(fWorldX, fWorldY, fX, fY))
    {
        if (!pkIcon->IsVisible())
            pkIcon->SetVisible(true);
        pkIcon->SetPosition(static_cast<int32_t>(fX), static_cast<int32_t>(fY));
    }
    else
    {
        pkIcon->SetVisible(false);
    }
}

void MiniMapWin::Update(float fTime)
{
    if (m_pkGame != nullptr && m_pkTitle != nullptr)
    {
        const std::string kTitle = m_pkGame->GetCurrentMapTitle();
        // An empty title means that the map's row is missing; the last title then stays.
        if (!kTitle.empty())
            m_pkTitle->SetText(kTitle.c_str());
    }
    for (PartyMapIcon* pkIcon : m_kPartyIcons)
    {
        MapPartyMember kMember;
        // The record pointer is only a key for the owner, which answers false once it no longer
        // holds the record. The icon is then hidden but kept, until RemovePartyIcon or
        // ClearPartyIcons takes it away.
        if (m_pkGame == nullptr || !m_pkGame->ReadPartyMember(pkIcon->GetRecord(), kMember) || !kMember.bPresent)
        {
            pkIcon->SetVisible(false);
            continue;
        }
        float fX = kMember.fX;
        float fY = kMember.fY;
        MapCharacter kChar;
        // A member whose character is drawn here is placed by that character's position; for the
        // others the position in the party record has to do.
        if (m_pkGame->FindCharacterByName16(kMember.acName, kChar) && kChar.bShown)
        {
            fX = kChar.fX;
            fY = kChar.fY;
        }
        PlaceIcon(pkIcon, fX, fY);
    }
    for (NpcMapIcon* pkIcon : m_kNpcIcons)
    {
        MapCharacter kChar;
        // The sign is tested before the cast, which would turn the unset handle -1 into 65535. An
        // NPC that is not found leaves its icon as it was.
        if (m_pkGame == nullptr || pkIcon->GetHandle() < 0 ||
            !m_pkGame->FindCharacter(static_cast<uint16_t>(pkIcon->GetHandle()), kChar))
            continue;
        PlaceIcon(pkIcon, kChar.fX, kChar.fY);
    }
    // Markers are placed after this and so use the position just read; the party and NPC icons
    // above were placed by the position stored before.
    UpdatePlayerPosition();
    UpdatePlayerHeading();
    for (PositionMapIcon* pkMarker : m_kMarkers)
        PlaceIcon(pkMarker, static_cast<float>(pkMarker->GetPlaceX()), static_cast<float>(pkMarker->GetPlaceY()));
    if (m_spScan)
        m_spScan->Update(fTime);
}

void MiniMapWin::AddNpcIcons(std::span<const uint8_t> kSpawnList)
{
    // The full map gets the list as received, before the checks below, and reads it for itself.
    if (m_pkFullMap != nullptr)
        m_pkFullMap->AddNpcMarkers(kSpawnList);
    ByteReader kReader(kSpawnList);
    const uint8_t ucCount = kReader.U8();
    if (!kReader.Ok() || m_pkGame == nullptr)
        return;
    // The count is clamped to the whole entries the message holds.
    const size_t uiCount = std::min<size_t>(ucCount, kReader.Remaining() / kSpawnEntryBytes);
    for (size_t i = 0; i < uiCount; ++i)
    {
        // Each entry is read from its own slice, so that taking only the handle from it does not
        // shift the entries after it.
        ByteReader kEntry(kReader.Rest().subspan(i * kSpawnEntryBytes, kSpawnEntryBytes));
        const uint16_t usHandle = kEntry.U16();
        MapCharacter kChar;
        if (!kEntry.Ok() || !m_pkGame->FindCharacter(usHandle, kChar))
            continue;
        // The same NPC can be listed again in a later message; its handle keeps it from getting a
        // second icon.
        const bool bKnown = std::any_of(m_kNpcIcons.begin(), m_kNpcIcons.end(),
                                        [&](const NpcMapIcon* pkIcon) { return pkIcon->GetHandle() == usHandle; });
        // A character without a view row gets no icon (its kind cannot be told).
        if (bKnown || !kChar.bIsNpc || !kChar.bHasViewRow || kChar.uiViewKind == 22)
            continue;
        // Made at (0, 0) and moved to its place by the next Update. The null stands for the quest
        // marks, which the mini map's icons do not carry.
        NpcMapIcon* pkIcon = CreateNpcMapIcon(0, 0, kChar.bViewKind5 ? m_spGateImage.get() : m_spNpcImage.get(),
                                              nullptr, m_pkIconLayer);
        if (pkIcon == nullptr)
            continue;
        if (PgWinImage* pkImage = pkIcon->GetImage())
        {
            pkImage->SetTooltipText(kChar.kTooltip.c_str());
            pkImage->SetTooltipWindow(GetSharedUiTooltip());
        }
        // Done once, here: Update moves NPC icons but does not turn them.
        TurnMapIcon(pkIcon, kChar.kDirection);
        pkIcon->SetHandle(usHandle);
        m_kNpcIcons.push_back(pkIcon);
    }
}

void MiniMapWin::ClearNpcIcons()
{
    // Only the icons go; the spawn list has to be given to AddNpcIcons again to bring them back.
    RemoveMapIcons(m_pkIconLayer, m_kNpcIcons);
    if (m_pkFullMap != nullptr)
        m_pkFullMap->ClearNpcMarkers();
}

void MiniMapWin::AddPartyIcon(const void* pkRecord)
{
    if (m_pkFullMap != nullptr)
        m_pkFullMap->AddPartyMarker(pkRecord);
    PartyMapIcon* pkIcon = CreatePartyMapIcon(0, 0, m_spPartyImage.get(), m_pkIconLayer);
    if (pkIcon == nullptr)
        return;
    // Update hands this pointer back to the owner to read the member, and RemovePartyIcon finds
    // the icon by it. It is not read through here.
    pkIcon->SetRecord(pkRecord);
    m_kPartyIcons.push_back(pkIcon);
}

void MiniMapWin::RemovePartyIcon(const void* pkRecord)
{
    if (m_pkFullMap != nullptr)
        m_pkFullMap->RemovePartyMarker(pkRecord);
    // Compares the address of the record, not the member's name, so the caller has to pass the
    // same pointer as to AddPartyIcon. The first match is removed.
    auto it = std::find_if(m_kPartyIcons.begin(), m_kPartyIcons.end(),
                           [&](const PartyMapIcon* pkIcon) { return pkIcon->GetRecord() == pkRecord; });
    if (it == m_kPartyIcons.end())
        return;
    PartyMapIcon* pkIcon = *it;
    // Taken from the list before the window is removed, so that Update does not meet a pointer to
    // an icon that is gone.
    m_kPartyIcons.erase(it);
    RemoveMapIcon(m_pkIconLayer, pkIcon);
}

void MiniMapWin::ClearPartyIcons()
{
    if (m_pkFullMap != nullptr)
        m_pkFullMap->ClearPartyMarkers();
    RemoveMapIcons(m_pkIconLayer, m_kPartyIcons);
}

void MiniMapWin::AddMarker(uint32_t uiX, uint32_t uiY)
{
    // The full map is told in any case, while the mini map shows a marker only during a tournament
    // match.
    if (m_pkFullMap != nullptr)
        m_pkFullMap->AddWorldMarker(uiX, uiY);
    uint32_t uiFirst = 0;
    uint32_t uiSecond = 0;
    if (m_pkGame == nullptr || !m_pkGame->GetGuildTournamentSides(uiFirst, uiSecond))
        return;
    const uint32_t uiGuild = m_pkGame->GetMainCharGuildId();
    WinStateImage* pkImage = nullptr;
    // The colour follows the player's own guild, not the place marked: the second side gets the
    // red picture and the first the blue one. A player of neither guild gets no marker here.
    if (uiGuild == uiSecond)
        pkImage = m_spRedForceImage.get();
    else if (uiGuild == uiFirst)
        pkImage = m_spBlueForceImage.get();
    if (pkImage == nullptr)
        return;
    PositionMapIcon* pkMarker = CreatePositionMapIcon(0, 0, pkImage, m_pkIconLayer);
    if (pkMarker == nullptr)
        return;
    pkMarker->SetPlace(uiX, uiY);
    m_kMarkers.push_back(pkMarker);
}

void MiniMapWin::ClearMarkers()
{
    if (m_pkFullMap != nullptr)
        m_pkFullMap->ClearWorldMarkers();
    RemoveMapIcons(m_pkIconLayer, m_kMarkers);
}

void MiniMapWin::AddKingdomQuestBoss(std::span<const uint8_t> kSpawnRecord)
{
    // Only the full map shows the boss; the mini map keeps no icon for it.
    if (m_pkFullMap != nullptr)
        m_pkFullMap->AddKingdomQuestBoss(kSpawnRecord);
}

void MiniMapWin::HideKingdomQuestMarkers(bool bHide)
{
    if (m_pkFullMap != nullptr)
        m_pkFullMap->HideKingdomQuestMarkers(bHide);
}

void MiniMapWin::ShowGuildQuitPanel(bool bShow)
{
    for (PgWin* pkWin : {static_cast<PgWin*>(m_pkGuildQuitClose), static_cast<PgWin*>(m_pkGuildQuitText),
                         static_cast<PgWin*>(m_pkGuildQuitPanel)})
        if (pkWin != nullptr)
            pkWin->SetVisible(bShow);
}

void MiniMapWin::SetPartyMatchingState(bool bOn)
{
    if (m_pkPartyMatching != nullptr)
        m_pkPartyMatching->SetSelected(bOn);
}

void MiniMapWin::PlayScanAnimation()
{
    if (!m_spScan || m_spScan->GetScene() == nullptr || m_pkTitle == nullptr)
        return;
    m_spScan->hold = true;
    // Sets the scene 86 pixels left of the title and 18 above it: a title at (100, 20) puts it at
    // (14, 2). Worked out at each start, so it uses the title's position at that time.
    m_spScan->GetScene()->SetTranslate(NiPoint3(static_cast<float>(m_pkTitle->GetX() - 86),
                                                static_cast<float>(m_pkTitle->GetY() - 18), 0.0f));
    m_spScan->Play(m_pkTitle, GetWindowClock().fNow);
}

void MiniMapWin::StopScanAnimation()
{
    if (m_spScan && m_spScan->IsPlaying())
        m_spScan->hold = false;
}

void MiniMapWin::UpdateZoomButtons()
{
    const bool bIn = m_ucZoomedIn != 0;
    // Just one of the two buttons is usable at a time, the one that leads to the other zoom level.
    ShowMapControl(m_pkZoomIn, !bIn);
    ShowMapControl(m_pkZoomOut, bIn);
}

void MiniMapWin::ZoomIn()
{
    if (m_ucZoomedIn == 1)
        return;
    m_ucZoomedIn = 1;
    // The picture changes at once, while the icons take their new places with the next Update.
    UpdateMapView();
    UpdateZoomButtons();
}

void MiniMapWin::ZoomOut()
{
    if (m_ucZoomedIn == 0)
        return;
    m_ucZoomedIn = 0;
    UpdateMapView();
    UpdateZoomButtons();
}

void MiniMapWin::OpenFullMap()
{
    if (m_pkFullMap == nullptr)
        return;
    bool bFullMap = false;
    bool bWorldMap = false;
    // The window opens only where the map's view row allows a full map. The two calls after it run
    // in either case.
    if (m_pkGame != nullptr && m_pkGame->GetCurrentMapView(bFullMap, bWorldMap) && bFullMap)
        UiWindowManager::Get().OpenWindow(m_pkFullMap->GetWindow());
    m_pkFullMap->ShowMap(false);
    m_pkFullMap->RebuildQuestMarks();
}

void MiniMapWin::ToggleFullMap()
{
    if (m_pkFullMap == nullptr || m_pkFullMap->GetWindow() == nullptr)
        return;
    if (m_pkFullMap->GetWindow()->IsVisible())
        UiWindowManager::Get().CloseWindow(m_pkFullMap->GetWindow());
    else
        OpenFullMap();
}

void MiniMapWin::ToggleWorldMap()
{
    PgWin* pkWorld = GetWorldMapWin();
    if (pkWorld == nullptr)
        return;
    // A world map window can only have come from the full map, so m_pkFullMap needs no test of its
    // own below.
    if (pkWorld->IsVisible())
        m_pkFullMap->CloseWorldMap();
    else
        m_pkFullMap->OpenWorldMap();
}

PgWin* MiniMapWin::GetWorldMapWin() const
{
    return m_pkFullMap != nullptr ? m_pkFullMap->GetWorldMapWin() : nullptr;
}

void MiniMapWin::OnEvent5(uintptr_t uiCommand, uintptr_t)
{
    switch (uiCommand)
    {
        case CMD_ZOOM_IN:
            ZoomIn();
            break;
        case CMD_ZOOM_OUT:
            ZoomOut();
            break;
        case CMD_FULL_MAP:
            OpenFullMap();
            break;
        case CMD_SCHEDULE:
            if (m_pkGame != nullptr)
                m_pkGame->OpenKingdomQuestWin();
            break;
        case CMD_PARTY_MATCHING:
            if (m_pkGame != nullptr)
                m_pkGame->TogglePartyMatchingWin();
            break;
        case CMD_GUILD_QUIT:
            // Nothing is sent yet: the box asks first, and its answer arrives in OnEvent. The text
            // goes through "%s" so that a percent sign in it is not read as a format.
            if (MessageWin* pkBox = ShowMessageWinModeless(2, "%s", GetText2ByHash(kGuildQuitAskKey)))
            {
                pkBox->SetOwner(this);
                // Remembered to recognise the sender of the answer. Asking again replaces it, so
                // that only the newest box counts.
                m_pkQuitBox = pkBox;
            }
            break;
        default:
            break;
    }
}

void MiniMapWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    // Only the answer of the box this window opened counts.
    if (iKind != MessageWin::kAnswerEvent || uiData == 0 || m_pkGame == nullptr || pkSender == nullptr ||
        pkSender != static_cast<PgEventSink*>(m_pkQuitBox))
        return;
    // Forgotten before the answer is looked at, so that one box leads to at most one request.
    m_pkQuitBox = nullptr;
    // For this event kind uiData is the address of the answer, which is why the kind and null are
    // tested first. An answer of 0 goes on to send the request; other values end here.
    if (*reinterpret_cast<const uint32_t*>(uiData) != 0)
        return;
    uint8_t ucValue = 0;
    // Read when the answer comes, not when the box opened; if the tournament information is gone
    // by then, nothing is sent.
    if (!m_pkGame->GetGuildTournamentEntryValue(ucValue))
        return;
    WindowRequest kRequest;
    kRequest.ucDepartment = kGuildQuitDepartment;
    kRequest.ucCommand = kGuildQuitCommand;
    kRequest.kBody.push_back(ucValue);
    m_pkGame->SendRequest(kRequest);
}
