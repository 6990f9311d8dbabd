#include "engine/input/touch_controls.hpp"

#include <algorithm>

#include "engine/input/input_journal.hpp"

namespace mm {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

int axis_index(std::string_view name) {
  for (std::size_t i = 0; i < std::size(TouchControls::kAxisNames); ++i)
    if (name == TouchControls::kAxisNames[i]) return static_cast<int>(i);
  return -1;
}

std::uint8_t bit(InputOrigin origin) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(origin)); }

}  // namespace

const TouchControls::KeyState* TouchControls::find_key(std::string_view key) const {
  auto it = keys_.find(upper(key));
  return it == keys_.end() ? nullptr : &it->second;
}

TouchControls::KeyState* TouchControls::find_key(std::string_view key) {
  auto it = keys_.find(upper(key));
  return it == keys_.end() ? nullptr : &it->second;
}

bool TouchControls::key_held(std::string_view key) const {
  const KeyState* k = find_key(key);
  return k && k->holders != 0;
}
bool TouchControls::key_pressed(std::string_view key) const {
  const KeyState* k = find_key(key);
  return k && k->pressed;
}
bool TouchControls::key_released(std::string_view key) const {
  const KeyState* k = find_key(key);
  return k && k->released;
}

bool TouchControls::take_press(std::string_view key) {
  KeyState* k = find_key(key);
  if (!k || !k->pressed) return false;
  k->pressed = false;
  return true;
}

void TouchControls::take_all_presses() {
  for (auto& [name, k] : keys_) k.pressed = false;
}

void TouchControls::note(InputEvent event) { journal_->push_back(std::move(event)); }

void TouchControls::set_key(InputOrigin origin, std::string_view key, bool down) {
  if (key.empty()) return;
  // A release of a key this origin does not hold changes nothing: not worth a journal line.
  if (journal_) {
    const KeyState* k = find_key(key);
    if (down || (k && (k->holders & bit(origin)))) note({InputEvent::Kind::Key, origin, std::string(key), down});
  }
  KeyState& k = keys_[upper(key)];
  bool was_held = k.holders != 0;
  if (down) k.holders |= bit(origin);
  else k.holders &= static_cast<std::uint8_t>(~bit(origin));
  bool held = k.holders != 0;
  if (held && !was_held) k.pressed = true;
  if (!held && was_held) k.released = true;
}

bool TouchControls::is_axis(std::string_view name) { return axis_index(name) >= 0; }

float TouchControls::axis(std::string_view name) const {
  int i = axis_index(name);
  if (i < 0) return 0.0f;
  float sum = 0.0f;
  for (float v : axes_[static_cast<std::size_t>(i)]) sum += v;
  return std::clamp(sum, -1.0f, 1.0f);
}

float TouchControls::axis_from(InputOrigin origin, std::string_view name) const {
  int i = axis_index(name);
  return i < 0 ? 0.0f : axes_[static_cast<std::size_t>(i)][static_cast<std::size_t>(origin)];
}

bool TouchControls::set_axis(InputOrigin origin, std::string_view name, float value) {
  int i = axis_index(name);
  if (i < 0) return false;
  // Nor does an axis set to the value it has (devices set theirs every poll).
  if (journal_ && std::clamp(value == value ? value : 0.0f, -1.0f, 1.0f) !=
                      axes_[static_cast<std::size_t>(i)][static_cast<std::size_t>(origin)])
    note({InputEvent::Kind::Axis, origin, std::string(name), false, value});
  // NaN from a broken device reads as centred rather than poisoning the sum.
  if (!(value == value)) value = 0.0f;
  axes_[static_cast<std::size_t>(i)][static_cast<std::size_t>(origin)] = std::clamp(value, -1.0f, 1.0f);
  return true;
}

