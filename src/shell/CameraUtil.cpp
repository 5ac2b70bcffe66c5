#include "shell/CameraUtil.h"

#include "runtime/Runtime.h"

namespace plimsy {

std::shared_ptr<const Picture> CameraUtil::CaptureCameraImage(Runtime& runtime) { return runtime.CaptureFrame(); }

}  // namespace plimsy
