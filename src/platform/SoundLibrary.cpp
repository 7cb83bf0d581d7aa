#include "platform/SoundLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA is the library OpenAL Soft opens for itself, so the handler set here is the one it meets.
// The library stays loaded, so that the handler does too. Without ALSA there is nothing to quiet.
SetAlsaErrorHandler HandlerSetter() {
  static void* const library = dlopen("libasound.so.2", RTLD_NOW);
  static const SetAlsaErrorHandler setter =
      library ? reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler")) : nullptr;
  return setter;
}

}  // namespace

void QuietSoundProbing(bool quiet) {
  if (const SetAlsaErrorHandler set = HandlerSetter()) set(quiet ? &IgnoreAlsaError : nullptr);
}

}  // namespace platform
