#include "client/world/screen/SampleScreenSettings.h"

#include "platform/os/File.h"
#include "platform/os/OsServices.h"

std::string SampleScreenSettingsText()
{
    return "; Screen effects of every map without its own settings.\r\n"
           "[GlowScreenEffect]\r\n"
           "Enable=FALSE\r\n"
           "Glowness=0.6\r\n"
           "BlendFactor=0.5\r\n"
           "GaussFactor=1.0\r\n"
           "DownScaling=8\r\n"
           "NumBlurring=3\r\n"
           "\r\n"
           "[WorldSetting]\r\n"
           "Ground_DL_Enable=TRUE\r\n";
}

bool WriteSampleScreenSettings(const std::string& kProgramFolder)
{
    const std::string kText = SampleScreenSettingsText();
    const std::string kPath = os::WithTrailingSeparator(kProgramFolder) + "Default.conf";
    return os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size());
}
