#pragma once
// The sample UI scene files of the house panel windows: the information tab
// ("Game\MiniHomeInfo.nif"), the settings tab ("Game\MiniHomeSetting.nif"), the portal list tab
// ("Game\MiniHomePortalList.nif"), the repair confirmation ("Game\MyHomeRepairKit.nif") and the
// furniture action menu ("Game\MyHomeMenu.nif"), with every node their builders look up, skinned
// like the other sample windows.
#include <string>

class UiSceneWriter;

void AddHouseInfoSceneNodes(UiSceneWriter& kWriter);
void AddHouseSettingSceneNodes(UiSceneWriter& kWriter);
void AddHousePortalListSceneNodes(UiSceneWriter& kWriter);
void AddHouseRepairSceneNodes(UiSceneWriter& kWriter);
void AddHouseActionMenuSceneNodes(UiSceneWriter& kWriter);

// Writes the files into the program folder's menu resources; false when one cannot be written.
bool WriteSampleHousePanelScenes(const std::string& kProgramFolder);
