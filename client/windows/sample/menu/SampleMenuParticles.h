#pragma once
// The menu bar's click sparkles of the sample data set ("Game\Menu_Particle.nif"): one dummy node
// a menu button ("Dummy_System" ... "Dummy_Status") holding a small golden burst that grows and
// ends in kMenuSparkLength seconds, and the "dummy_noise" node whose transform controller the bar
// copies for each button (a short wobble).
#include <string>

namespace sample_menu
{
constexpr float kMenuSparkLength = 0.6f;

// Writes the scene at the host path; false when it cannot be written.
bool WriteSampleMenuParticles(const std::string& kPath);
}  // namespace sample_menu
