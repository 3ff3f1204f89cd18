// A second copy of the program, reduced to what it does first: open both databases in the
// directory it is given. Exit code 0 when it could, 1 when it was refused (the reason on stdout).
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const QString adresar = QString::fromLocal8Bit(argv[1]);
    DatabazaTovaru tovary(adresar);
    DatabazaNakupov nakupy(adresar);
    for (RecordFile* subor : {static_cast<RecordFile*>(&tovary), static_cast<RecordFile*>(&nakupy)}) {
        if (const Result<> otvoreny = subor->open(); !otvoreny) {
            std::fputs(otvoreny.error().toUtf8().constData(), stdout);
            return 1;
        }
    }
    return 0;
}
