/*
 * Checks that writing a file whole either replaces the previous content or leaves it untouched.
 * One test lets the write succeed; the other runs once for each step, makes that step fail, and
 * looks at the result, the message, the old content and the folder's listing.
 */
#include "platform/AtomicFile.h"
#include "FailingFileSystem.h"
#include "WorkDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::AtomicFile;
using Step = FailingFileSystem::Step;

QStringList subory(const WorkDir& dir)
{
    // Hidden and system files are listed too, so that a leftover temporary file with a leading dot
    // is not missed.
    return QDir(dir.path(".")).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(AtomicFile, ReplacesTheFileWhole)
{
    WorkDir dir;
    dir.write("graf.png", "predtym");
    const Result<> zapisany = AtomicFile::writeWhole(dir.path("graf.png"), "nový obsah");
    ASSERT_TRUE(zapisany) << zapisany.error().toStdString();
    EXPECT_EQ(dir.read("graf.png"), QByteArray("nový obsah"));
    EXPECT_EQ(subory(dir), QStringList{"graf.png"});
}

// Every step of a file written whole goes through the file-system seam, so that each can fail; a
// failure at any of them leaves what had the name as it was, nothing beside it, and says why.
class AtomicFileStep : public ::testing::TestWithParam<Step> {};

TEST_P(AtomicFileStep, ThatFailsLeavesThePreviousFileAndNothingElse)
{
    WorkDir dir;
    dir.write("graf.png", "predtym");
    const Step zlyha = GetParam();
    int pokusy = 0;
    // The hook returns 0 to let a step go on, or an errno value to make it fail. It works only
    // while this object lives.
    FailingFileSystem disk([&](Step step, const QString&) {
        if (step != zlyha)
            return 0;
        ++pokusy;
        return EIO;
    });
    const Result<> zapisany = AtomicFile::writeWhole(dir.path("graf.png"), "nový obsah");
    EXPECT_FALSE(zapisany);
    const QString& chyba = zapisany.error();
    // Proves that the chosen step was really reached, and that the write did not fail for another
    // reason.
    EXPECT_GT(pokusy, 0);
    EXPECT_TRUE(chyba.startsWith(QStringLiteral("Súbor „%1“ sa nepodarilo zapísať:")
                                     .arg(QDir::toNativeSeparators(dir.path("graf.png")))))
        << chyba.toStdString();
    EXPECT_TRUE(chyba.endsWith(": chyba vstupu alebo výstupu zariadenia.")) << chyba.toStdString();
    EXPECT_EQ(dir.read("graf.png"), QByteArray("predtym"));
    EXPECT_EQ(subory(dir), QStringList{"graf.png"});
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicFileStep,
                         ::testing::Values(Step::Open, Step::Write, Step::Flush, Step::Rename),
                         [](const auto& info) {
                             switch (info.param) {
                             case Step::Open:
                                 return "Open";
                             case Step::Write:
                                 return "Write";
                             case Step::Flush:
                                 return "Flush";
                             // Stands for Rename alone. A further step in the list needs its own
                             // case, since two tests may not share a name.
                             default:
                                 return "Rename";
                             }
                         });

} // namespace
