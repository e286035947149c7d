#include "scripting/Exports.h"
#include "scripting/SoundManager.h"
#include "scripting/binding/Binding.h"

using Norvane::SoundManager;

void RegisterSoundManager(binding::State& state) {
  binding::Class<SoundManager>(state, "Norvane", "SoundManager")
      .Base<Manager>()
      .Method("LoadAudioClip", &SoundManager::LoadAudioClip)
      .Method("CanPlayBackSound", &SoundManager::CanPlayBackSound)
      .Method("PlayBacksound", &SoundManager::PlayBacksound)
      .Method("CanPlaySoundEffect", &SoundManager::CanPlaySoundEffect)
      .Method("Play", &SoundManager::Play);
}
