#include "engine/render/mesh.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace mm::test {
namespace {

MeshDef mesh(const char* json) {
  MeshDef m;
  Codec<MeshDef>::read(m, nlohmann::json::parse(json), ResolveContext{});
  return m;
}

TEST(Mesh, EveryShapeFillsItsSizeWithClosedOutwardFacingTriangles) {
  struct Case {
    const char* json;
    glm::vec3 extent;
  };
  const Case cases[] = {
      {R"({"shape": "box", "size": [2, 1, 4]})", {2, 1, 4}},
      {R"({"shape": "plane", "size": [10, 6]})", {10, 0, 6}},
      {R"({"shape": "cylinder", "size": [0.6, 0.3]})", {0.6f, 0.3f, 0.6f}},
      {R"({"shape": "sphere", "size": [3]})", {3, 3, 3}},
      {R"({"shape": "capsule", "size": [0.5, 2]})", {0.5f, 2, 0.5f}},
  };
  for (const Case& c : cases) {
    MeshDef def = mesh(c.json);
    MeshData m = build_mesh(def);
    EXPECT_EQ(def.extent, c.extent) << c.json;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(m.bounds_max - m.bounds_min, c.extent, 1e-4f))) << c.json;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(m.bounds_max + m.bounds_min, glm::vec3(0), 1e-4f)))
        << c.json << " is centred";
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (const auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Each non-degenerate triangle faces the way its vertex normals point.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], d = m.positions[m.indices[t + 2]];
      glm::vec3 face = glm::cross(b - a, d - a);
      if (glm::length(face) < 1e-7f) continue;
      glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      EXPECT_GT(glm::dot(face, n), 0.0f) << c.json << " triangle " << t / 3;
    }
  }
}

TEST(Mesh, EqualDefinitionsShareOneBuiltMesh) {
  MeshDef a = mesh(R"({"shape": "sphere", "size": [1]})");
  EXPECT_EQ(mesh_data(a), mesh_data(mesh(R"({"shape": "sphere", "size": [1]})")));
  EXPECT_NE(mesh_data(a), mesh_data(mesh(R"({"shape": "sphere", "size": [2]})")));
  EXPECT_TRUE(build_mesh(MeshDef{}).positions.empty());
}

TEST(Mesh, BadMeshRecordsSayWhatTheShapeTakes) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"shape": "cone"})", "shape: expected one of box"},
      {R"({"size": [1, 1, 1]})", "shape: expected one of box"},
      {R"({"shape": "box", "size": [1, 1]})", "a box takes [width, height, depth]"},
      {R"({"shape": "plane", "size": [1, -1]})", "each above 0"},
      {R"({"shape": "capsule", "size": [2, 1]})", "at least its diameter"},
      {R"({"shape": "box", "colour": [1, 1, 1]})", "unknown field 'colour'"},
  };
  for (const Case& c : cases) {
    try {
      mesh(c.json);
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mm::test
