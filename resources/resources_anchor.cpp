// The resource library needs one translation unit of its own; the resources themselves are
// compiled in by Qt's resource compiler.
namespace olvu {
int resourcesAnchor() { return 0; }
} // namespace olvu
