#pragma once
// What the application's start-up, frame and shut-down call in subsystems that live above this
// library (the UI toolkit, the characters, the world, the effects, the shader libraries): each
// subsystem installs its operations here when it is linked into the program. An operation that
// nobody installed is a seam: the application goes on without it (as a success) and says so
// once in the debugger output ("<name>: not built; skipped"). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class NiCamera;

struct GameSubsystemHooks
{
    // Fonts and interface textures.
    std::function<bool()> kInitFonts;
    std::function<void()> kReleaseFonts;
    std::function<void()> kReleaseUiTextures;
    // The focused edit control gets its caret back on activation.
    std::function<void()> kRestoreEditCaret;
    // The embedded browser's window class, registered at construction, and the browser's release
    // when the application is destroyed.
    std::function<bool()> kRegisterBrowserClass;
    std::function<void()> kReleaseBrowser;
    // Characters: the own character, the base models, their release, the model cache.
    std::function<bool()> kCreateMainChar;
    std::function<bool()> kPreloadBaseModels;
    std::function<void()> kReleaseCharacters;
    std::function<void()> kReleaseCharModelCache;
    // Ground items, world, effects, overhead text, damage numbers, screen effects.
    std::function<bool()> kInitDropItems;
    std::function<void()> kReleaseDropItems;
    std::function<bool(float fWidth, float fHeight)> kInitWorld;
    std::function<void()> kReleaseWorld;
    std::function<bool()> kInitEffects;
    std::function<void()> kReleaseEffects;
    std::function<bool()> kInitOverheadText;
    std::function<void()> kShutdownOverheadText;
    std::function<bool()> kInitTextEffects;
    std::function<void()> kShutdownTextEffects;
    std::function<void(const char* pcSettingsPath)> kCreateScreenEffects;
    std::function<void()> kReleaseScreenEffects;
    std::function<void()> kApplyWorldCameraSettings;
    std::function<void()> kPrepareMaskShaders;
    std::function<void()> kReleaseMaskShaders;
    // The toon-shading object and its settings, made after the shader libraries are loaded
    // (kept in GetSharedClientResources); false stops start-up.
    std::function<bool()> kCreateToonShading;
    // Quick slots, inventories, icon cache and the game's run-long listeners emptied at shut-down
    // (the action tables go with the characters).
    std::function<void()> kClearGameCaches;
    // The quest database's per-frame step; a screenshot of the front buffer.
    std::function<void()> kQuestFrame;
    std::function<void()> kTakeScreenshot;
    // After a display-mode change, the world's half (the interface's is AppInterfaceOwner's):
    // world camera size, screen-effect targets, glow option.
    std::function<void(float fWidth, float fHeight)> kApplyWorldDisplayMode;
    // The player character's name (the window-layout file keys its records with it); null or
    // empty while there is no player character.
    std::function<const char*()> kGetOwnCharacterName;
};

GameSubsystemHooks& GetGameSubsystemHooks();

// Writes "<name>: not built; skipped" to the debugger output the first time a seam is passed.
void ReportSeam(const char* pcName);
// The seams passed so far, in order (tests, and the shut-down summary).
const std::vector<std::string>& GetReportedSeams();
void ResetReportedSeams();
