#include "engine/kits/ads/house_ads.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/input/input_system.hpp"

namespace mm {

namespace {

constexpr double kDone = 1e-6;  // a countdown this close to 0 is over (sums of frame times)

// The advert's colours, RGBA.
constexpr glm::vec4 kBackdrop{0.04f, 0.06f, 0.12f, 1.0f};
constexpr glm::vec4 kCard{0.10f, 0.18f, 0.36f, 1.0f};
constexpr glm::vec4 kTitle{1.0f, 0.82f, 0.2f, 1.0f};
constexpr glm::vec4 kLine{0.92f, 0.94f, 1.0f, 1.0f};
constexpr glm::vec4 kQuiet{0.65f, 0.7f, 0.8f, 1.0f};
constexpr glm::vec4 kPill{0.0f, 0.0f, 0.0f, 0.55f};
constexpr glm::vec4 kCloseFill{0.95f, 0.95f, 0.95f, 1.0f};
constexpr glm::vec4 kCloseInk{0.1f, 0.1f, 0.15f, 1.0f};

// A rect from fractions of the screen (0..1 from the bottom-left corner).
ScreenRect part(glm::vec2 screen, glm::vec2 min, glm::vec2 max) { return ScreenRect{screen * min, screen * max}; }

OverlayPiece box(ScreenRect r, glm::vec4 colour, float rounding = 0.0f) { return {r, colour, "", 0.0f, rounding}; }
OverlayPiece text(ScreenRect r, glm::vec4 colour, std::string s, float size) {
  return {r, colour, std::move(s), size, 0.0f};
}

}  // namespace

const char* to_string(AdOverlay overlay) {
  switch (overlay) {
    case AdOverlay::None: return "none";
    case AdOverlay::Interstitial: return "interstitial";
    case AdOverlay::Video: return "video";
  }
  return "?";
}

void HouseAds::show(AdOverlay overlay) {
  // One overlay at a time: a request while one shows is declined.
  if (overlay_ != AdOverlay::None) return;
  overlay_ = overlay;
  close_in_ = kCloseDelay;
}

void HouseAds::request(AdRequest request) {
  requests_.push_back(request);
  auto banner = [this](AdBanner b, bool on) { banners_[static_cast<int>(b)] = on; };
  switch (request) {
    case AdRequest::ShowBannerTopLeft: banner(AdBanner::TopLeft, true); break;
    case AdRequest::ShowBannerTopRight: banner(AdBanner::TopRight, true); break;
    case AdRequest::HideBannerTopLeft: banner(AdBanner::TopLeft, false); break;
    case AdRequest::HideBannerTopRight: banner(AdBanner::TopRight, false); break;
    case AdRequest::ShowBannerLargeTopRight: banner(AdBanner::LargeTopRight, true); break;
    case AdRequest::HideBannerLargeTopRight: banner(AdBanner::LargeTopRight, false); break;
    case AdRequest::ShowVideo: show(AdOverlay::Video); break;
    case AdRequest::ShowInterstitial: show(AdOverlay::Interstitial); break;
  }
}

std::vector<AdRequest> HouseAds::take_requests() {
  std::vector<AdRequest> taken = std::move(requests_);
  requests_.clear();
  return taken;
}

void HouseAds::advance(double seconds) {
  if (overlay_ != AdOverlay::None && seconds > 0.0) close_in_ = std::max(0.0, close_in_ - seconds);
}

bool HouseAds::closable() const { return overlay_ != AdOverlay::None && close_in_ <= kDone; }

void HouseAds::back_pressed() {
  if (closable()) dismiss();
}

void HouseAds::input(Engine& engine) {
  if (overlay_ == AdOverlay::None) return;
  advance(engine.time().unscaled_delta);
  auto* input = engine.system<InputSystem>();
  if (!input) return;
  input->poll(engine);  // this frame's state, whichever system's input step ran first
  TouchControls& controls = input->controls();
  if (controls.key_pressed(kBackKey)) back_pressed();
  controls.take_all_presses();
}

void HouseAds::overlay_tapped(glm::vec2 position, glm::vec2 screen_size) {
  if (closable() && close_box(screen_size).contains(position)) dismiss();
}

std::string HouseAds::countdown_text() const {
  if (overlay_ == AdOverlay::None || closable()) return "";
  return fmt::format("Close in {}", static_cast<int>(std::ceil(close_in_ - kDone)));
}

std::vector<OverlayPiece> HouseAds::pieces(glm::vec2 screen) const {
  if (overlay_ == AdOverlay::None) return {};
  const float h = screen.y;
  const ScreenRect close = close_box(screen);
  const float side = close.size().x;
  std::vector<OverlayPiece> p;
  p.push_back(box(part(screen, {0, 0}, {1, 1}), kBackdrop));
  p.push_back(box(part(screen, {0.12f, 0.16f}, {0.88f, 0.8f}), kCard, 0.03f * h));
  p.push_back(text(part(screen, {0.12f, 0.56f}, {0.88f, 0.74f}), kTitle, "Metromorph", 0.13f * h));
  p.push_back(box(part(screen, {0.36f, 0.535f}, {0.64f, 0.545f}), kTitle));
  p.push_back(text(part(screen, {0.12f, 0.42f}, {0.88f, 0.5f}), kLine,
                   "A robot in the city that turns into a car, a bus or a helicopter.", 0.042f * h));
  p.push_back(text(part(screen, {0.12f, 0.33f}, {0.88f, 0.41f}), kLine,
                   "Ten levels to clear; new skins and vehicles wait in the garage.", 0.042f * h));
  p.push_back(text(part(screen, {0.12f, 0.2f}, {0.88f, 0.28f}), kTitle, "You are playing it now!", 0.055f * h));
  p.push_back(text(part(screen, {0.01f, 0.93f}, {0.25f, 0.99f}), kQuiet,
                   overlay_ == AdOverlay::Video ? "Video advert" : "Advert", 0.035f * h));
  if (closable()) {
    const float inset = 0.12f * side;
    ScreenRect button{close.min + glm::vec2(inset), close.max - glm::vec2(inset)};
    p.push_back(box(button, kCloseFill, 0.5f * button.size().x));
    p.push_back(text(button, kCloseInk, "X", 0.55f * side));
  } else {
    ScreenRect pill{{screen.x - 2.8f * side, screen.y - 0.85f * side},
                    {screen.x - 0.15f * side, screen.y - 0.15f * side}};
    p.push_back(box(pill, kPill, 0.35f * side));
    p.push_back(text(pill, kLine, countdown_text(), 0.36f * side));
  }
  return p;
}

ScreenRect HouseAds::banner_rect(AdBanner banner, glm::vec2 screen_units) {
  glm::vec2 size = banner == AdBanner::LargeTopRight ? glm::vec2(300.0f, 250.0f) : glm::vec2(320.0f, 50.0f);
  float left = banner == AdBanner::TopLeft ? 0.0f : screen_units.x - size.x;
  return ScreenRect{{left, screen_units.y - size.y}, {left + size.x, screen_units.y}};
}

ScreenRect HouseAds::close_box(glm::vec2 screen_size) {
  float side = 0.1f * std::min(screen_size.x, screen_size.y);
  return ScreenRect{screen_size - glm::vec2(side), screen_size};
}

}  // namespace mm
