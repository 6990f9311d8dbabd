#pragma once
// Draws what the engine's covering overlays show (ui_overlay.hpp: a full-screen advert) with
// Dear ImGui, above the scene's UI (internal to engine/platform). Every overlay that covers
// the screen is drawn, so nothing takes the player's input unseen.
#include <glm/glm.hpp>

struct ImDrawList;

namespace mm {

class Engine;

// `screen` is the UI's screen size in pixels, `points` ImGui points per pixel. Returns how
// many pieces it drew.
int draw_overlays(const Engine& engine, glm::vec2 screen, ImDrawList& list, float points);

}  // namespace mm
