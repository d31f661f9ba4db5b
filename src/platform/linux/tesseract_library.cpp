#include "platform/linux/tesseract_library.h"

#include "foundation/library_on_demand.h"

namespace olvu {

namespace {

constexpr const char* kLibraryName = "libtesseract.so.5";

// Debian's Tesseract splits parts of each recognition over OpenMP threads that spin while
// they wait. Recognitions already run on several of our own workers at once, and on a busy
// machine the spinning threads slowed one recognition from a fifth of a second to a minute,
// so OpenMP parallel regions are switched off (a process-wide setting of libgomp, which
// Tesseract loads; looked up so that a build without OpenMP needs nothing).
void disableOpenMpParallelism(const LibraryOnDemand& library) {
  void (*setMaxActiveLevels)(int) = nullptr;
  if (library.bind("omp_set_max_active_levels", setMaxActiveLevels)) setMaxActiveLevels(0);
}

} // namespace

const TesseractLibrary* TesseractLibrary::get() {
  return LibraryOnDemand::table<TesseractLibrary>(
      kLibraryName, "Text recognition",
      [](const LibraryOnDemand& library, TesseractLibrary& table) {
        // Leptonica's functions come from Tesseract's own dependencies.
        bool complete = true;
#define OLVU_BIND(member, name) complete = library.bind(#name, table.member) && complete;
        OLVU_TESSERACT_FUNCTIONS(OLVU_BIND)
#undef OLVU_BIND
        if (complete) disableOpenMpParallelism(library);
        return complete;
      });
}

bool TesseractLibrary::isOpen() {
  return LibraryOnDemand::isOpen(kLibraryName);
}

} // namespace olvu
