#pragma once
// What the application's start-up asks of the characters, which live above this library: the
// characters install their owner once (InstallCharacterSubsystem); the program and the tests use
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
};

// The owner installed, or the default one. The installed owner is not owned here and must
// outlive its installation; null installs the default again.
AppCharacterOwner& GetAppCharacterOwner();
void SetAppCharacterOwner(AppCharacterOwner* pkOwner);
