#pragma once
// The sample data set's screen-effect settings ("Default.conf" beside the program): the glow's
// values and the ground light's switch, in the profile syntax the settings loader reads.
#include <string>

std::string SampleScreenSettingsText();
// Writes "Default.conf" into the program folder (host path); false when it cannot be written.
bool WriteSampleScreenSettings(const std::string& kProgramFolder);
// The front-end scenes' settings files under the menu folder (Account/Account.conf,
// charselect/charselect.conf, shop/shop.conf), each with the defaults' text.
bool WriteSampleSceneScreenSettings(const std::string& kMenuFolder);
