#include "engine/audio/audio.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/data/registry.hpp"

namespace mm {

void register_audio_types() {
  // register_type keeps the first registration but would describe the type again.
  if (TypeRegistry::get().find<AudioSource>()) return;
  register_core_types();
  register_type<AudioSource, Component>("AudioSource");
  register_type<AudioListener, Component>("AudioListener");
}

}  // namespace mm
