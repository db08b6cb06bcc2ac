// Where the programs find their message catalogues, and their version; both
// set by the build.
#pragma once

#ifndef VELLIX_LOCALEDIR
#define VELLIX_LOCALEDIR "/usr/local/share/locale"
#endif
#ifndef VELLIX_VERSION
#define VELLIX_VERSION "0"
#endif
