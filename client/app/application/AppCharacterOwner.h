#pragma once
// What the application's start-up, frame and shut-down ask of the characters, which live above
// this library (the own character, the base models and their cache, the overhead texts, the quest
// database's frame step, the screenshot and the own character's name): the characters install
// their owner once (InstallCharacterSubsystem); the program and the tests use
// that one installation. With none installed (a test of the application alone) the default
// owner does nothing. Main thread only.

class AppCharacterOwner
{
public:
    virtual ~AppCharacterOwner() = default;
    // The two character distance settings of the loading screen step (near, far).
    virtual void SetCharacterDistances(float fNear, float fFar);
    // The master loader's step: the player action files. False stops the data loading.
    virtual bool LoadActionFiles();
    // Start-up steps (false stops start-up): the own character, the base models, the overhead
    // texts; and at shut-down the characters' and the overhead texts' release.
    virtual bool CreateMainChar();
    virtual bool PreloadBaseModels();
    virtual bool InitOverheadText();
    virtual void ShutdownOverheadText();
    virtual void ReleaseCharacters();
    // The character model cache let go after a renderer reset.
    virtual void ReleaseModelCache();
    // The quest database's step of each frame.
    virtual void QuestFrame();
    // A screenshot of the front buffer (the print-screen key).
    virtual void TakeScreenshot();
    // The player character's name (the window-layout file keys its records with it); null while
    // there is no player character.
    virtual const char* GetOwnCharacterName();
};

// The owner installed, or the default one. The installed owner is not owned here and must
// outlive its installation; null installs the default again.
AppCharacterOwner& GetAppCharacterOwner();
void SetAppCharacterOwner(AppCharacterOwner* pkOwner);