const Touch* TouchControls::find_touch(int id) const {
  for (const auto& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}
Touch* TouchControls::find_touch(int id) {
  for (auto& t : touches_)
    if (t.id == id) return &t;
  return nullptr;
}

bool TouchControls::pointer_down() const {
  const Touch* t = find_touch(0);
  return t && t->began;
}
bool TouchControls::pointer_held() const {
  const Touch* t = find_touch(0);
  return t && t->held();
}
bool TouchControls::pointer_up() const {
  const Touch* t = find_touch(0);
  return t && t->ended;
}

void TouchControls::touch_down(int id, glm::vec2 position) {
  if (journal_) note({InputEvent::Kind::TouchDown, InputOrigin::Touch, {}, false, 0.0f, id, position});
  if (id == 0) pointer_position_ = position;
  if (Touch* t = find_touch(id)) {
    // Down again in the frame it came up: one press that never lifted.
    t->position = position;
    if (t->ended) t->ended = false;
    return;
  }
  Touch t;
  t.id = id;
  t.position = t.previous = position;
  t.began = true;
  auto at = std::lower_bound(touches_.begin(), touches_.end(), id, [](const Touch& a, int b) { return a.id < b; });
  touches_.insert(at, t);
}

void TouchControls::touch_move(int id, glm::vec2 position) {
  if (journal_) note({InputEvent::Kind::TouchMove, InputOrigin::Touch, {}, false, 0.0f, id, position});
  if (id == 0) pointer_position_ = position;
  if (Touch* t = find_touch(id); t && t->held()) t->position = position;
}

void TouchControls::touch_up(int id, glm::vec2 position) {
  if (journal_) note({InputEvent::Kind::TouchUp, InputOrigin::Touch, {}, false, 0.0f, id, position});
  if (id == 0) pointer_position_ = position;
  if (Touch* t = find_touch(id); t && t->held()) {
    t->position = position;
    t->ended = true;
  }
}

void TouchControls::mark_on_ui(int id) {
  if (Touch* t = find_touch(id)) t->on_ui = true;
}

glm::vec2 TouchControls::free_drag() const {
  glm::vec2 sum(0.0f);
  for (const auto& t : touches_)
    if (!t.on_ui) sum += t.moved();
  return sum;
}

void TouchControls::hover(glm::vec2 position) {
  if (journal_) note({InputEvent::Kind::Hover, InputOrigin::Touch, {}, false, 0.0f, 0, position});
  pointer_position_ = position;
}

void TouchControls::lose_focus() {
  if (journal_) note({InputEvent::Kind::FocusLost});
  focus_lost_ = true;
}

void TouchControls::release_all(InputOrigin origin) {
  if (journal_) note({InputEvent::Kind::ReleaseAll, origin});
  for (auto& [name, k] : keys_) {
    bool was_held = k.holders != 0;
    k.holders &= static_cast<std::uint8_t>(~bit(origin));
    if (was_held && k.holders == 0) k.released = true;
  }
  for (auto& a : axes_) a[static_cast<std::size_t>(origin)] = 0.0f;
}

void TouchControls::begin_frame() {
  focus_lost_ = false;
  std::erase_if(touches_, [](const Touch& t) { return t.ended; });
  for (auto& t : touches_) {
    t.began = false;
    t.previous = t.position;
  }
  for (auto it = keys_.begin(); it != keys_.end();) {
    it->second.pressed = it->second.released = false;
    if (it->second.holders == 0) it = keys_.erase(it);
    else ++it;
  }
}

void apply(TouchControls& c, const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Key: c.set_key(e.origin, e.name, e.down); break;
    case InputEvent::Kind::Axis: c.set_axis(e.origin, e.name, e.value); break;
    case InputEvent::Kind::TouchDown: c.touch_down(e.id, e.position); break;
    case InputEvent::Kind::TouchMove: c.touch_move(e.id, e.position); break;
    case InputEvent::Kind::TouchUp: c.touch_up(e.id, e.position); break;
    case InputEvent::Kind::Hover: c.hover(e.position); break;
    case InputEvent::Kind::ReleaseAll: c.release_all(e.origin); break;
    case InputEvent::Kind::FocusLost: c.lose_focus(); break;
  }
}

}  // namespace mm
