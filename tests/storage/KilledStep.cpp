// A copy of the program reduced to one operation on the databases in a folder, killed (SIGKILL:
// nothing of it runs on) just before its n-th file step, as a power cut or `kill -9` ends it:
//   storage_zabity_krok N FOLDER obnova BACKUP_GOODS STAMP   a restore from the backup
//   storage_zabity_krok N FOLDER vycistenie                 a cleanup of the goods file
// The databases are opened and loaded first, as at a start. Exit code 0 when the operation ran
// to its end before step N, 1 when it failed (the reason on stdout), 2 for wrong arguments.
#include "FailingFileSystem.h"
#include "storage/BackupFolder.h"
#include "storage/BackupRestore.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

int Koniec(const Result<>& vysledok)
{
    if (vysledok)
        return 0;
    std::fputs(vysledok.error().toUtf8().constData(), stdout);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const int krok = std::atoi(argv[1]);
    const QString adresar = QString::fromLocal8Bit(argv[2]);
    const QString cinnost = QString::fromLocal8Bit(argv[3]);
    DatabazaTovaru tovary(adresar);
    DatabazaNakupov nakupy(adresar);
    if (const Result<> otvorene = tovary.open(); !otvorene)
        return Koniec(otvorene);
    if (const Result<> otvorene = nakupy.open(); !otvorene)
        return Koniec(otvorene);
    Result<Loaded<GoodsBlock>> nacitane = tovary.Nacitaj();
    if (!nacitane || !nakupy.Nacitaj())
        return 1;

    int kroky = 0;
    FailingFileSystem zabitie([&](FailingFileSystem::Step, const QString&) {
        if (++kroky == krok)
            ::kill(::getpid(), SIGKILL);
        return 0;
    });
    if (cinnost == QLatin1String("obnova") && argc == 6) {
        const QString zaloha = QString::fromLocal8Bit(argv[4]);
        BackupRestore obnova(tovary, nakupy);
        if (const Result<> pripravena = obnova.prepare(zaloha, BackupFolder::purchasesFor(zaloha));
            !pripravena)
            return Koniec(pripravena);
        return Koniec(obnova.replace(QString::fromLocal8Bit(argv[5])));
    }
    if (cinnost == QLatin1String("vycistenie") && argc == 4) {
        Hudba pracovny;
        return Koniec(tovary.Vycisti(nacitane->records.Zoznam, pracovny));
    }
    return 2;
}
