// A picture on a rectangle: a sprite by name (or a captured Picture), a tint, an optional
// colour per corner (gradient quads), and the normal or the two-colour checker material.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/Picture.h"
#include "runtime/Graphic.h"

namespace plimsy {

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::string sprite) : sprite_(std::move(sprite)) {}

    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    const std::shared_ptr<const Picture>& GetPicture() const { return picture_; }
    void SetPicture(std::shared_ptr<const Picture> picture) { picture_ = std::move(picture); }

    Material GetMaterial() const { return material_; }
    void SetNormalMaterial() { material_ = Material::Normal; }
    // Two colours in square cells of cellSize local units, counted from the bottom-left.
    void SetCheckerMaterial(Color color1, Color color2, float cellSize);
    void SetCheckerColors(Color color1, Color color2) {
        checker1_ = color1;
        checker2_ = color2;
    }
    Color CheckerColor1() const { return checker1_; }
    Color CheckerColor2() const { return checker2_; }
    float CheckerCellSize() const { return checkerCell_; }

    // Bottom-left, bottom-right, top-left, top-right; multiplied with the colour.
    void SetVertexColors(const std::array<Color, 4>& colors) { vertexColors_ = colors; }
    void ClearVertexColors() { vertexColors_.reset(); }
    const std::optional<std::array<Color, 4>>& VertexColors() const { return vertexColors_; }

    void Emit(const RenderContext& ctx) const override;

protected:
    QuadCommand MakeQuad(const RenderContext& ctx) const;

private:
    std::string sprite_;
    std::shared_ptr<const Picture> picture_;
    Material material_ = Material::Normal;
    Color checker1_ = colors::White, checker2_ = colors::White;
    float checkerCell_ = 8;
    std::optional<std::array<Color, 4>> vertexColors_;
};

// A nine-slice banner: the corners keep their size, the edges and middle stretch. Borders are
// in local units of the drawn rectangle.
class SlicedImage : public Image {
public:
    SlicedImage() = default;
    explicit SlicedImage(std::string sprite) : Image(std::move(sprite)) {}
    void SetBorders(float left, float right, float top, float bottom) { borders_ = {left, right, top, bottom}; }
    SliceBorders Borders() const { return borders_; }
    void Emit(const RenderContext& ctx) const override;

private:
    SliceBorders borders_{16, 16, 16, 16};
};

}  // namespace plimsy
