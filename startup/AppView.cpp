#include "startup/AppView.h"

#include "core/Messenger.h"
#include "core/NotiConst.h"

namespace {
constexpr const char* kNotifications[] = {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT,
                                          NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS,
                                          NotiConst::UPDATE_DOWNLOAD_SPEED};
}

void AppView::Awake() {
  for (const char* name : kNotifications) Messenger::AddListener(name, this, &AppView::OnMessage);
}

void AppView::OnDestroy() {
  for (const char* name : kNotifications)
    Messenger::RemoveListener(name, this, &AppView::OnMessage);
}

void AppView::OnMessage(const std::string& text) {
  message = text;
  isChange = true;
}

void AppView::Update() {
  if (!isChange) return;
  isChange = false;
  if (auto* text = content.get()) text->text = message;
}
