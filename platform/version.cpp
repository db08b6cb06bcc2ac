/*
 * Returns the macros as compiled into the library, not the caller.
 */
#include "platform/version.h"

int VLXVersionNumber(void) { return VELLIX_VERSION_NUMBER; }

const char* VLXVersionString(void) { return VELLIX_VERSION_STRING; }
