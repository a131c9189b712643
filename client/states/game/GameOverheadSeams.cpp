/*
 * Connects the overhead texts and character titles to the in-game state's seams. The step receiver
 * wraps the one installed before it: that one runs first, then the texts are updated, drawn or
 * cleared on their three steps. A receiver installed later that keeps one of these steps to itself
 * hides it from this code.
 */
#include "client/states/game/GameOverheadSeams.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/Char.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/states/game/GameSeams.h"
#include "client/states/game/GameViewSeams.h"
#include "client/world/WorldMap.h"

#include <functional>

void InstallOverheadTexts()
{
    GameSeams& kSeams = GetGameSeams();
    // Copied before kStep is replaced, since the new receiver calls it.
    std::function<void(GameFrameWork*, GameStep, float)> kNext = kSeams.kStep;
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // Without an earlier receiver, the three steps handled below are not reported as missing.
        if (kNext)
            kNext(pkState, eStep, fTime);
        else if (eStep != GameStep::kWorldAndEffects && eStep != GameStep::kDrawCharacters &&
                 eStep != GameStep::kLeaveWorldCharacters)
            ReportSeam(GetGameStepName(eStep));
        switch (eStep)
        {
        case GameStep::kWorldAndEffects:
            OverheadText::Get().Update(fTime, WorldMap::Get().GetCamera());
            break;
        case GameStep::kDrawCharacters:
            OverheadText::Get().Draw();
            break;
        case GameStep::kLeaveWorldCharacters:
            OverheadText::Get().ClearAll();
            break;
        default:
            break;
        }
    };

    GameViewSeams& kView = GetGameViewSeams();
    kView.kShowSpeechBalloon = [](uint16_t usHandle, const char* pcText) {
        OverheadText::Get().ShowSpeechBalloon(usHandle, pcText);
    };
    // No text (a weapon without a title) changes only the weapon-title flag, not the title.
    kView.kSetTitle = [](Char* pkChar, const char* pcTitle, bool) {
        if (pkChar != nullptr && pcTitle != nullptr)
            pkChar->SetTitle(pcTitle);
    };
}
