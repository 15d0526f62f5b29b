// The sound device as the rest of the platform sees it: the sound libraries' own messages (ALSA
// prints its errors straight onto standard error) become the platform's debug diagnostics, and
// a device that does not open is said once, plainly, as a warning.
#pragma once

namespace media {

// Routes the ALSA library's error messages through fnd::diag (debug, category "audio"). Any
// thread, any number of times; call it before a device is opened.
void RouteSoundLibraryMessages();

// Says once per process that no sound device opened, so sounds are silent. Any thread.
void ReportNoSoundDevice();

}  // namespace media
