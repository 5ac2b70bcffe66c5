// Screen fitting, done once when each object starts:
// CameraScale sets the camera's half height so that targetWidth fits across (at least 667,
// the design's half height); ScaleFitScreen sizes the background so it covers the whole view
// and overflows on one axis, and carries it on across the rest of the window in mirrored
// copies (again whenever the window changes shape); FillWindow sizes its picture to the whole
// window (fades that must hide everything); RepositionSprite puts its object on the view's top-right (or
// bottom-left) corner; ScaleToFitRectTransform scales its object by its rectangle's width over
// referenceSize; ScaleCanvas scales a canvas by the view's height rather than its width when
// the view is wide (aspect above 0.7).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Component.h"

namespace plimsy {

class Image;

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
    // The picture of the copies beside the view; empty: the background's own.
    std::string copySprite;
    // Given each copy beside the view, to dress it as the original (its colour scheme).
    std::function<void(Image&)> dressCopy;

    // The copies made for the window as it is now (none while the view is the whole window).
    size_t CopyCount() const { return copies_.size(); }

protected:
    void Start() override;
    void Update() override;

private:
    void Fit();
    std::vector<GameObject*> copies_;
    int fittedWidth_ = 0, fittedHeight_ = 0;
};

class FillWindow : public Component {
protected:
    void Start() override { Fit(); }
    void Update() override { Fit(); }

private:
    void Fit();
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
