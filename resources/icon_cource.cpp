// Icon "COURCE": 32 x 32 pixels, 16 colours, green glyphs on a transparent background.
#include "resources/resource_types.h"

namespace resources {

namespace {
#include "resources/cource.xpm"
}  // namespace

extern const Icon kCourceIcon = {"COURCE", cource_xpm};

}  // namespace resources
