// The game program, standard edition: the launcher token is never recorded.
#include "client/app/application/LauncherHandoff.h"
#include "client/app/application/AppEntry.h"
#include "client/characters/CharacterSubsystem.h"
#include "client/states/AccountFrameWork.h"
#include "client/ui/window/UiToolkit.h"
#include "client/world/map/WorldMap.h"

int main(int argc, char** argv)
{
    SetTokenRecordingEnabled(false);
    InstallUiToolkit();
    InstallFrontEndStates();
    InstallCharacterSubsystem();
    InstallWorldHooks();
    return AppWinMain(argc, argv);
}
