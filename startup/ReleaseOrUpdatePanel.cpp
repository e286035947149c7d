#include "startup/ReleaseOrUpdatePanel.h"

#include "core/GameEvent2.h"
#include "core/Messenger.h"
#include "startup/GameManager.h"

void ReleaseOrUpdatePanel::Awake() {
  Messenger::AddListener(GameEvent2::BeginExtractFile, this,
                         &ReleaseOrUpdatePanel::OnBeginExtractFile);
  Messenger::AddListener(GameEvent2::ExtractFileUpdate, this, &ReleaseOrUpdatePanel::OnFileUpdate);
  Messenger::AddListener(GameEvent2::ExtractFileProgress, this,
                         &ReleaseOrUpdatePanel::OnExtractProgressFile);
  Messenger::AddListener(GameEvent2::BeginDownloadFile, this,
                         &ReleaseOrUpdatePanel::BeginDownloadFile);
  Messenger::AddListener(GameEvent2::DownloadFileUpdate, this, &ReleaseOrUpdatePanel::OnFileUpdate);
  Messenger::AddListener(GameEvent2::DownloadFileProgress, this,
                         &ReleaseOrUpdatePanel::OnDownloadProgressFile);
  Messenger::AddListener(GameEvent2::DownloadFileSpeed, this,
                         &ReleaseOrUpdatePanel::OnDownloadFileSpeed);
  extractLanguageStr = Norvane::GameManager::GetLanguageVal(1);
  checkLanguageStr = Norvane::GameManager::GetLanguageVal(2);
  updateLanguageStr = Norvane::GameManager::GetLanguageVal(3);
  if (auto* logo = descLogoLab.get()) logo->text = Norvane::GameManager::GetLanguageVal(12);
}

void ReleaseOrUpdatePanel::OnDestroy() {
  Messenger::RemoveListener(GameEvent2::BeginExtractFile, this,
                            &ReleaseOrUpdatePanel::OnBeginExtractFile);
  Messenger::RemoveListener(GameEvent2::ExtractFileUpdate, this,
                            &ReleaseOrUpdatePanel::OnFileUpdate);
  Messenger::RemoveListener(GameEvent2::ExtractFileProgress, this,
                            &ReleaseOrUpdatePanel::OnExtractProgressFile);
  Messenger::RemoveListener(GameEvent2::BeginDownloadFile, this,
                            &ReleaseOrUpdatePanel::BeginDownloadFile);
  Messenger::RemoveListener(GameEvent2::DownloadFileUpdate, this,
                            &ReleaseOrUpdatePanel::OnFileUpdate);
  Messenger::RemoveListener(GameEvent2::DownloadFileProgress, this,
                            &ReleaseOrUpdatePanel::OnDownloadProgressFile);
  Messenger::RemoveListener(GameEvent2::DownloadFileSpeed, this,
                            &ReleaseOrUpdatePanel::OnDownloadFileSpeed);
}

void ReleaseOrUpdatePanel::OnBeginExtractFile() { SetTitle(extractLanguageStr); }

void ReleaseOrUpdatePanel::OnFileUpdate(const std::string& text) {
  showContent = text;
  isContentChange = true;
}

void ReleaseOrUpdatePanel::OnExtractProgressFile(const std::vector<int32_t>& progress) {
  if (progress.size() < 2) return;
  SetBar(static_cast<float>(progress[0]), static_cast<float>(progress[1]));
}

void ReleaseOrUpdatePanel::BeginDownloadFile() { SetTitle(checkLanguageStr); }

void ReleaseOrUpdatePanel::OnDownloadProgressFile(const std::vector<float>& progress) {
  if (progress.size() < 2) return;
  curProgress = progress[0];
  allProgress = progress[1];
}

void ReleaseOrUpdatePanel::OnDownloadFileSpeed(const std::string& speed) { downloadSpeed = speed; }

void ReleaseOrUpdatePanel::Update() {
  if (isContentChange) {
    isContentChange = false;
    if (auto* content = contentLab.get()) content->text = showContent;
  }
  if (allProgress == 0) return;
  SetBar(curProgress, allProgress);
  SetTitle(downloadSpeed.empty() ? checkLanguageStr : updateLanguageStr + downloadSpeed + ")");
}

void ReleaseOrUpdatePanel::SetTitle(const std::string& text) {
  if (auto* title = titleLab.get()) title->text = text;
}

// A total of zero or less (nothing to extract, or a broken count) leaves the bar at 0.
void ReleaseOrUpdatePanel::SetBar(float done, float total) {
  if (auto* bar = slider.get()) bar->SetValue(total > 0 ? done / total : 0);
}
