/*
 * Writes a run as text, one JSON object per line, and plays it back. A header holds the state the
 * run starts from, each frame adds its frame time and input events, and an end line closes with
 * the frame count and a hash of the final state. While recording, the input system fills the
 * recorder's journal and the recorder's own input step, which has to come later in the frame,
 * drains it to the file. Playback restores store, screen and scene, then hands each frame's events
 * to a source that replaces the devices. Recorder and playback both return the same kind of hash,
 * so a caller can compare the two.
 */
#include "app/recording.hpp"

#include <cmath>
#include <limits>
#include <ostream>

#include "app/state_hash.hpp"
#include "engine/input/input_system.hpp"
#include "engine/store/store.hpp"
#include "engine/ui/ui_system.hpp"

namespace mm {

namespace {

using Json = nlohmann::json;

// Written as the header's first member; read_recording refuses a file with any other value.
constexpr int kFormat = 1;

// Indexed by the enum's integer value, so the order has to follow InputEvent::Kind, and
// InputOrigin below. The words are also stored in recordings: changing one makes existing files
// unreadable.
const char* const kKindNames[] = {"key", "axis", "down", "move", "up", "hover", "release-all", "focus-lost"};
const char* const kOriginNames[] = {"script", "keyboard", "gamepad", "touch", "on-screen"};

// N comes from the array itself, so the loop follows the table when a name is added. Gives -1 for
// a name that isn't in it.
template <std::size_t N>
int index_of(const char* const (&names)[N], const std::string& name) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  return -1;
}

// Writes only the members the event's kind uses; event_from demands the same set, so the two
// switches must change together.
Json event_json(const InputEvent& e) {
  Json j = {{"k", kKindNames[static_cast<int>(e.kind)]}};
  switch (e.kind) {
    case InputEvent::Kind::Key:
      j["o"] = kOriginNames[static_cast<int>(e.origin)];
      j["n"] = e.name;
      j["d"] = e.down;
      break;
    case InputEvent::Kind::Axis:
      j["o"] = kOriginNames[static_cast<int>(e.origin)];
      j["n"] = e.name;
      // JSON has no NaN or infinity, so either becomes null, which event_from turns back into NaN.
      if (std::isfinite(e.value)) j["v"] = e.value;
      else j["v"] = nullptr;  // a broken device's NaN reads as centred either way
      break;
    case InputEvent::Kind::ReleaseAll: j["o"] = kOriginNames[static_cast<int>(e.origin)]; break;
    case InputEvent::Kind::TouchDown:
    case InputEvent::Kind::TouchMove:
    case InputEvent::Kind::TouchUp: j["id"] = e.id; [[fallthrough]];
    case InputEvent::Kind::Hover: j["p"] = {e.position.x, e.position.y}; break;
    case InputEvent::Kind::FocusLost: break;
  }
  return j;
}

// Throws std::runtime_error naming the member that is wrong.
InputEvent event_from(const Json& j) {
  // The reference points into j, so nothing is copied. The object test matters because the entries
  // of an "in" list can be any JSON value.
  auto need = [&](const char* member) -> const Json& {
    if (!j.is_object() || !j.contains(member))
      throw std::runtime_error(std::string("an input event lacks '") + member + "'");
    return j.at(member);
  };
  InputEvent e;
  const Json& k = need("k");
  int kind = k.is_string() ? index_of(kKindNames, k.get<std::string>()) : -1;
  if (kind < 0) throw std::runtime_error("unknown input event kind " + k.dump());
  e.kind = static_cast<InputEvent::Kind>(kind);
  auto origin = [&] {
    const Json& o = need("o");
    int i = o.is_string() ? index_of(kOriginNames, o.get<std::string>()) : -1;
    if (i < 0) throw std::runtime_error("unknown input origin " + o.dump());
    e.origin = static_cast<InputOrigin>(i);
  };
  auto position = [&] {
    const Json& p = need("p");
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      throw std::runtime_error("'p' must be [x, y] in pixels");
    e.position = {p[0].get<float>(), p[1].get<float>()};
  };
  switch (e.kind) {
    case InputEvent::Kind::Key:
      origin();
      // need() goes first: operator[] on a const Json must not be used with a missing key.
      if (!need("n").is_string() || !need("d").is_boolean())
        throw std::runtime_error("a key needs 'n' (text) and 'd' (true/false)");
      e.name = j["n"].get<std::string>();
      e.down = j["d"].get<bool>();
      break;
    case InputEvent::Kind::Axis:
      origin();
      if (!need("n").is_string()) throw std::runtime_error("an axis needs 'n' (text)");
      e.name = j["n"].get<std::string>();
      // A missing "v" throws, but one that isn't a number, such as the null for a broken axis, is
      // read as NaN.
      e.value = need("v").is_number() ? j["v"].get<float>() : std::numeric_limits<float>::quiet_NaN();
      break;
    case InputEvent::Kind::ReleaseAll: origin(); break;
    case InputEvent::Kind::TouchDown:
    case InputEvent::Kind::TouchMove:
    case InputEvent::Kind::TouchUp:
      if (!need("id").is_number_integer()) throw std::runtime_error("a touch needs 'id' (a whole number)");
      e.id = j["id"].get<int>();
      position();
      break;
    case InputEvent::Kind::Hover: position(); break;
    case InputEvent::Kind::FocusLost: break;
  }
  return e;
}

// Gives 0 x 0 without a UI system; play_recording skips such a size and leaves the layout as it
// is.
glm::vec2 ui_screen(Engine& engine) {
  auto* ui = engine.system<UISystem>();
  return ui ? ui->layout().screen_size() : glm::vec2(0.0f);
}

// Feeds the frame's recorded input in at the input step, as the devices did.
class ReplayInput : public InputSource {
 public:
  // Not owned. play_recording sets it before each engine frame and poll clears it, so a second
  // poll can't feed the same events twice.
  const InputJournal* frame = nullptr;
  void poll(TouchControls& controls) override {
    if (frame)
      for (const InputEvent& e : *frame) apply(controls, e);
    frame = nullptr;
  }
};

}  // namespace

