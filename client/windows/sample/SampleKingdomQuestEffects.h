#pragma once
// The kingdom quest's four model-view scenes of the sample data set (ResEffect/): the success
// ("KQuestSucc.nif", a golden burst), the failure ("KQuestFail.nif", a grey banner) and the quiz
// answers ("OX_O.nif", a green ring of a right answer; "OX_X.nif", a red cross of a wrong one),
// each two seconds long.
#include <string>

namespace sample_kingdom_quest
{
bool WriteSampleKingdomQuestEffects(const std::string& kProgramFolder);
}  // namespace sample_kingdom_quest
