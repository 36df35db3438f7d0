// vx5effecticons <gfx folder> [digit-strip folder]
// Writes the tile icons of the effects (see Ueffecticons.h); the digit strips are read from
// the gfx folder unless another folder is given.
#include "Ueffecticons.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: vx5effecticons <gfx folder> [digit-strip folder]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString digits = argc == 3 ? QString::fromLocal8Bit(argv[2]) : folder;
    const TIconRun run = WriteEffectIcons(folder, digits);
    for (const QString &s : run.skipped)
        std::printf("skipped %s\n", qPrintable(s));
    for (const QString &f : run.failures)
        std::fprintf(stderr, "vx5effecticons: %s\n", qPrintable(f));
    std::printf("%lld icons written to %s\n", static_cast<long long>(run.written.size()), qPrintable(folder));
    return run.failures.isEmpty() ? 0 : 1;
}
