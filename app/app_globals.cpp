// Every global of the viewer, in one translation unit so that they are constructed in this
// order before WinMain and destroyed in the reverse order at exit: the catalogue first, then
// the context (which measures the screen), the flags and the scene.
#include "app/app_state.h"
#include "scene/scene_model.h"

MessageCatalogue messageCatalogue;
AppContext appContext;
ViewerFlags viewerFlags;
Scene scene;
