// The example scenes a new user opens first: each one reads as the triangles its comment
// promises, drifts along every axis, and sits inside the window around the picture's origin.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scene/scene_reader.h"

namespace {

struct Example {
    const char* file;
    int triangles;
};

const Example kExamples[] = {
    {"cube.txt", 12},
    {"star.txt", 8},
    {"torus.txt", 2304},
};

// The origin is at a quarter of the screen, the window 800 x 600: on a 1280 x 1024 screen
// the client area spans x from -320 to 480 and y from -256 to about 300 around it.
constexpr double kReach = 250;

TEST(ExamplesTest, LoadAsDescribedAndFitTheWindow) {
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.file);
        Scene target;
        ASSERT_TRUE(
            LoadScene((std::string(VELTRANO_EXAMPLES_DIR "/") + example.file).c_str(), target));
        EXPECT_EQ(target.Count(), 3 * example.triangles);
        const Vertex& q = target.AtFirst();
        EXPECT_TRUE(q.x != 0 && q.y != 0 && q.z != 0);
        for (const Vertex& v : target.Vertices()) {
            ASSERT_LE(std::fabs(v.x), kReach);
            ASSERT_LE(std::fabs(v.y), kReach);
        }
    }
}

}  // namespace
