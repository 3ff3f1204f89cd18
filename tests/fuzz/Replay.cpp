// Replays every file of a folder through a fuzz target's entry point, built with the normal
// compiler: the targets are part of the tree and must keep building and keep holding for their
// seeds, even where no fuzzing runs. A target reports a broken check by aborting, so a seed that
// fails ends this program abnormally, after its name was printed.
//   replay FOLDER...
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const QDir folder(QFile::decodeName(argv[i]));
        const QFileInfoList seeds = folder.entryInfoList(QDir::Files, QDir::Name);
        if (seeds.isEmpty()) {
            std::fprintf(stderr, "no seeds in %s\n", argv[i]);
            return 1;
        }
        for (const QFileInfo& seed : seeds) {
            QFile file(seed.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(seed.filePath()), qPrintable(file.errorString()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::printf("%s (%lld bytes)\n", qPrintable(seed.filePath()),
                        static_cast<long long>(bytes.size()));
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size()));
            ++replayed;
        }
    }
    std::printf("%d seeds replayed\n", replayed);
    return 0;
}
