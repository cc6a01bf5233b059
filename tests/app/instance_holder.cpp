// Becomes the running Quippa instance on the socket given as its argument, says
// "ready", then holds the place without ever answering, as an instance stuck
// in long work would. It ends when its standard input closes.
#include <QCoreApplication>
#include <cstdio>

#include "app/single_instance.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) return 2;
    quippa::SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    if (instance.forward({QStringLiteral("show")}) || !instance.listen()) return 1;
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
