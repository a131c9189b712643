/*
 * Draws a character's HP and SP as two small rows and keeps them above its name plate on the
 * screen. Game data comes in only through the installed hooks, which all gauges share; Update and
 * Place each ask for a fresh subject, so nothing about the character is kept between frames.
 * Update sets the bar values and a first visibility, then Place projects the point and may
 * override that visibility, so Place has to run second.
 */
#include "client/windows/hud/OverheadGaugeWin.h"

#include "client/ui/controls/GaugeBar.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/WinStateImage.h"
#include "client/windows/pattern/GameWindow.h"

#include <utility>

namespace
{
// A function-local static is built on first use, so the hooks can be set or read at any point of
// startup.
OverheadGaugeHooks& Hooks()
{
    static OverheadGaugeHooks s_kHooks;
    return s_kHooks;
}

OverheadGaugeSubject SubjectOf(bool bMainChar)
{
    // Calling an empty std::function throws, so a missing hook yields a default subject, whose
    // bExists is false.
    return Hooks().kSubject ? Hooks().kSubject(bMainChar) : OverheadGaugeSubject{};
}

NiRefPtr<WinStateImage> PictureOf(NiNode* pkScene, const char* pcNode)
{
    int32_t iX = 0;
    int32_t iY = 0;
    return CreateWinStateImage(pkScene, pcNode, iX, iY, FindUiTexture(kGameWinTexture));
}
}  // namespace

void SetOverheadGaugeHooks(OverheadGaugeHooks kHooks)
{
    Hooks() = std::move(kHooks);
}

const OverheadGaugeHooks& GetOverheadGaugeHooks()
{
    return Hooks();
}

OverheadGaugeWin* CreateOverheadGaugeWin()
{
    return CreateGameWindow<OverheadGaugeWin>();
}

OverheadGaugeWin::~OverheadGaugeWin() = default;

bool OverheadGaugeWin::LoadFromScene()
{
    // The 1 by 1 size is a placeholder until the HP bar's size is known below.
    if (!Create(0, 0, 1, 1, nullptr, nullptr, 0) || FindUiTexture(kGameWinTexture) == nullptr)
        return false;
    NiRefPtr<NiNode> spScene = LoadUiScene("Game\\PtyWin.nif");
    if (!spScene)
        return false;
    // Each row's background uses the other bar's picture, SP behind HP and HP behind SP. All four
    // controls get a picture of their own, though they come from two nodes.
    NiRefPtr<WinStateImage> spSpBack = PictureOf(spScene.get(), "Fill_SP");
    NiRefPtr<WinStateImage> spHp = PictureOf(spScene.get(), "Fill_HP");
    NiRefPtr<WinStateImage> spHpBack = PictureOf(spScene.get(), "Fill_HP");
    NiRefPtr<WinStateImage> spSp = PictureOf(spScene.get(), "Fill_SP");
    if (!spSpBack || !spHp || !spHpBack || !spSp)
        return false;
    m_pkSpBackground = CreateImageControl(0, 0, spSpBack.get(), this, nullptr, 0);
    if (m_pkSpBackground == nullptr)
        return false;
    m_pkSpBackground->SetEnabled(false);
    m_pkSpBackground->SetAlpha(0.5f);
    m_pkHpGauge = CreateGaugeBar(0, 0, spHp.get(), this, GaugeBar::FILL_KEEP_LEFT);
    if (m_pkHpGauge == nullptr)
        return false;
    m_pkHpGauge->SetEnabled(false);
    const int32_t iRowHeight = m_pkHpGauge->GetHeight();
    m_pkHpBackground = CreateImageControl(0, iRowHeight, spHpBack.get(), this, nullptr, 0);
    if (m_pkHpBackground == nullptr)
        return false;
    m_pkHpBackground->SetEnabled(false);
    m_pkHpBackground->SetAlpha(0.5f);
    m_pkSpGauge = CreateGaugeBar(0, iRowHeight, spSp.get(), this, GaugeBar::FILL_KEEP_LEFT);
    if (m_pkSpGauge == nullptr)
        return false;
    m_pkSpGauge->SetEnabled(false);
    SetWidth(static_cast<uint32_t>(m_pkHpGauge->GetWidth()));
    // Only the HP row counts as the window's height. With rows 6 high, Place puts the bottom of
    // the HP row at the projected point and the SP row hangs 6 pixels below it.
    SetHeight(static_cast<uint32_t>(iRowHeight));
    SetEnabled(false);
    return true;
}

void OverheadGaugeWin::Update(float)
{
    const bool bSelf = m_ucFollowsSelf != 0;
    const OverheadGaugeSubject kSubject = SubjectOf(bSelf);
    // The target gauge also hides when the player targets their own character.
    if (!kSubject.bExists || (!bSelf && kSubject.bIsMainChar))
    {
        SetVisible(false);
        return;
    }
    SetVisible(bSelf || m_ucTargetShown != 0);
    m_pkHpGauge->SetValues(static_cast<float>(kSubject.iMaxHp), static_cast<float>(kSubject.iHp));
    m_pkSpGauge->SetValues(static_cast<float>(kSubject.iMaxSp), static_cast<float>(kSubject.iSp));
    // The SP picture is the HP row's background, so it follows the HP option, and the HP picture
    // follows the SP option.
    const bool bHp = !Hooks().kShowHpBars || Hooks().kShowHpBars();
    const bool bSp = !Hooks().kShowSpBars || Hooks().kShowSpBars();
    m_pkHpGauge->SetVisible(bHp);
    m_pkSpBackground->SetVisible(bHp);
    m_pkSpGauge->SetVisible(bSp);
    m_pkHpBackground->SetVisible(bSp);
}

void OverheadGaugeWin::Place()
{
    const bool bSelf = m_ucFollowsSelf != 0;
    const OverheadGaugeSubject kSubject = SubjectOf(bSelf);
    if (!kSubject.bExists || (!bSelf && kSubject.bIsMainChar))
        return;
    NiPoint3 kPoint = kSubject.kNamePlate;
    kPoint.z += 3.0f;
    float fX = 0.0f;
    float fY = 0.0f;
    // The empty hook is tested first, so it is never called.
    if (!Hooks().kProject || !Hooks().kProject(kPoint, fX, fY))
    {
        SetVisible(false);
        return;
    }
    if (bSelf)
        SetVisible(true);
    else if (kSubject.iHp < 1 || !kSubject.bIsMob || kSubject.bIsNpc)
        SetVisible(false);
    else
        SetVisible(m_ucTargetShown != 0);
    // Adding 0.5 before the truncating cast rounds positive positions to the nearest pixel: with
    // fX 400.3 and width 61, the half width is 30 and 370.8 becomes 370.
    const uint32_t uiHalfWidth = static_cast<uint32_t>(GetWidth()) / 2;
    SetPosition(static_cast<int32_t>(fX - static_cast<float>(uiHalfWidth) + 0.5f),
                static_cast<int32_t>(fY - static_cast<float>(GetHeight()) + 0.5f));
}
