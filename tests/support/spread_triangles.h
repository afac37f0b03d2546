// The whole-number triangles the benchmarks and the key tests load: small triangles spread over
// the picture, from a fixed pseudo-random stream, so that every run and every platform (the
// Windows benchmarks too) gets the same model.
#pragma once

#include <ostream>

namespace support {

// One triangle's corners, x y z each, in the order the file lists them.
struct SpreadTriangle {
    int x0, y0, z0, x1, y1, z1, x2, y2, z2;
};

class SpreadTriangles {
public:
    explicit SpreadTriangles(unsigned seed) : seed_(seed) {}

    SpreadTriangle Next() {
        SpreadTriangle t{};
        t.x0 = Below(400) - 150;
        t.y0 = Below(300) - 100;
        t.z0 = Below(200);
        t.x1 = t.x0 + 1 + Below(30);
        t.y1 = t.y0 + Below(10);
        t.z1 = Below(200);
        t.x2 = t.x0 + Below(10);
        t.y2 = t.y0 + 1 + Below(30);
        t.z2 = Below(200);
        return t;
    }

    // `count` triangles as the lines of a "[triangles]" section.
    void Write(std::ostream& out, int count) {
        for (int i = 0; i < count; ++i) {
            const SpreadTriangle t = Next();
            out << t.x0 << ' ' << t.y0 << ' ' << t.z0 << "  " << t.x1 << ' ' << t.y1 << ' ' << t.z1
                << "  " << t.x2 << ' ' << t.y2 << ' ' << t.z2 << '\n';
        }
    }

private:
    int Below(int range) {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<int>((seed_ >> 8) % static_cast<unsigned>(range));
    }

    unsigned seed_;
};

}  // namespace support
