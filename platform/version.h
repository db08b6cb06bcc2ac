// The version of the library in use. The macros of vellix_config.h give the
// version of the headers a program was compiled with; these functions give
// the version of the libvellix it runs with, which may be a later one.
#pragma once

#include "platform/export.h"
#include "vellix_config.h"

// VELLIX_VERSION_NUMBER of the running library (major * 10000 + minor * 100
// + patch).
VLX_API int VLXVersionNumber(void);

// VELLIX_VERSION_STRING of the running library ("major.minor.patch"); a
// static string.
VLX_API const char* VLXVersionString(void);
