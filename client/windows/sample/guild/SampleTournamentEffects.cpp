#include "client/windows/sample/guild/SampleTournamentEffects.h"

#include "client/windows/sample/SampleEffectScenes.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "platform/os/OsServices.h"

namespace sample_tournament
{
namespace
{
// The scene under a root of the name, raised above the point the game places it at (the middle of
// the screen), so that it plays over the top of the match's windows rather than on them.
NiRefPtr<NiNode> Raised(const char* pcName, NiNode* pkScene)
{
    NiRefPtr<NiNode> spRoot(new NiNode());
    spRoot->SetName(pcName);
    pkScene->SetTranslate(0.0f, -kRaise, 0.0f);
    spRoot->AttachChild(pkScene);
    return spRoot;
}
}  // namespace

bool WriteSampleTournamentEffects(const std::string& kProgramFolder)
{
    const std::string kEffects = os::WithTrailingSeparator(kProgramFolder) + "ResEffect/";
    if (!os::CreateDirectories(kEffects.c_str()))
        return false;
    using namespace sample_effects;
    bool bOk = SaveScene(Raised("GuildTStart", Banner("StartBanner", kStartColour, 360.0f, 60.0f, 2.0f).get()).get(),
                         kEffects + "GuildTStart.nif");
    bOk = SaveScene(Raised("GuildTWin", Burst("WinBurst", kWinColour, 50.0f, 2.0f).get()).get(), kEffects + "GuildTWin.nif") &&
          bOk;
    bOk = SaveScene(Raised("GuildTLose", Banner("LoseBanner", kLoseColour, 360.0f, 60.0f, 2.0f).get()).get(),
                    kEffects + "GuildTLose.nif") &&
          bOk;
    return bOk;
}
}  // namespace sample_tournament
