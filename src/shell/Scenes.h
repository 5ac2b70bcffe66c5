// The three scenes and their names, as the game modes define them (a scene's name is the text
// of its Scenes value).
#pragma once

#include "modes/Scenes.h"
