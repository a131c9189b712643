#pragma once
// CharSelectScreen: the 3D part of the character selection screen. It loads the background scene
// with its four avatar anchors, the glow nodes and the fairy, stands the account's avatars at
// their anchors as assembled preview characters (registered with the character manager), picks
// them with the mouse through the scene camera, runs the selection (poses, glow, the fairy's
// flight, the rename prompts) and draws the scene with each figure's name over its head (the
// world's overhead name plates, as labels over the figures' head points).
//
// What the screen asks of the menu and name input windows it calls on them directly
// (CharSelectWindows.h).
//
// One screen per entry of the selection state (built by its enter operation, released by its
// leave operation). Main thread only.
#include "client/world/toon/ToonShading.h"
#include "engine/core/math/NiPoint3.h"
#include "engine/core/object/NiRefPtr.h"

#include <cstdint>
#include <memory>

class Char;
class CharSelectFrameWork;
class NiAVObject;
class NiCamera;
class NiNode;
class ScenePick;
enum class CharSelectUi : int;

class CharSelectScreen
{
public:
    static constexpr int32_t kSlotCount = 4;
    // The pose kinds of the animation identifiers.
    static constexpr int32_t kPoseIdle = 10;
    static constexpr int32_t kPoseSelected = 20;
    static constexpr int32_t kPoseAfter = 30;
    // Fairy modes.
    static constexpr uint8_t kFairyGoTo = 0;
    static constexpr uint8_t kFairyWander = 1;
    // The outline width per unit of camera distance while the screen stands.
    static constexpr float kOutlineWidth = 0.001f;

    // The animation identifier of a pose: line × 10000000 + gender × 100000 + slot × 1000 + pose,
    // the line 1 to 4 for the class lines 1, 8, 15 and 22, the gender 2 for the gender byte 0 and
    // 1 otherwise. -1 for a class of no line (no pose).
    static int32_t PoseId(uint8_t ucClass, uint8_t ucGender, int32_t iSlot, int32_t iPose);

    CharSelectScreen();
    ~CharSelectScreen();
    CharSelectScreen(const CharSelectScreen&) = delete;
    CharSelectScreen& operator=(const CharSelectScreen&) = delete;

    // Loads the scene ("CharSelect\selectBack.nif", "CharacterGlowall.nif", "fairy.nif" under the
    // menu folder) and stands the avatars. False when the background (or its camera) or the glow
    // scene cannot be loaded.
    bool Build(CharSelectFrameWork* pkState);
    // Removes every preview character and releases the scene.
    void Release();

    // The frame: picking on a fresh left click no window took, the fairy, the pose after
    // selection, and the scene's update.
    void Update(float fTime);
    void Draw();

    // The slot whose anchor is hit first by the ray through the window pixel, or -1.
    int32_t PickSlot(int32_t iPixelX, int32_t iPixelY);
    // Selection of a slot by the player (its rules are in the source).
    void SelectSlot(int32_t iSlot);
    // The character of the slot leaves its anchor (the avatar was deleted).
    void RemoveAvatar(int32_t iSlot);

    // ---- What tests read ------------------------------------------------------------------------
    Char* GetAvatar(int32_t iSlot) const;
    NiNode* GetAnchor(int32_t iSlot) const;
    bool IsGlowShown(int32_t iSlot) const;
    NiCamera* GetCamera() const;
    NiNode* GetRoot() const;
    NiNode* GetFairy() const;
    uint8_t GetFairyMode() const { return m_ucFairyMode; }
    int32_t GetFairyTarget() const { return m_iFairyTarget; }
    bool IsPosePending() const { return m_bPosePending; }
    int32_t GetPoseId() const { return m_iPoseId; }
    // The pose last asked of the slot's character (-1 none).
    int32_t GetPlayedPose(int32_t iSlot) const;
    // The world point the slot's name label stands over: above the figure's head, in the figure's
    // own up direction (the origin without a figure).
    NiPoint3 NameLabelPoint(int32_t iSlot) const;

    // How far above the head the names stand, and the head height of a figure whose model gives
    // none.
    static constexpr float kNameLabelRaise = 10.0f;
    static constexpr float kNameLabelFallbackHeight = 30.0f;

private:
    bool BuildScene();
    void BuildAvatars();
    void PlayPose(int32_t iSlot, int32_t iPose);
    void UpdateFairy(float fTime);
    void UpdatePoseAfterSelection();
    // Each figure's name stands over its head as an overhead label (key: the slot).
    void UpdateNameLabels();
    void RemoveNameLabel(int32_t iSlot);
    void OpenRenameIfNeeded(int32_t iSlot, bool bEnableOtherwise, bool bStartOtherwise);

    struct Scene;
    std::unique_ptr<Scene> m_spScene;
    CharSelectFrameWork* m_pkState = nullptr;
    Char* m_apkAvatars[kSlotCount] = {};
    int32_t m_aiPlayedPose[kSlotCount] = {-1, -1, -1, -1};
    std::unique_ptr<ScenePick> m_spPick;
    uint8_t m_ucFairyMode = kFairyWander;
    int32_t m_iFairyTarget = 0;
    bool m_bPosePending = false;
    int32_t m_iPoseId = 0;
    // The fairy's straight flight: from, to, start time, speed (units a second), moving.
    NiPoint3 m_kFlightFrom = NiPoint3(0.0f, 0.0f, 0.0f);
    NiPoint3 m_kFlightTo = NiPoint3(0.0f, 0.0f, 0.0f);
    float m_fFlightStart = 0.0f;
    float m_fFlightSpeed = 0.0f;
    bool m_bFlying = false;
    // The shared outline parameters see the avatars through the scene camera while the screen stands.
    ToonOutlineCameraHold m_kToonHold;
};

// The running screen of the selection state (null outside it).
CharSelectScreen* GetCharSelectScreen();
// The selection state's screen: entering makes the state's windows (CreateCharSelectWindows),
// then the 3D scene with the avatars at their anchors; false when either cannot be built, and
// then nothing is left made. Update runs the picking, fairy and avatar animation steps; draw
// draws the scene; leaving lets the scene and its avatars go, then destroys the windows. Update
// and draw do nothing while no screen stands.
bool EnterCharSelectScreen(CharSelectFrameWork* pkState);
void UpdateCharSelectScreen(float fTime);
void DrawCharSelectScreen();
void LeaveCharSelectScreen(CharSelectFrameWork* pkState);
