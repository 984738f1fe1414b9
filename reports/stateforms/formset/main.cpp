#include <QGuiApplication>
#include <cstdio>

#include "reports/stateforms/formset/FormSetWriter.h"

// Writes the fictional form set into the folder given (the program's folder).
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    QString error;
    if (!TFormSetWriter::Write(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
