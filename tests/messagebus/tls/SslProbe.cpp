// SSL initialisation libraries for the loader's tests. Each lacks a routine or fails, as its macros say, and the whole
// one writes down what happens to it.

#include <cstdlib>
#include <fstream>

#include "platform/Export.h"

namespace {

struct Diary {
  Diary() { Note("loaded"); }
  ~Diary() { Note("unloaded"); }
  static void Note(const char* event) { std::ofstream(std::getenv("SSL_PROBE_DIARY"), std::ios::app) << event << ' '; }
} diary;

}  // namespace

#ifndef PROBE_WITHOUT_INIT
PLATFORM_EXPORT void* QVSSLINIT_Init() {
  Diary::Note("init");
#ifdef PROBE_FAILING
  return nullptr;
#else
  return &diary;
#endif
}
#endif

#ifndef PROBE_WITHOUT_CLEANUP
PLATFORM_EXPORT void QVSSLINIT_Uninit(void* handle) { Diary::Note(handle == &diary ? "cleanup" : "wrong-handle"); }
#endif
