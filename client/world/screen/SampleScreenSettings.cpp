/*
 * Produces the sample settings text and writes it to disk, once beside the program and once for
 * each of three front-end scenes. Both writers take the same text, so a change to it reaches all
 * four files.
 */
#include "client/world/screen/SampleScreenSettings.h"

#include "platform/os/File.h"
#include "platform/os/OsServices.h"

std::string SampleScreenSettingsText()
{
    // The glow values repeat the defaults of CGlowScreenEffect::Settings, and the keys are its
    // property names.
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

bool WriteSampleSceneScreenSettings(const std::string& kMenuFolder)
{
    // The login, selection and hair shop scenes read their own settings files; the sample ones
    // hold the defaults' settings.
    const std::string kText = SampleScreenSettingsText();
    const std::string kMenu = os::WithTrailingSeparator(kMenuFolder);
    for (const char* pcFile : {"Account/Account.conf", "charselect/charselect.conf", "shop/shop.conf"})
    {
        const std::string kPath = kMenu + pcFile;
        // Each listed name contains a slash, so the cut always finds a folder. The first failure
        // ends the loop and leaves earlier files in place.
        const std::string kFolder = kPath.substr(0, kPath.rfind('/'));
        if (!os::CreateDirectories(kFolder.c_str()) || !os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size()))
            return false;
    }
    return true;
}
