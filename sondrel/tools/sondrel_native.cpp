// sondrel-native: converts a RINEX (or native) observation file into the
// native observation format.
//   sondrel-native INPUT OUTPUT
#include "sondrel/native_format.h"

#include <cstdio>
#include <cstring>
#include <string>

// Exit codes: 0 for help or success, 2 for a wrong argument count, 1 when the conversion fails,
// with its error text on standard error.
int main(int argc, char** argv)
{
    // Help is recognized only as the single argument; "-h" together with other arguments is a
    // usage error.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("usage: sondrel-native INPUT OUTPUT\n\n"
                    "Writes the observation file INPUT (RINEX 2, 3 or 4, or native) as a native\n"
                    "observation file OUTPUT. Satellites and observation types the native format\n"
                    "cannot hold are left out and named on standard error.\n");
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: sondrel-native INPUT OUTPUT\n");
        return 2;
    }
    sondrel::ScanOptions options;
    // Messages from the conversion, such as left-out satellites, are written to standard error one
    // per line with the tool name as prefix.
    options.messages = [](const std::string& text) { std::fprintf(stderr, "sondrel-native: %s\n", text.c_str()); };
    std::string error;
    if (!sondrel::convertToNative(argv[1], argv[2], options, &error)) {
        std::fprintf(stderr, "sondrel-native: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
