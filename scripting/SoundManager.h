#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "core/Manager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"
#include "engine/scene/SceneObject.h"

namespace Norvane {

// The scripts' sound operations, as placeholders: they can be called and do nothing (no
// clip loads, nothing can play). Engine-owned.
class SoundManager : public Manager {
 public:
  // The managers' object's audio source, found before the first frame; nothing uses it.
  engine::Ref<engine::AudioSource> audio1;
  // Nothing reads or writes it.
  std::unordered_map<std::string, std::shared_ptr<engine::Object>> sounds;

  void Start() override { audio1 = gameObject().GetComponent<engine::AudioSource>(); }

  std::shared_ptr<engine::Object> LoadAudioClip(const std::string&) { return nullptr; }
  bool CanPlayBackSound() const { return false; }
  void PlayBacksound(const std::string&, bool) {}
  bool CanPlaySoundEffect() const { return false; }
  void Play(const engine::Variant&, const engine::Variant&) {}
  void Add(const std::string&, std::shared_ptr<engine::Object>) {}
  std::shared_ptr<engine::Object> Get(const std::string&) const { return nullptr; }
};

}  // namespace Norvane
