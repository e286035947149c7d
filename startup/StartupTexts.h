#pragma once

#include <map>
#include <string>

// The shell's own texts, shown before the scripts run: ids 1 to 12 in simplified
// Chinese (language 40), traditional Chinese (41) and English (any other language).
namespace StartupTexts {

std::map<int32_t, std::string> ForLanguage(int32_t language);

}  // namespace StartupTexts
