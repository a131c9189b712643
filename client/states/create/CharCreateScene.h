#pragma once
// What the character creation state asks of its 3-D scene: the background with its camera and
// lights, the class cards played by their animation control file, the eight class effects, the
// two preview characters (the full body and the head of the face view) with the appearance
// record pushed into them, the face view rendered into a texture, picking against the cards and
// drawing. The state owns one scene per entry, made by the factory that the scene's library
// installs; without a factory the state runs without a scene (reported once).
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class NiTexture;

class CharCreateScene
{
public:
    virtual ~CharCreateScene() = default;

    // The entry's three steps; each false makes the entry fail.
    virtual bool BuildScene() = 0;
    virtual bool LoadCards() = 0;
    // Makes both previews from the shape record (class 1, male; its hair byte set to the first
    // hair of that class and gender).
    virtual bool CreatePreviews(uint8_t (&aucShape)[4]) = 0;

    // ---- Cards -------------------------------------------------------------------------------------
    virtual void UpdateCards(float fTime) = 0;
    // Whether the card director holds the sequence and its last time has reached its end.
    virtual bool IsCardSequenceDone(int32_t iSequenceId) = 0;
    // Makes the sequence the director's target (an id it does not hold leaves the target).
    virtual void SetCardTarget(int32_t iSequenceId) = 0;
    // Rebinds the director's controller manager and targets sequence 0.
    virtual void RestartCards() = 0;
    virtual void ShowCards(bool bVisible) = 0;
    // Releases the director and loads it again from its file, hidden until the restart.
    virtual void ReloadCards() = 0;
    // The object name of the first card hit by the ray through the window pixel; false: no hit
    // (a hit object without a name answers true with an empty name).
    virtual bool PickCard(int32_t iPixelX, int32_t iPixelY, std::string& rkName) = 0;

    // ---- Class effects ----------------------------------------------------------------------------
    virtual void PlayClassEffect(int32_t iClassIndex, bool bMale) = 0;
    virtual void UpdateClassEffects(float fTime) = 0;

    // ---- Previews ---------------------------------------------------------------------------------
    virtual uint8_t GetMainClassId() const = 0;
    virtual void PlayMainSequence(int32_t iSequenceId) = 0;
    // The head model of the face view plays the sequence.
    virtual void PlayFaceSequence(int32_t iSequenceId) = 0;
    virtual bool IsMainSequenceDone(int32_t iSequenceId) = 0;
    // Equips the item on the main preview's appearance.
    virtual void EquipOnMain(uint16_t usItemId) = 0;
    // Attaches the main model under the avatar node (true) or detaches it.
    virtual void AttachMainModel(bool bAttach) = 0;
    virtual void ApplyShape(const uint8_t (&aucShape)[4]) = 0;
    virtual void ApplyFace(const uint8_t (&aucShape)[4]) = 0;
    virtual void ApplyHairAndColor(const uint8_t (&aucShape)[4]) = 0;
    virtual void ApplyHairColor(const uint8_t (&aucShape)[4]) = 0;
    // One rotation step of both previews by the angle (radians; positive turns left).
    virtual void Turn(float fAngle) = 0;
    // The avatar and face nodes back to the identity rotation.
    virtual void ResetRotation() = 0;
    // The face view's texture after rendering it (null without a face camera).
    virtual NiTexture* RenderFaceView() = 0;
    // The size of the info window's face picture, whose proportions the face view's frustum takes.
    virtual void SetFacePictureSize(int32_t /*iWidth*/, int32_t /*iHeight*/) {}

    virtual void Draw() = 0;
};

// The creation state makes the 3D scene (CharCreateScene3D); a test may set a factory of its own
// scene instead (an empty factory restores the 3D scene).
using CharCreateSceneFactory = std::function<std::unique_ptr<CharCreateScene>()>;
void SetCharCreateSceneFactory(CharCreateSceneFactory kFactory);
// A new scene: the factory's when one is set, else the 3D scene.
std::unique_ptr<CharCreateScene> MakeCharCreateScene();
