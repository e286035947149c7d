#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "startup/BaseWindow.h"

// The progress panel of extraction and content update: learns what it shows from the
// message bus. Handlers set the title and the extraction bar at once; file lines and
// download progress are applied in the frame step. Engine-owned.
class ReleaseOrUpdatePanel : public BaseWindow {
 public:
  engine::Ref<engine::ui::Slider> slider;
  engine::Ref<engine::ui::Text> contentLab;
  engine::Ref<engine::ui::Text> titleLab;
  engine::Ref<engine::ui::Text> speedLab;  // never written: the speed is part of the title
  engine::Ref<engine::ui::Text> descLogoLab;
  float curProgress = 0;
  float allProgress = 0;
  std::string showContent;
  bool isContentChange = false;
  std::string downloadSpeed;  // empty until a speed arrives
  std::string extractLanguageStr;
  std::string checkLanguageStr;
  std::string updateLanguageStr;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void OnBeginExtractFile();
  void OnFileUpdate(const std::string& text);
  void OnExtractProgressFile(const std::vector<int32_t>& progress);
  void BeginDownloadFile();
  void OnDownloadProgressFile(const std::vector<float>& progress);
  void OnDownloadFileSpeed(const std::string& speed);

 private:
  void SetTitle(const std::string& text);
  void SetBar(float done, float total);
};
