#pragma once

#include "engine/scene/Component.h"

// Downloads lists of files one after another (a plain component, not a manager).
class DownloadManager : public engine::Component {};
