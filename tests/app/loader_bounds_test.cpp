// The engine's number fields take only the values their range declares: a value outside it is
// refused when the scene file is read, naming the file, the object and the field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_setup.hpp"
#include "test_support.hpp"

namespace mm::test {
namespace {

class LoaderBounds : public EngineTest {
 protected:
  // The cases name the engine's own component types, so these must be registered before a test
  // loads its scene.
  LoaderBounds() { register_all_types(); }
};

// One bad field and the exact complaint it must produce; the component text leaves out its braces,
// which the test adds.
struct OutOfRange {
  const char* component;  // {"type": ..., the field} on object "A/B"
  const char* message;    // after "test.json: object 'A/B': "
};

TEST_F(LoaderBounds, AValueOutsideAFieldsRangeIsRefusedWithTheFileObjectAndField) {
  // The wording after "found" depends on how the value was written: -1 is an integer, -0.3 a
  // number. A burst of 3e9 is refused as not being an integer in range, without the field's limits
  // being quoted. For a vector, one bad element refuses the whole value, as the 0 in [1,0,1] does
  // against a minimum of 0.0001, and the message prints every element.
  const std::vector<OutOfRange> cases = {
      {R"("type": "VehicleWheel", "radius": -0.3)",
       "VehicleWheel.radius: expected a number from 0.01 to 5, found the number -0.3"},
      {R"("type": "ParticleEmitter", "max_particles": -1)",
       "ParticleEmitter.max_particles: expected a number from 0 to 100000, found the integer -1"},
      {R"("type": "ParticleEmitter", "rate": 1e30)",
       "ParticleEmitter.rate: expected a number from 0 to 100000, found the number 1e+30"},
      {R"("type": "ParticleEmitter", "burst": 3e9)",
       "ParticleEmitter.burst: expected an integer in range, found the number 3000000000.0"},
      {R"("type": "UIRect", "size": [-2147483648, 10])",
       "UIRect.size: expected numbers from -100000 to 100000, found [-2147483648,10]"},
      {R"("type": "BoxCollider", "size": [1, 0, 1])",
       "BoxCollider.size: expected numbers from 0.0001 to 10000, found [1,0,1]"},
      {R"("type": "SphereCollider", "radius": -1)",
       "SphereCollider.radius: expected a number from 0.0001 to 10000, found the integer -1"},
      {R"("type": "CapsuleCollider", "height": -2)",
       "CapsuleCollider.height: expected a number from 0 to 10000, found the integer -2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    // B is nested under A so that the error has to give the full path 'A/B', not just the object's
    // own name.
    const std::string scene = R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{)" +
                              std::string(c.component) + "}]}]}]}";
    // Compares the whole message, so a change to a declared range or to the wording must be
    // matched in the table.
    EXPECT_EQ(load_error(scene), std::string("test.json: object 'A/B': ") + c.message);
  }
}

TEST_F(LoaderBounds, ValuesAtTheEndsOfARangeLoad) {
  // Both ends are inclusive: 5 is the top for radius, 0 the bottom for max_particles, 100000 the
  // top for rate, and size holds both its ends, 0.0001 and 10000.
  Scene& scene = load(R"({"objects": [{"name": "A", "components": [
      {"type": "VehicleWheel", "radius": 5},
      {"type": "ParticleEmitter", "max_particles": 0, "rate": 100000},
      {"type": "BoxCollider", "size": [0.0001, 10000, 1]}]}]})");
  ASSERT_NE(scene.find_path("A"), nullptr);
}

}  // namespace
}  // namespace mm::test
