// The picture of the current screen, handed to the next scene as "image".
#pragma once

#include <memory>

#include "platform/Picture.h"

namespace plimsy {

class Runtime;

class CameraUtil {
public:
    // Draws the scene once off screen at the window's size; nothing is presented.
    static std::shared_ptr<const Picture> CaptureCameraImage(Runtime& runtime);
};

}  // namespace plimsy
