#pragma once
// Procedural meshes: boxes, wedges, cylinders, cones, spheres, planes and capsules, centred on the object's
// origin, built on the CPU once per shape and size and shared.
//
//   "mesh": {"shape": "box", "size": [2, 1, 4]}        width, height, depth (metres)
//           {"shape": "plane", "size": [10, 10]}       width, depth; faces +Y
//           {"shape": "cylinder", "size": [0.6, 0.3]}  diameter, height; along Y
//           {"shape": "capsule", "size": [0.5, 2]}     diameter, height end to end
//           {"shape": "sphere", "size": [1]}           diameter
//           {"shape": "wedge", "size": [2, 1, 4]}      a box's size; top slopes down to the front (+Z)
//           {"shape": "cone", "size": [0.6, 1]}        base diameter, height; tip up (+Y)
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/codec.hpp"

namespace mm {

enum class MeshShape { None, Box, Cylinder, Sphere, Plane, Capsule, Wedge, Cone };
const char* to_string(MeshShape shape);
std::optional<MeshShape> mesh_shape_named(std::string_view name);

struct MeshDef {
  MeshShape shape = MeshShape::None;  // None draws nothing
  glm::vec3 extent{1.0f};             // bounding box size (m); a plane's y is 0

  friend bool operator==(const MeshDef&, const MeshDef&) = default;
  std::size_t hash() const;
};

// Triangles, counter-clockwise seen from outside; normals are unit length.
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;  // three per triangle
  glm::vec3 bounds_min{0.0f}, bounds_max{0.0f};
};

MeshData build_mesh(const MeshDef& def);
// Built once per def while anything holds it.
std::shared_ptr<const MeshData> mesh_data(const MeshDef& def);

// Scene files: null for none, or {"shape": ..., "size": [...]} with the sizes above (each
// above 0). A wrong count or an unknown shape is an error naming what was expected.
template <>
struct Codec<MeshDef> {
  static const char* type_name() { return "mesh"; }
  static void read(MeshDef& out, const nlohmann::json& v, const ResolveContext& ctx);
  static nlohmann::json write(const MeshDef& m);
};

}  // namespace mm
