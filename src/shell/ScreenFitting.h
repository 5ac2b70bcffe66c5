// Screen fitting, done once when each object starts:
// CameraScale sets the camera's half height so that targetWidth fits across (at least 667,
// the design's half height); ScaleFitScreen sizes the background so it covers the whole view
// and overflows on one axis; RepositionSprite puts its object on the view's top-right (or
// bottom-left) corner; ScaleToFitRectTransform scales its object by its rectangle's width over
// referenceSize; ScaleCanvas scales a canvas by the view's height rather than its width when
// the view is wide (aspect above 0.7).
#pragma once

#include "runtime/Component.h"

namespace plimsy {

class CameraScale : public Component {
public:
    float targetWidth = 750;

protected:
    void Awake() override;
};

class ScaleFitScreen : public Component {
public:
    static constexpr float kReferenceWidth = 1293;
    static constexpr float kReferenceHeight = 2048;

protected:
    void Start() override;
};

class RepositionSprite : public Component {
public:
    bool topRight = true;

protected:
    void Start() override;
};

class ScaleToFitRectTransform : public Component {
public:
    float referenceSize = 100;

protected:
    void Start() override;
};

class ScaleCanvas : public Component {
public:
    static constexpr float kWideAspect = 0.7f;
    // 0: the canvas follows the view's width, 1: its height.
    float MatchValue() const { return match_; }
    static bool IsTablet() { return false; }

protected:
    void Awake() override;

private:
    float match_ = 0;
};

}  // namespace plimsy
