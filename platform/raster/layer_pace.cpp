#include "platform/raster/layer_pace.h"

#include <algorithm>

namespace raster {

namespace {

// The paint just timed counts as much as all those before it.
double Lean(double average, double now) { return average == 0 ? now : (average + now) / 2; }

}  // namespace

double LayerPace::Share(int threads) const {
    const int others = std::max(threads - 1, 1);
    const bool timed = record_ > 0 && layer_ > 0 && rest_ > 0;
    const double record = timed ? record_ : 0.4;
    const double rest = timed ? rest_ : 1.0;
    const double layer = timed ? layer_ : 1.0 / others;
    // Some of the paint goes each way, however the times come out.
    return std::clamp((record + rest) / (record + layer + rest), 0.05, 0.95);
}

void LayerPace::Note(std::size_t polygons, std::size_t layered, double recordSeconds,
                     double layerSeconds, double restSeconds) {
    const std::size_t rest = polygons - std::min(layered, polygons);
    // A part too small to time says nothing.
    constexpr std::size_t kLeast = 1024;
    if (layered < kLeast || rest < kLeast || recordSeconds <= 0 || layerSeconds <= 0 ||
        restSeconds <= 0) {
        return;
    }
    record_ = Lean(record_, recordSeconds / static_cast<double>(polygons));
    layer_ = Lean(layer_, layerSeconds / static_cast<double>(layered));
    rest_ = Lean(rest_, restSeconds / static_cast<double>(rest));
}

}  // namespace raster