Recorder::Recorder(const std::filesystem::path& file, Engine& engine, const Store* store)
    : file_(file), out_(file, std::ios::trunc), engine_(engine), store_(store) {}

// `error` must not be null. An existing file is emptied as soon as the constructor opens it.
std::unique_ptr<Recorder> Recorder::open(const std::filesystem::path& file, Engine& engine, const Store* store,
                                         std::string* error) {
  std::unique_ptr<Recorder> r(new Recorder(file, engine, store));
  if (!r->out_) {
    *error = "--record: cannot write " + file.string();
    return nullptr;
  }
  return r;
}

// Nothing to undo at the input system: the recorder goes with the engine's systems, when no
// frame runs any more (a system cannot look the others up while they are being destroyed).
Recorder::~Recorder() = default;

// Runs at the first recorded frame, not when the file is opened, so the scene, pending load and
// store are those the first frame meets.
void Recorder::write_header() {
  Json store = Json::array();
  if (store_)
    for (const StoreValue& v : store_->values())
      store.push_back(v.is_float ? Json{{"key", v.key}, {"float", v.float_value}}
                                 : Json{{"key", v.key}, {"int", v.int_value}});
  screen_ = ui_screen(engine_);
  Json h = {{"metromorph_recording", kFormat},
            {"seed", engine_.seed()},
            {"scene", engine_.scene() ? engine_.scene()->name() : ""},
            {"load", engine_.pending_load().value_or("")},
            {"store", store},
            {"screen", {screen_.x, screen_.y}}};
  out_ << h.dump() << '\n';
}

void Recorder::input(Engine& engine) {
  if (finished_) return;
  if (!started_) {
    started_ = true;
    write_header();
  }
  // The input system's step comes before this one: the journal holds this frame's input.
  Json f = {{"dt", engine.time().unscaled_delta}};
  Json in = Json::array();
  for (const InputEvent& e : journal_) in.push_back(event_json(e));
  // Emptied in place, because the input system holds this vector's address.
  journal_.clear();
  if (!in.empty()) f["in"] = std::move(in);
  glm::vec2 screen = ui_screen(engine);
  // The size is written only when it changes: a run that starts at 1280 x 720 and never resizes
  // has it in the header alone.
  if (screen != screen_) {
    screen_ = screen;
    f["screen"] = {screen.x, screen.y};
  }
  out_ << f.dump() << '\n';
  ++frames_;
  if (frames_ % 60 == 0) out_.flush();  // a crash keeps all but the last second
}

// The hash is taken anew on every call, but only the first call writes the end line; after it,
// input() ignores further frames.
std::string Recorder::finish() {
  std::string hash = hash_hex(state_hash(engine_, store_));
  if (!finished_) {
    finished_ = true;
    out_ << Json{{"end", {{"frames", frames_}, {"state_hash", hash}}}}.dump() << '\n';
    out_.flush();
  }
  return hash;
}

