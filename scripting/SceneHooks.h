#pragma once

// Gives Util the scene operations whose classes live above core: the effect scaler, the
// safe-area watcher and the load of a quality level's render pipeline asset through the
// bundle manager. The program calls it once at start-up (Main).
void InstallSceneHooks();
