#pragma once

// Result lives in platform, so that the files and the system calls report as storage does; this
// name stays for the includes that already use it.
#include "platform/Result.h"
