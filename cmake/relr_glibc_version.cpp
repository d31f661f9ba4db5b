// Packed relative relocations (DT_RELR) are applied by glibc 2.36 and later only in a program
// that says it needs them: a version need on GLIBC_ABI_DT_RELR, which glibc checks at load
// and an older one refuses with a clear message. Newer linkers add it themselves with
// `-z pack-relative-relocs`; lld 14 packs them (`--pack-dyn-relocs=relr`) without it, so this
// reference to the version's placeholder symbol brings it in. Linked into the release program
// only (cmake/OlvuCodeLayout.cmake).
__asm__(".symver olvu_relr_version, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR");
extern "C" char olvu_relr_version;
// Nothing reads it: it is there for its version need.
[[gnu::used, gnu::retain]] static char* const relrVersionNeed = &olvu_relr_version;
