#pragma once
// The system's sound library below OpenAL. Probing for devices on a machine that has none makes
// ALSA print a screen of its own errors before the engine's one line says that there is no sound.

namespace platform {

// While quiet, ALSA's own error printing is off; otherwise it prints as it always does.
void QuietSoundProbing(bool quiet);

}  // namespace platform
