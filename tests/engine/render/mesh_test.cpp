/*
 * Takes mesh records from JSON text to finished triangles. The helper parses a record and reads it
 * into a definition through its codec; build_mesh turns that into positions, normals, uvs and
 * indices, which the tests examine as plain geometry. Size, centring and winding are checked
 * directly, while the enclosed volume shows up holes that no check of a single triangle can see.
 * The last tests cover the sharing of built meshes and the messages of rejected records.
 */
#include "engine/render/mesh.hpp"

#include <cmath>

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
      {R"({"shape": "wedge", "size": [1.8, 0.5, 1.2]})", {1.8f, 0.5f, 1.2f}},
      {R"({"shape": "cone", "size": [0.8, 2]})", {0.8f, 2, 0.8f}},
  };
  for (const Case& c : cases) {
    MeshDef def = mesh(c.json);
    MeshData m = build_mesh(def);
    // The extent is already filled in by reading the record, so it must match exactly; the built
    // bounds get a tolerance because they come from computed vertices.
    EXPECT_EQ(def.extent, c.extent) << c.json;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(m.bounds_max - m.bounds_min, c.extent, 1e-4f))) << c.json;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(m.bounds_max + m.bounds_min, glm::vec3(0), 1e-4f)))
        << c.json << " is centred";
    // These are fatal checks because the loops below index three entries at a time and use the
    // same index for positions and normals.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.uvs.size(), m.positions.size());
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
    for (const auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    // Each non-degenerate triangle faces the way its vertex normals point.
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], d = m.positions[m.indices[t + 2]];
      glm::vec3 face = glm::cross(b - a, d - a);
      // The cross product's length is twice the triangle's area. A triangle collapsed to a line or
      // point has no facing, so its dot product would be about 0 and fail the strict test.
      if (glm::length(face) < 1e-7f) continue;
      // The sum needs no normalising, since only the sign of the dot product counts.
      glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
      EXPECT_GT(glm::dot(face, n), 0.0f) << c.json << " triangle " << t / 3;
    }
  }
}

// Signed volume by the divergence theorem: right only for a closed surface wound outwards.
float enclosed_volume(const MeshData& m) {
  float v = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3)
    v += glm::dot(m.positions[m.indices[t]], glm::cross(m.positions[m.indices[t + 1]], m.positions[m.indices[t + 2]]));
  // Each triple product is six times the signed volume of the tetrahedron from the origin to that
  // triangle, hence one division at the end.
  return v / 6;
}

TEST(Mesh, WedgesAndConesAreClosedWithTheirHighSideWhereTheFileSays) {
  // 12 x sin(15 degrees) is about 3.106, against 3.142 for a true circle. Size 2 is a diameter, so
  // the radius is 1 and the cylinder of height 3 holds about 9.317.
  const float sector = 0.5f * 24 * std::sin(2 * 3.14159265f / 24);  // a unit 24-gon's area
  struct Case {
    const char* json;
    float volume;
  };
  const Case cases[] = {
      {R"({"shape": "box", "size": [2, 1, 4]})", 8.0f},
      {R"({"shape": "wedge", "size": [2, 1, 4]})", 4.0f},
      {R"({"shape": "cylinder", "size": [2, 3]})", sector * 3},
      {R"({"shape": "cone", "size": [2, 3]})", sector * 3 / 3},
  };
  for (const Case& c : cases) EXPECT_NEAR(enclosed_volume(build_mesh(mesh(c.json))), c.volume, 1e-3f) << c.json;

  MeshData wedge = build_mesh(mesh(R"({"shape": "wedge", "size": [2, 1, 4]})"));
  for (const auto& p : wedge.positions) {
    // Height 1 is centred on 0, so the top lies at y = 0.5, and depth 4 puts the back at z = -2.
    if (p.y > 0.49f) {
      EXPECT_FLOAT_EQ(p.z, -2.0f) << "the top edge is at the back";
    }
  }
  // The slope rises 1 over a depth of 4, so its unit normal is about (0, 0.97, 0.24), which passes
  // both limits.
  bool slope_faces_up_and_forward = false;
  for (const auto& n : wedge.normals) slope_faces_up_and_forward |= n.y > 0.5f && n.z > 0.1f;
  EXPECT_TRUE(slope_faces_up_and_forward);

  MeshData cone = build_mesh(mesh(R"({"shape": "cone", "size": [2, 3]})"));
  for (const auto& p : cone.positions) {
    if (p.y > 1.49f) {
      EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 0.0f, 1e-5f) << "the tip is on the axis";
    }
  }
}

TEST(Mesh, EqualDefinitionsShareOneBuiltMesh) {
  MeshDef a = mesh(R"({"shape": "sphere", "size": [1]})");
  EXPECT_EQ(mesh_data(a), mesh_data(mesh(R"({"shape": "sphere", "size": [1]})")));
  // Only the diameter differs, so the size must take part in deciding what is shared.
  EXPECT_NE(mesh_data(a), mesh_data(mesh(R"({"shape": "sphere", "size": [2]})")));
  EXPECT_TRUE(build_mesh(MeshDef{}).positions.empty());
}

TEST(Mesh, BadMeshRecordsSayWhatTheShapeTakes) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"shape": "pyramid"})", "shape: expected one of box"},
      {R"({"size": [1, 1, 1]})", "shape: expected one of box"},
      {R"({"shape": "box", "size": [1, 1]})", "a box takes [width, height, depth]"},
      {R"({"shape": "plane", "size": [1, -1]})", "each above 0"},
      {R"({"shape": "capsule", "size": [2, 1]})", "at least its diameter"},
      {R"({"shape": "wedge", "size": [1, 1]})", "a wedge takes [width, height, depth]"},
      {R"({"shape": "cone", "size": [1, 0]})", "a cone takes [diameter, height], each above 0"},
      {R"({"shape": "box", "colour": [1, 1, 1]})", "unknown field 'colour'"},
  };
  for (const Case& c : cases) {
    try {
      mesh(c.json);
      // Reached only when the read did not throw. The failure is not fatal, so the remaining
      // records are still tried.
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mm::test
