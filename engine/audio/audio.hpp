#pragma once
// The audio module. Headers: audio_clip.hpp (what a sound is), audio_source.hpp (the
// component that plays one), audio_system.hpp (the engine system that owns the backend),
// audio_backend.hpp (the interface a speaker backend implements, and the null backend).
//
// Playback time is game time: a source's position is read from the engine clock, so it is
// exact at any frame time and a time scale of 0 freezes it (except ignore_time_scale sources).
namespace mm {

// Registers AudioSource and AudioListener. Safe to call twice.
void register_audio_types();

}  // namespace mm
