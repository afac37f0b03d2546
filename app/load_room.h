// The room the model of a load may fill, asked of the system when the load begins: what the
// process can still have, less what the rest of the load and the first paint need.
#pragma once

#include "scene/model_room.h"

ModelRoom RoomForTheLoad();
