#pragma once
// ImGui drawing of single UI components (internal to engine/platform). Rectangles are in
// ImGui's points: origin top-left, y down.
#include <imgui.h>

#include "engine/ui/widgets.hpp"

namespace mm::ui_draw {

ImU32 colour(const glm::vec4& rgba);

// The shown part of an image: cut from the left, from the bottom or clockwise from the top.
// With a texture (a GL texture, rows bottom to top) it is drawn tinted; a radial cut of a
// texture shows the plain tint.
void image(ImDrawList& list, ImVec2 min, ImVec2 max, const Image& image, float rounding, glm::vec4 tint,
           ImTextureID texture = nullptr);
// A button's plain face in `tint`: a drop shadow beneath the rect, a darker lip along its
// bottom edge, a light band along its top and a dark rim, all inside the rect but the shadow. Held
// down, the face sinks onto the lip and the shadow goes. `unit`: points per UI unit.
void button(ImDrawList& list, ImVec2 min, ImVec2 max, glm::vec4 tint, float rounding, bool held, float unit);
// Text laid out in the rect by its alignment in `font`; `size` is the font size in points,
// `unit` points per UI unit (for the shadow and the outline).
void text(ImDrawList& list, ImVec2 min, ImVec2 max, const Text& text, ImFont* font, float size, float unit = 1.0f);
// A track with the part up to the value filled in `fill` and a round handle; without the
// handle, a bar as high as the rect.
void slider(ImDrawList& list, ImVec2 min, ImVec2 max, float fraction, bool interactable,
            glm::vec4 fill = {0.3f, 0.6f, 1.0f, 1.0f}, bool handle = true);
// A ring and a knob pushed by the stick's value (x right, y up, length at most 1).
void joystick(ImDrawList& list, ImVec2 min, ImVec2 max, glm::vec2 value);

}  // namespace mm::ui_draw