Recorder* install_recorder(Engine& engine, const Store* store, const std::filesystem::path& file, std::string* error) {
  // Checked before the file is opened, so a failure here doesn't empty an existing recording.
  auto* input = engine.system<InputSystem>();
  if (!input) {
    *error = "--record: the engine has no input system to record";
    return nullptr;
  }
  auto r = Recorder::open(file, engine, store, error);
  if (!r) return nullptr;
  // The engine owns the recorder from here on and r is empty, hence the reference. The object
  // itself doesn't move, so the journal's address stays good.
  Recorder& rec = engine.add_system(std::move(r));
  input->record_into(&rec.journal_);
  return &rec;
}

// Fills `out` while reading, so after false it may be half filled, and frames are appended to
// those already there. A file without an end line, as a crash leaves it, is still accepted;
// recorded_frames and state_hash then stay untouched.
bool read_recording(const std::filesystem::path& file, Recording& out, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = file.string() + ": cannot be opened";
    return false;
  }
  std::string text;
  int line = 0;
  bool ended = false;
  while (std::getline(in, text)) {
    // Blank lines count too, so messages give the file's real line number.
    ++line;
    if (text.empty()) continue;
    auto fail = [&](const std::string& why) {
      *error = file.string() + ":" + std::to_string(line) + ": " + why;
      return false;
    };
    if (ended) return fail("a line after the recording's end");
    // With exceptions off, bad text gives a discarded value, tested next.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    // Missing members and wrong types throw, from at(), get() or event_from; the catch adds file
    // and line number.
    try {
      if (line == 1) {
        if (!j.contains("metromorph_recording") || j["metromorph_recording"] != kFormat)
          return fail("not a recording of this program (expected \"metromorph_recording\": 1 first)");
        out.seed = j.at("seed").get<std::uint64_t>();
        out.scene = j.at("scene").get<std::string>();
        out.load = j.at("load").get<std::string>();
        out.store = j.at("store");
        if (!out.store.is_array()) return fail("'store' must be a list");
        const Json& s = j.at("screen");
        out.screen = {s.at(0).get<float>(), s.at(1).get<float>()};
        continue;
      }
      if (j.contains("end")) {
        out.recorded_frames = j["end"].at("frames").get<long>();
        out.state_hash = j["end"].at("state_hash").get<std::string>();
        ended = true;
        continue;
      }
      Recording::Frame f;
      f.dt = j.at("dt").get<double>();
      if (!std::isfinite(f.dt) || f.dt < 0.0) return fail("'dt' must be a frame time in seconds, 0 or more");
      if (j.contains("in")) {
        if (!j["in"].is_array()) return fail("'in' must be a list of input events");
        for (const Json& e : j["in"]) f.input.push_back(event_from(e));
      }
      if (j.contains("screen")) f.screen = {j["screen"].at(0).get<float>(), j["screen"].at(1).get<float>()};
      out.frames.push_back(std::move(f));
    } catch (const std::exception& e) {
      return fail(e.what());
    }
  }
  if (line == 0) {
    *error = file.string() + ": empty, not a recording";
    return false;
  }
  return true;
}

// The engine needs an input system and must already have the recording's seed, which isn't applied
// here. Store keys the recording doesn't name keep their present values.
std::string play_recording(const Recording& r, Engine& engine, Store& store, const std::function<bool()>& before_frame,
                           std::ostream& out) {
  // Goes before the scene is loaded, so that its start-up code meets the recorded values.
  for (const Json& v : r.store) {
    const std::string key = v.value("key", "");
    if (v.contains("float")) store.set_float(key, v["float"].get<float>());
    else store.set_int(key, v.value("int", 0));
  }
  auto* input = engine.system<InputSystem>();
  auto* replay = static_cast<ReplayInput*>(&input->add_source(std::make_unique<ReplayInput>()));
  input->poll_only(replay);  // a window's own devices would add to what was recorded
  auto set_screen = [&](glm::vec2 s) {
    if (auto* ui = engine.system<UISystem>(); ui && s.x > 0 && s.y > 0) ui->layout().set_screen_size(s);
  };
  set_screen(r.screen);
  if (!r.scene.empty()) {
    if (!engine.load_scene_now(r.scene)) out << "replay: the scene '" << r.scene << "' could not be loaded\n";
  } else if (!r.load.empty()) {
    engine.load_scene(r.load);
  }
  // The screen size is set before the frame runs, since touch positions are in pixels of that
  // screen. If before_frame returns false, the replay stops and the hash describes the state
  // reached so far.
  for (const Recording::Frame& f : r.frames) {
    if (before_frame && !before_frame()) break;
    set_screen(f.screen);
    replay->frame = &f.input;
    engine.frame(f.dt);
  }
  return hash_hex(state_hash(engine, &store));
}

}  // namespace mm
