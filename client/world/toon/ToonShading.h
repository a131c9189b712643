#pragma once
// The application's toon shading: the registry and the shared parameter object made at start-up
// (kept in the shared client resources until shut-down), the apply step the character code hands
// its geometry to, and the sample outline programs. Main thread only.
#include <string>

class NiCamera;
class NiGeometry;
class NsPgToonExtraData;
class NsPgToonRegister_v2;

// Line values the application gives the shared parameters.
struct ToonApplicationValues
{
    static constexpr float kRevisionNear = 40.0f;
    static constexpr float kRevisionFar = 800.0f;
    static constexpr float kLineSize = 0.00175f;
    static constexpr float kLineEnableLength = 800.0f;
    static constexpr float kLineAlpha = 0.8f;
};

// Makes the registry on "<program folder>shader\", the parameters with the application values
// (the outline on as the option says, the main camera), initialises the registry on the current
// renderer and hands it the parameters. A renderer that cannot outline leaves toon shading off;
// start-up goes on (true).
bool CreateToonShading(bool bOutlineOn);
// The registry and its parameters, or null before start-up and after shut-down.
NsPgToonRegister_v2* GetToonRegistry();
NsPgToonExtraData* GetToonParameters();
// One geometry through the registry (current renderer, 20 bones per partition, 4 per vertex);
// false without a registry or when it gave no toon shader.
bool ApplyToonShading(NiGeometry* pkGeometry);
// Installs the texture renders' outline camera (a render sizes the outlines by its own camera).
void InstallToonShadingHooks();
// The outline option's switch of every outline (the shared parameters' m_bOn); nothing without a
// registry.
void SetToonOutlineOn(bool bOn);

// A scene's hold on the shared outline parameters (the selection and creation scenes): while
// held, outlines are sized by the scene's camera and line width; Release gives back the camera in
// force before the first Take and the application's line width, once. Nothing without parameters.
class ToonOutlineCameraHold
{
public:
    void Take(NiCamera* pkCamera, float fLineSize);
    void Release();
    bool IsHeld() const { return m_bHeld; }

private:
    NiCamera* m_pkSavedCamera = nullptr;
    bool m_bHeld = false;
};

// Writes "PgLine.vsh" and "PgAniLine.vsh" into the folder (host path); false on a write failure.
bool WriteSampleToonShaders(const std::string& kFolder);
