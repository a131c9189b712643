#pragma once
// What the application's start-up, display-mode change and shut-down ask of the world, which
// lives above this library: the ground items, the world map, the effects and the damage-number
// text effects, the screen effects, the world camera's start values, the portrait mask shaders
// and the toon shading. The world installs its owner once (InstallWorldHooks); the program and the
// tests use that one installation. With none installed (a test of the application alone) the
// default owner does nothing and its start-up steps succeed. Main thread only.

class AppWorldOwner
{
public:
    virtual ~AppWorldOwner() = default;

    // Start-up steps; false stops start-up.
    virtual bool InitGroundItems();
    virtual bool InitWorld(float fWidth, float fHeight);
    virtual bool InitEffects();
    virtual bool InitTextEffects();
    // The toon-shading object and its settings, made after the shader libraries are loaded.
    virtual bool CreateToonShading();
    // The screen effects, made from the settings file (a missing file leaves them off).
    virtual void CreateScreenEffects(const char* pcSettingsPath);
    // The game camera's start values (zoom speed and limits, distance behind the character).
    virtual void ApplyCameraStartSettings();
    virtual void PrepareMaskShaders();
    // After a display-mode change, the world's half (the interface's is AppInterfaceOwner's):
    // world camera size, screen-effect targets, glow option.
    virtual void ApplyDisplayMode(float fWidth, float fHeight);
    // Shut-down, each the release of its start-up step.
    virtual void ReleaseScreenEffects();
    virtual void ShutdownTextEffects();
    virtual void ReleaseEffects();
    virtual void ReleaseWorld();
    virtual void ReleaseGroundItems();
    virtual void ReleaseMaskShaders();
};

// The owner installed, or the default one. The installed owner is not owned here and must
// outlive its installation; null installs the default again.
AppWorldOwner& GetAppWorldOwner();
void SetAppWorldOwner(AppWorldOwner* pkOwner);

// What the application's shut-down asks of the in-game state above it: the quick slots,
// inventories, icon cache and the game's run-long listeners emptied (InstallGameCaches installs
// it). With none installed the default does nothing.
class AppGameOwner
{
public:
    virtual ~AppGameOwner() = default;
    virtual void ClearGameCaches();
};

AppGameOwner& GetAppGameOwner();
void SetAppGameOwner(AppGameOwner* pkOwner);
