/*
 * Prints a bad-argument message on stderr and returns exit status 2.
 */
#include "tools/ToolCommand.h"

#include <cstdio>

int UsageError(const std::string& message) {
    std::fprintf(stderr, "vesperine-tool: %s\n", message.c_str());
    return 2;
}
