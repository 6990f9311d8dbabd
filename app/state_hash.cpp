/*
 * Writes the state of a run as lines of text and folds the bytes of that text into one number, so
 * runs with equal text get equal numbers. Floating values pass through the rounded() pair and come
 * out as whole counts, while integers, booleans and strings stay exact. The wording and order of
 * the lines feed the number too, so changing either changes the hashes.
 */
#include "app/state_hash.hpp"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"
#include "engine/store/store.hpp"

namespace mm {

namespace {

using Json = nlohmann::json;

constexpr double kGrain = 1e4;  // numbers count to 1e-4

// A number as a whole count of 1e-4 steps; non-finite numbers by name.
Json rounded(double v) {
  // JSON has no NaN or infinity and dump() would write each as null; names keep the three cases
  // apart.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  double steps = std::round(v * kGrain);
  // The limit sits below the long long maximum of about 9.22e18, so the cast that follows is
  // defined. A value of 0.12344 gives 1234 steps; one of 1e15 would need 1e19 and goes out as
  // text.
  if (std::abs(steps) >= 9.0e18) return std::to_string(v);  // beyond an integer count: as text
  auto whole = static_cast<long long>(steps);
  return whole;  // -0 rounds to 0
}

Json rounded(const Json& j) {
  if (j.is_number_float()) return rounded(j.get<double>());
  if (j.is_array()) {
    // Starts as an explicit array because a default Json is null, which would turn an empty array
    // into null.
    Json out = Json::array();
    for (const auto& e : j) out.push_back(rounded(e));
    return out;
  }
  if (j.is_object()) {
    Json out = Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = rounded(it.value());
    return out;
  }
  return j;
}

}  // namespace

std::string state_text(Engine& engine, const Store* store) {
  std::string out;
  auto line = [&out](const std::string& s) {
    out += s;
    out += '\n';
  };
  const Time& t = engine.time();
  line("time " + rounded(t.time).dump() + " frame " + std::to_string(t.frame) + " scale " +
       rounded(t.time_scale).dump());
  line("random " + std::to_string(engine.random().state()) + " " + std::to_string(engine.random().stream()));
  Scene* scene = engine.scene();
  line("scene " + (scene ? scene->name() : std::string("(none)")) +
       (engine.pending_load() ? " loading " + *engine.pending_load() : std::string()));
  if (scene) {
    scene->walk([&](SceneObject& o) {
      Json pose = {rounded(Json(std::vector<double>{o.position().x, o.position().y, o.position().z})),
                   rounded(Json(std::vector<double>{o.rotation().w, o.rotation().x, o.rotation().y, o.rotation().z}))};
      line("object " + o.path() + " active " + std::to_string(o.active_self()) +
           std::to_string(o.active_in_hierarchy()) + " pose " + pose.dump());
      for (const auto& c : o.components()) {
        Json fields = Json::object();
        // Goes from the component's own type up to its bases, so a field name registered at two
        // levels keeps the base's value. Json sorts its keys, so registration order does not show
        // in the text.
        for (const TypeInfo* type = c->type(); type; type = type->base)
          for (const auto& f : type->fields) fields[f.name] = rounded(f.write(static_cast<const Component*>(c.get())));
        line("  " + c->type_name() + " enabled " + std::to_string(c->enabled()) + " " + fields.dump());
      }
      return true;
    });
  }
  for (const auto& s : TypeRegistry::get().statics()) line("static " + s->name + " " + rounded(s->write()).dump());
  // A null store adds no lines. Keys are dumped as quoted JSON, so a newline inside one is escaped
  // and cannot start a line of its own.
  if (store)
    for (const StoreValue& v : store->values())
      line("store " + Json(v.key).dump() + " " +
           (v.is_float ? "float " + rounded(v.float_value).dump() : "int " + std::to_string(v.int_value)));
  return out;
}

std::uint64_t state_hash(Engine& engine, const Store* store) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a, 64 bits
  // The unsigned char matters: a signed byte above 127 would extend its sign into the upper bits
  // of the hash. The multiplication wraps modulo 2^64.
  for (unsigned char c : state_text(engine, store)) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

std::string hash_hex(std::uint64_t hash) {
  // Sixteen digits and the terminator; 255 becomes 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace mm
