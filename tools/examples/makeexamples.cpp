// Writes the example pictures into each folder named on the command line.

#include "synthgel.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        QString error;
        if (!synth::writeExamples(QString::fromLocal8Bit(argv[i]), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
