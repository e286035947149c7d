/*
 * Shows a message box from a five-part payload and reports the button pressed. SetView must accept
 * a panel before RegisterEvent hooks up its buttons and Open fills in its texts and callbacks.
 * Both buttons end in CloseAndCall.
 */
#include "startup/MessageBoxCsCtrl.h"

#include <fmt/format.h>

#include "core/Util.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "startup/GameManager.h"

namespace {

constexpr size_t kPayloadSize = 5;

// The text a message object is shown as.
std::string TextOf(const engine::Variant& value) {
  if (value.IsString()) return value.AsString();
  if (value.IsBool()) return value.AsBool() ? "true" : "false";
  if (value.IsNumber()) return fmt::format("{}", value.AsNumber());
  if (engine::Object* object = value.AsObject()) return object->name();
  return {};
}

}  // namespace

bool MessageBoxCsCtrl::SetView(BaseWindow* window) {
  auto* box = dynamic_cast<MessageBoxCsPanel*>(window);
  // Open and RegisterEvent use the panel's references unchecked and rely on this test. A refusal
  // leaves the previous view in place.
  if (box == nullptr || !box->IsComplete()) return false;
  view = box;
  return true;
}

void MessageBoxCsCtrl::RegisterEvent() {
  MessageBoxCsPanel* box = view.get();
  if (box == nullptr) return;
  // A click can arrive after this controller is gone, so the handlers test the token before they
  // touch `this`.
  auto life = LifeToken();
  okListener_ = box->okBtn->onClick().AddListener([this, life] {
    if (!life.expired()) OnOkClick();
  });
  cancelListener_ = box->cancelBtn->onClick().AddListener([this, life] {
    if (!life.expired()) OnCancelClick();
  });
}

void MessageBoxCsCtrl::RemoveEvent() {
  if (MessageBoxCsPanel* box = view.get()) {
    // The buttons may have been destroyed before the panel, so each is checked on its own.
    if (auto* ok = box->okBtn.get()) ok->onClick().RemoveListener(okListener_);
    if (auto* cancel = box->cancelBtn.get()) cancel->onClick().RemoveListener(cancelListener_);
  }
  okListener_ = cancelListener_ = 0;
  okCallBack = nullptr;
  cancleCallBack = nullptr;
  parameter = nullptr;
  view = nullptr;
}

void MessageBoxCsCtrl::Open() {
  const engine::Variant& data = panelData->data;
  // The size is tested before element 3 is read, so a short payload is not indexed past its end.
  if (!data.IsArray() || data.AsArray().size() != kPayloadSize || !data.AsArray()[3].IsBool()) {
    Util::LogError(
        "the message box needs {OK callback, message, parameter, OK only, Cancel "
        "callback}; closing it");
    Close();
    return;
  }
  const engine::VariantArray& payload = data.AsArray();
  MessageBoxCsPanel& box = *view;
  okCallBack = UnwrapCallback(payload[0]);
  parameter = payload[2];
  box.contentLab->text = TextOf(payload[1]);
  // OK only: Cancel is hidden and OK moves to x = 0 with its height kept, so {-120, -80, 0}
  // becomes {0, -80, 0}. The fifth slot must still be present, but is not read.
  if (payload[3].AsBool()) {
    box.cancelBtn->gameObject().SetActive(false);
    engine::SceneObject& ok = box.okBtn->gameObject();
    const engine::Device& device = box.engine().device();
    engine::Vec3 at = engine::ui::RectTransform::LocalPosition(ok, device);
    engine::ui::RectTransform::SetLocalPosition(ok, device, {0, at.y, at.z});
  } else {
    cancleCallBack = UnwrapCallback(payload[4]);
  }
  box.okLab->text = Norvane::GameManager::GetLanguageVal(4);
  box.cancleLab->text = Norvane::GameManager::GetLanguageVal(5);
  box.titleLab->text = Norvane::GameManager::GetLanguageVal(6);
}

void MessageBoxCsCtrl::OnOkClick() { CloseAndCall(&MessageBoxCsCtrl::okCallBack); }

void MessageBoxCsCtrl::OnCancelClick() { CloseAndCall(&MessageBoxCsCtrl::cancleCallBack); }

void MessageBoxCsCtrl::CloseAndCall(ObjectCallback MessageBoxCsCtrl::*callback) {
  // Callback and parameter are taken out before Close because RemoveEvent clears both members.
  // After Close only these locals are used, so the callback does not depend on the controller's
  // state and may open another box.
  ObjectCallback call = std::move(this->*callback);
  engine::Variant para = parameter;
  Close();
  if (call) call(para);
}
