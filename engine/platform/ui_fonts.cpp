#include "engine/platform/ui_fonts.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <imgui.h>
#include <imgui_impl_opengl3.h>

namespace mm {

UiFonts::UiFonts(const std::string& ttf_path, int first_pixels) {
  std::ifstream in(ttf_path, std::ios::binary);
  if (in) ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (ttf_.empty()) error_ = "cannot read " + ttf_path;
  build({std::clamp(first_pixels, kMinPixels, kMaxPixels)});
}

void UiFonts::build(const std::set<int>& sizes) {
  ImGuiIO& io = ImGui::GetIO();
  // Once ImGui's OpenGL backend has uploaded a texture, it is remade here; before that the
  // backend uploads the atlas built here on its first frame.
  bool uploaded = io.Fonts->TexID != nullptr;
  if (uploaded) ImGui_ImplOpenGL3_DestroyFontsTexture();
  io.Fonts->Clear();
  io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  fonts_.clear();
  for (int px : sizes) {
    ImFontConfig cfg;
    // Drawn at the size it was rasterised at, so whole-pixel glyphs are the sharpest.
    cfg.OversampleH = cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    cfg.SizePixels = float(px);
    ImFont* f = nullptr;
    if (!ttf_.empty()) {
      cfg.FontDataOwnedByAtlas = false;
      f = io.Fonts->AddFontFromMemoryTTF(ttf_.data(), int(ttf_.size()), float(px), &cfg);
    } else {
      f = io.Fonts->AddFontDefault(&cfg);
    }
    fonts_[px] = f;
  }
  io.FontDefault = fonts_.begin()->second;
  if (uploaded) {
    ImGui_ImplOpenGL3_CreateFontsTexture();
    io.Fonts->ClearTexData();  // the pixels live on the GPU now
  } else {
    io.Fonts->Build();
  }
}

bool UiFonts::prepare() {
  std::set<int> missing;
  for (int px : used_)
    if (!fonts_.count(px)) missing.insert(px);
  if (missing.empty()) {
    used_.clear();
    return false;
  }
  std::set<int> sizes = used_;
  if (fonts_.size() + missing.size() <= kMaxSizes)
    for (const auto& [px, f] : fonts_) sizes.insert(px);
  while (sizes.size() > kMaxSizes) sizes.erase(std::prev(sizes.end()));
  used_.clear();
  build(sizes);
  return true;
}

ImFont* UiFonts::font(float pixels) {
  int px = std::clamp(int(std::lround(std::isfinite(pixels) ? pixels : 0.0f)), kMinPixels, kMaxPixels);
  used_.insert(px);
  if (auto it = fonts_.find(px); it != fonts_.end()) return it->second;
  // The nearest by ratio: a size twice too big is as far off as one half as big.
  ImFont* best = fonts_.begin()->second;
  float best_off = 1e9f;
  for (const auto& [size, f] : fonts_) {
    float off = std::fabs(std::log(float(size) / float(px)));
    if (off < best_off) {
      best_off = off;
      best = f;
    }
  }
  return best;
}

std::vector<int> UiFonts::baked() const {
  std::vector<int> out;
  for (const auto& [px, f] : fonts_) out.push_back(px);
  return out;
}

}  // namespace mm
