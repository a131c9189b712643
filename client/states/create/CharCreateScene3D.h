#pragma once
// CharCreateScene3D: the character creation state's 3-D scene. It loads the background
// ("\CharCreate\CreatBack.nif" under the menu folder; its first camera is the scene camera) with
// the avatar node "Avatar01" and the face node "Avatar_Face" under a lit node, the cards from
// their animation control file under a card root scaled 0.18, and the eight class effects; it
// makes the two preview characters (the main one shown on the avatar node from the customising
// phase on, the face one under the face node), pushes the appearance record into them, turns
// them, picks the cards with the mouse ray and draws the face view into a 256 x 256 texture
// through a copy of the face preview's camera "Haduri01".
//
// One scene per entry of the creation state, installed as its scene factory at start-up. The
// previews are registered with the character manager and removed from it when the scene goes.
// A missing avatar or face node is not an error: what would use it is skipped. Main thread only.
#include "client/states/create/CharCreateScene.h"
#include "client/world/toon/ToonShading.h"
#include "engine/core/object/NiRefPtr.h"

#include <memory>

class Char;
class NiAVObject;
class NiCamera;
class NiNode;
class NiSequenceDirector;
class OneShotNifAnim;
class RenderToTexture;
class ScenePick;

class CharCreateScene3D final : public CharCreateScene
{
public:
    static constexpr float kCardRootScale = 0.18f;
    static constexpr float kPreviewNodeScale = 1.5f;
    static constexpr uint32_t kFaceTextureExponent = 8;
    static constexpr int32_t kEffectCount = 8;
    // The outline width per unit of camera distance while the previews stand.
    static constexpr float kOutlineWidth = 0.0008f;

    // The class effect slot (file order Archer, Cleric, Fighter, Mage, female before male) of a
    // class index (0 Fighter, 1 Cleric, 2 Archer, 3 Mage) and gender; -1 for another index.
    static int32_t EffectSlot(int32_t iClassIndex, bool bMale);

    CharCreateScene3D();
    ~CharCreateScene3D() override;
    CharCreateScene3D(const CharCreateScene3D&) = delete;
    CharCreateScene3D& operator=(const CharCreateScene3D&) = delete;

    bool BuildScene() override;
    bool LoadCards() override;
    bool CreatePreviews(uint8_t (&aucShape)[4]) override;

    // Runs the card director and updates the scene root's transforms with the time.
    void UpdateCards(float fTime) override;
    bool IsCardSequenceDone(int32_t iSequenceId) override;
    void SetCardTarget(int32_t iSequenceId) override;
    void RestartCards() override;
    void ShowCards(bool bVisible) override;
    void ReloadCards() override;
    bool PickCard(int32_t iPixelX, int32_t iPixelY, std::string& rkName) override;

    // Attaches the effect under the scene root and starts it at the last update's time.
    void PlayClassEffect(int32_t iClassIndex, bool bMale) override;
    void UpdateClassEffects(float fTime) override;

    uint8_t GetMainClassId() const override;
    void PlayMainSequence(int32_t iSequenceId) override;
    void PlayFaceSequence(int32_t iSequenceId) override;
    // True when the main preview's body does not hold the sequence (nothing to wait for) or the
    // sequence's last time has reached its end key time.
    bool IsMainSequenceDone(int32_t iSequenceId) override;
    void EquipOnMain(uint16_t usItemId) override;
    void AttachMainModel(bool bAttach) override;
    // Class or gender changed: both previews rebuilt from the record (the main model detached
    // first), then a new face camera from the face preview.
    void ApplyShape(const uint8_t (&aucShape)[4]) override;
    void ApplyFace(const uint8_t (&aucShape)[4]) override;
    void ApplyHairAndColor(const uint8_t (&aucShape)[4]) override;
    void ApplyHairColor(const uint8_t (&aucShape)[4]) override;
    // The avatar node's rotation times the z rotation by the angle; the face node takes the same.
    void Turn(float fAngle) override;
    void ResetRotation() override;
    NiTexture* RenderFaceView() override;
    void SetFacePictureSize(int32_t iWidth, int32_t iHeight) override;
    void Draw() override;

    // ---- Views for the tests ------------------------------------------------------------------
    NiNode* GetRoot() const;
    NiCamera* GetCamera() const;
    NiNode* GetCardRoot() const;
    NiNode* GetLightRoot() const;
    NiNode* GetAvatarNode() const;
    NiNode* GetFaceNode() const;
    NiSequenceDirector* GetCardDirector() const;
    Char* GetMainPreview() const { return m_pkMain; }
    Char* GetFacePreview() const { return m_pkFace; }
    NiCamera* GetFaceCamera() const;
    NiAVObject* GetFaceCameraObject() const;
    const OneShotNifAnim* GetEffect(int32_t iSlot) const;
    uint32_t GetLoadedEffectCount() const;

private:
    struct Scene;
    bool CreateCardDirector(const char* pcFile);
    void BuildFaceCamera();
    void RemovePreviews();

    std::unique_ptr<Scene> m_spScene;
    std::unique_ptr<OneShotNifAnim> m_aspEffects[kEffectCount];
    std::unique_ptr<ScenePick> m_spPick;
    std::unique_ptr<RenderToTexture> m_spFaceRenderer;
    Char* m_pkMain = nullptr;
    Char* m_pkFace = nullptr;
    int32_t m_iFaceWidth = 0;
    int32_t m_iFaceHeight = 0;
    float m_fLastTime = 0.0f;
    // The shared outline parameters see the previews through the scene camera while the scene lives.
    ToonOutlineCameraHold m_kToonHold;
};
