#include "ShownCapitals.h"

#include "LevelGeneration/Text.h"
#include "runtime/Runtime.h"
#include "state/LanguageMethods.h"

namespace plimsy {

std::string ShownCapitals(Runtime& runtime, std::string_view text) {
    const bool capitalSharpS = runtime.Backend().Renderer().HasGlyph(U'\u1E9E');
    return TileCapitals(text, LanguageMethods::SelectedLanguage(),
                        capitalSharpS ? SharpSCapital::Capital : SharpSCapital::Small);
}

}  // namespace plimsy
