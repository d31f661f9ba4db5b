#pragma once

namespace olvu {

// What the desktop lets glass do. Translucency needs a compositing manager; without one, or
// while the desktop asks for reduced transparency, glass draws its opaque tinted form.
struct GlassRenderContext {
  bool composited = true;
  bool reduceTransparency = false;

  bool allowsTranslucency() const { return composited && !reduceTransparency; }
  bool operator==(const GlassRenderContext&) const = default;
};

} // namespace olvu
