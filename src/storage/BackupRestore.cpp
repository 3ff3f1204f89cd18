#include "BackupRestore.h"

#include "platform/LockedFile.h"
#include "platform/NewFile.h"
#include "platform/ReadFile.h"
#include "storage/BackupFolder.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"
#include "storage/FileLoad.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

namespace {

using platform::LockedFile;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The names a restore makes beside the databases: the work folder, and the journal that turns up
// beside it once the databases are to be replaced (".zurnal") or put back (".spat").
const QString& workPrefix()
{
    static const QString prefix = QStringLiteral(".obnova-");
    return prefix;
}
QString forwardJournal(const QString& work)
{
    return work + QStringLiteral(".zurnal");
}
QString undoJournal(const QString& work)
{
    return work + QStringLiteral(".spat");
}
// In the work folder: the backup's copy of a database under the database's own name, and the
// previous database on its way back.
QString copyIn(const QString& work, const QString& name)
{
    return QDir(work).filePath(name);
}
QString previousIn(const QString& work, const QString& name)
{
    return QDir(work).filePath(QStringLiteral("povodny-") + name);
}

const QString& nothingReplaced()
{
    static const QString text = QStringLiteral("\nDatabázy zostali tak, ako boli.");
    return text;
}

// Why a loaded backup cannot take the databases' place; empty when it can.
template <class Block> QString refusal(const Result<Loaded<Block>>& load, const QString& backup)
{
    if (!load)
        return QStringLiteral("Zálohu „%1“ sa nepodarilo načítať: %2").arg(shown(backup), load.error());
    if (load->newFile)
        return QStringLiteral("Záloha „%1“ je prázdna.").arg(shown(backup));
    if (load->damage)
        return QStringLiteral("Záloha „%1“ je poškodená od bajtu %2: %3.")
            .arg(shown(backup))
            .arg(load->damage->Pozicia)
            .arg(load->damage->Popis);
    return {};
}

// What the journal of a restore says: the names the current files are kept under, and the backup.
struct Journal {
    QString keptGoods;
    QString keptPurchases;
    QString backup;
};

const QByteArray& journalHeader()
{
    static const QByteArray header = QByteArrayLiteral("ODDELENIE-HUDBA OBNOVA 1");
    return header;
}

QByteArray composed(const Journal& journal)
{
    QByteArray bytes = journalHeader();
    for (const QString& field : {journal.keptGoods, journal.keptPurchases, journal.backup})
        bytes += '\n' + field.toUtf8().toPercentEncoding("/ ");
    return bytes + '\n';
}

std::optional<Journal> readJournal(const QString& path)
{
    platform::ReadFile file;
    // A journal is a few lines; anything larger is none of ours.
    if (!file.open(path) || file.size() > 64 * 1024)
        return std::nullopt;
    QByteArray bytes(qsizetype(file.size()), Qt::Uninitialized);
    if (const Result<std::int64_t> read = file.read(bytes.data(), bytes.size(), 0);
        !read || *read != bytes.size())
        return std::nullopt;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 5 || lines[0] != journalHeader() || !lines[4].isEmpty())
        return std::nullopt;
    const auto field = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(lines[i])); };
    Journal journal{field(1), field(2), field(3)};
    // The kept files lie beside the databases, under plain names.
    for (const QString& name : {journal.keptGoods, journal.keptPurchases})
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            return std::nullopt;
    return journal;
}

// Removes the work folder of a restore with everything a restore puts in it; anything else in it
// stays, and the folder with it.
void removeWork(const QString& work)
{
    if (LockedFile::entry(work) != LockedFile::Entry::Folder)
        return;
    const QDir dir(work);
    // The copies' new files, and those of an older program (Qt's "tovar.dtb.XXXXXX").
    static const QRegularExpression older(QStringLiteral("^(?:tovar|nakupy)\\.dtb\\.[A-Za-z0-9]{6}$"));
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        for (const char* database : {DatabazaTovaru::Nazov, DatabazaNakupov::Nazov}) {
            const QString own = QString::fromLatin1(database);
            // Best effort: what stays keeps the folder, which a later start removes.
            if (name == own || name == QFileInfo(previousIn(work, own)).fileName())
                (void)LockedFile::remove(dir.filePath(name));
            else if (platform::NewFile::isTemporaryOf(name, own) || older.match(name).hasMatch())
                (void)LockedFile::removeLeftover(dir.filePath(name));
        }
    }
    // Callers look whether the folder is gone.
    (void)LockedFile::removeFolder(work);
}

// The work folders and journals of restores in `folder`, by work folder.
QStringList restoresIn(const QString& folder)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\.obnova-[A-Za-z0-9]{6})(?:\\.zurnal|\\.spat|\\.zurnal\\.novy-[A-Za-z0-9]{6})?$"));
    QStringList works;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch() && !works.contains(dir.filePath(match.captured(1))))
            works.append(dir.filePath(match.captured(1)));
    }
    works.sort();
    return works;
}

// The file at `from`, opened and locked first, takes the name of `database`, which works on it
// from now on: at no moment can another program open the database's name.
Result<> moveInto(const QString& from, RecordFile& database)
{
    LockedFile file;
    if (!file.open(from))
        return Failure{
            QStringLiteral("Súbor „%1“ sa nepodarilo otvoriť: %2.").arg(shown(from), file.errorString())};
    // When only making the name durable failed, the rename stands.
    if (!file.rename(database.path()) && file.path() != database.path())
        return Failure{QStringLiteral("Súbor „%1“ sa nepodarilo premenovať na „%2“: %3.")
                           .arg(shown(from), database.fileName(), file.errorString())};
    database.takeOver(std::move(file));
    return {};
}

} // namespace

struct BackupRestore::Work {
    QString folder;
    // The backup's copies in the work folder, open and locked.
    std::unique_ptr<DatabazaTovaru> goods;
    std::unique_ptr<DatabazaNakupov> purchases;
};

BackupRestore::BackupRestore(DatabazaTovaru& goods, DatabazaNakupov& purchases)
    : goods_(goods), purchases_(purchases)
{
}

BackupRestore::~BackupRestore()
{
    dropWork();
}

void BackupRestore::leaveWork()
{
    if (!work_)
        return;
    if (work_->goods)
        work_->goods->close();
    if (work_->purchases)
        work_->purchases->close();
    work_.reset();
}

void BackupRestore::dropWork()
{
    if (!work_)
        return;
    if (work_->goods)
        work_->goods->close();
    if (work_->purchases)
        work_->purchases->close();
    removeWork(work_->folder);
    // Best effort: a work folder that comes back after a power cut is removed at the next start.
    (void)LockedFile::syncDirectory(work_->folder);
    work_.reset();
}

Result<> BackupRestore::prepare(const QString& goodsBackup, const QString& purchasesBackup,
                                const Progress& progress, const std::atomic<bool>* cancel)
{
    prepared_ = false;
    dropWork();
    backup_ = goodsBackup;
    const QString folder = QFileInfo(goods_.path()).absolutePath();
    // Beside the databases, so that the prepared copies take their names by a rename.
    const Result<QString> made = LockedFile::makeUniqueFolder(folder, workPrefix());
    if (!made)
        return Failure{QStringLiteral("V priečinku „%1“ sa nepodarilo vytvoriť pracovný priečinok: %2.")
                           .arg(shown(folder), made.error())};
    const QString workFolder = *made;
    work_ = std::make_unique<Work>();
    work_->folder = workFolder;
    const auto fail = [&](const QString& why) {
        dropWork();
        return Failure{why};
    };
    const auto cancelled = [&] { return cancel && cancel->load(); };

    const Result<std::unique_ptr<DatabaseSnapshot>> snapshot =
        DatabaseSnapshot::take(goodsBackup, purchasesBackup, std::nullopt);
    if (!snapshot)
        return fail(snapshot.error());
    // The copy reads and checks every record; the load below then counts for the second half.
    const std::uint64_t total = 2 * (*snapshot)->size();
    const auto copied = [&](std::uint64_t done, std::uint64_t) {
        if (progress)
            progress(done, total);
    };
    if (Result<> written = (*snapshot)->write(workFolder, QString::fromLatin1(DatabazaTovaru::Nazov),
                                              QString::fromLatin1(DatabazaNakupov::Nazov), copied, cancel);
        !written)
        return fail(written.error());

    work_->goods = std::make_unique<DatabazaTovaru>(workFolder);
    work_->purchases = std::make_unique<DatabazaNakupov>(workFolder);
    if (Result<> opened = work_->goods->open(); !opened)
        return fail(opened.error());
    if (Result<> opened = work_->purchases->open(); !opened)
        return fail(opened.error());

    // The program's own loaders, as at start.
    Result<Loaded<GoodsBlock>> loadedGoods = Failure{QString()};
    Result<Loaded<PurchaseBlock>> loadedPurchases = Failure{QString()};
    {
        FileLoad load(*work_->goods, *work_->purchases);
        const auto waiting = [&] {
            if (progress)
                progress(total / 2 + load.read(), total);
        };
        loadedGoods = load.takeGoods(waiting);
        loadedPurchases = load.takePurchases(waiting);
    }
    if (QString why = refusal(loadedGoods, goodsBackup); !why.isEmpty())
        return fail(why);
    if (QString why = refusal(loadedPurchases, purchasesBackup); !why.isEmpty())
        return fail(why);
    if (cancelled())
        return fail(QStringLiteral("Obnovenie zo zálohy bolo zrušené."));
    goodsLoad_ = std::move(*loadedGoods);
    purchasesLoad_ = std::move(*loadedPurchases);
    if (progress)
        progress(total, total);
    prepared_ = true;
    return {};
}

Result<> BackupRestore::replace(const QString& keepStamp)
{
    if (!prepared_ || !work_)
        return Failure{QStringLiteral("Záloha nie je pripravená na obnovenie.")};
    prepared_ = false;
    const QString goodsPath = goods_.path();
    const QString purchasesPath = purchases_.path();
    const QDir folder = QFileInfo(goodsPath).absoluteDir();
    keptGoods_ = folder.filePath(BackupFolder::goodsName(keepStamp));
    keptPurchases_ = folder.filePath(BackupFolder::purchasesName(keepStamp));
    const QString journal = forwardJournal(work_->folder);
    QString reason;

    // Nothing replaced yet: every name made so far goes, the journal before the work folder, so
    // that an end part way never leaves a journal without the copies it would complete with.
    bool keptGoodsMade = false;
    bool keptPurchasesMade = false;
    const auto undo = [&](const QString& why) {
        // Best effort: a kept name left over is a spare copy of the current file, nothing more.
        if (keptPurchasesMade)
            (void)LockedFile::remove(keptPurchases_);
        if (keptGoodsMade)
            (void)LockedFile::remove(keptGoods_);
        if (Result<> removed = LockedFile::remove(journal); !removed) {
            failedForGood_ = true;
            leaveWork();
            return Failure{why + QStringLiteral("\nZáznam o obnove „%1“ sa nepodarilo zmazať: %2. Program sa "
                                                "ukončí; pri ďalšom spustení obnovu zo zálohy dokončí.")
                                     .arg(shown(journal), removed.error())};
        }
        dropWork();
        // Best effort: a journal back after a power cut finds nothing replaced and is undone.
        (void)LockedFile::syncDirectory(goodsPath);
        return Failure{why + nothingReplaced()};
    };

    {
        platform::NewFile file(journal);
        const QByteArray bytes =
            composed({QFileInfo(keptGoods_).fileName(), QFileInfo(keptPurchases_).fileName(), backup_});
        Result<> written = file.open();
        if (written)
            written = file.write(bytes);
        if (written)
            written = file.commit();
        if (!written)
            return undo(QStringLiteral("Záznam o obnove sa nepodarilo zapísať: %1").arg(written.error()));
    }
    // The current files are locked and written only by this program, so a second name of each is
    // the whole file as it is now.
    if (Result<> linked = LockedFile::link(goodsPath, keptGoods_); !linked)
        return undo(QStringLiteral("Súčasnú databázu tovaru sa nepodarilo ponechať ako „%1“: %2.")
                        .arg(shown(keptGoods_), linked.error()));
    keptGoodsMade = true;
    if (Result<> linked = LockedFile::link(purchasesPath, keptPurchases_); !linked)
        return undo(QStringLiteral("Súčasnú databázu nákupov sa nepodarilo ponechať ako „%1“: %2.")
                        .arg(shown(keptPurchases_), linked.error()));
    keptPurchasesMade = true;

    LockedFile newGoods = work_->goods->release();
    LockedFile newPurchases = work_->purchases->release();
    if (!newGoods.rename(goodsPath) && newGoods.path() != goodsPath) {
        reason = newGoods.errorString();
        work_->goods->takeOver(std::move(newGoods));
        work_->purchases->takeOver(std::move(newPurchases));
        return undo(QStringLiteral("Databázu tovaru sa nepodarilo nahradiť zálohou: %1.").arg(reason));
    }
    if (!newPurchases.rename(purchasesPath) && newPurchases.path() != purchasesPath) {
        reason = newPurchases.errorString();
        newPurchases.close();
        // The goods file is the backup's already: from here on the journal puts the previous one
        // back, by a second name of it in the work folder.
        const QString previous = previousIn(work_->folder, goods_.fileName());
        const QString undoing = undoJournal(work_->folder);
        Result<> back = LockedFile::link(keptGoods_, previous);
        if (back)
            back = LockedFile::replace(journal, undoing);
        if (back)
            back = LockedFile::syncDirectory(goodsPath);
        if (!back) {
            failedForGood_ = true;
            leaveWork();
            // Whichever journal is there decides the next start.
            const bool undone = LockedFile::entry(undoing) != LockedFile::Entry::Missing;
            return Failure{QStringLiteral("Databázu nákupov sa nepodarilo nahradiť zálohou (%1) a obnovu "
                                          "sa nepodarilo vrátiť späť (%2). Program sa ukončí; pri ďalšom "
                                          "spustení %3.")
                               .arg(reason, back.error(),
                                    undone ? QStringLiteral("vráti databázy do stavu pred obnovou")
                                           : QStringLiteral("obnovu zo zálohy dokončí"))};
        }
        // Where the second name is the very file still open, it takes the database's name back
        // with its lock; a copy (a file system without second names) is opened and locked first,
        // and then it is the file written from now on, holding what the one before held.
        Result<> putBack;
        if (goods_.holds(keptGoods_)) {
            putBack = LockedFile::replace(previous, goodsPath);
            if (putBack)
                putBack = LockedFile::syncDirectory(goodsPath);
        } else if (putBack = moveInto(previous, goods_); putBack) {
            // Loaded already: the same records as the file held before.
            Loaded<GoodsBlock> same;
            putBack = goods_.finishLoad(same);
        }
        if (!putBack) {
            failedForGood_ = true;
            leaveWork();
            return Failure{QStringLiteral("Databázu nákupov sa nepodarilo nahradiť zálohou (%1) a databázu "
                                          "tovaru sa nepodarilo vrátiť (%2). Program sa ukončí; pri ďalšom "
                                          "spustení vráti databázy do stavu pred obnovou.")
                               .arg(reason, putBack.error())};
        }
        newGoods.close();
        dropWork();
        // Best effort: the databases are back; kept copies left over are spare, and an undoing
        // journal left over finds them back already.
        (void)LockedFile::remove(keptGoods_);
        (void)LockedFile::remove(keptPurchases_);
        (void)LockedFile::remove(undoing);
        (void)LockedFile::syncDirectory(goodsPath);
        return Failure{QStringLiteral("Databázu nákupov sa nepodarilo nahradiť zálohou: %1.").arg(reason) +
                       nothingReplaced()};
    }

    // Both names lead to the backup's copies, locked all along; the files held so far go by the
    // kept names only, and closing them ends their locks.
    goods_.takeOver(std::move(newGoods));
    purchases_.takeOver(std::move(newPurchases));
    // The backup's files are neither new nor damaged, so finishing their loads writes nothing and
    // cannot fail; should it all the same, nothing is to be written in this run.
    Result<> finished = goods_.finishLoad(goodsLoad_);
    if (finished)
        finished = purchases_.finishLoad(purchasesLoad_);
    // Done: the work folder first, the journal last, and only once the folder is gone: a work
    // folder without its journal says that nothing was replaced.
    work_->goods.reset();
    work_->purchases.reset();
    const QString workFolder = work_->folder;
    removeWork(workFolder);
    work_.reset();
    // Best effort: a journal left over completes what is complete already at the next start.
    (void)LockedFile::syncDirectory(goodsPath);
    if (LockedFile::entry(workFolder) == LockedFile::Entry::Missing) {
        (void)LockedFile::remove(journal);
        (void)LockedFile::syncDirectory(goodsPath);
    }
    if (!finished) {
        failedForGood_ = true;
        return Failure{
            QStringLiteral("Databázy sú obnovené zo zálohy, no program ich nemôže ďalej zapisovať (%1). "
                           "Program sa ukončí; pri ďalšom spustení načíta obnovené databázy.")
                .arg(finished.error())};
    }
    return {};
}

Result<QString> BackupRestore::recover(DatabazaTovaru& goods, DatabazaNakupov& purchases)
{
    const QString folder = QFileInfo(goods.path()).absolutePath();
    RecordFile* const databases[] = {&goods, &purchases};
    QStringList told;
    for (const QString& work : restoresIn(folder)) {
        const QString forward = forwardJournal(work);
        const QString undoing = undoJournal(work);
        const bool back = LockedFile::entry(undoing) != LockedFile::Entry::Missing;
        const QString journalPath = back ? undoing : forward;
        if (!back && LockedFile::entry(forward) == LockedFile::Entry::Missing) {
            // Ended before the journal: nothing was replaced.
            const bool hadWork = LockedFile::entry(work) == LockedFile::Entry::Folder;
            removeWork(work);
            for (const QString& name : QDir(folder).entryList(
                     {QFileInfo(forward).fileName() + QStringLiteral(".novy-*")}, QDir::Files | QDir::Hidden))
                // One a running program still writes stays.
                (void)LockedFile::removeLeftover(QDir(folder).filePath(name));
            if (hadWork)
                told.append(QStringLiteral("Obnovenie zo zálohy sa skončilo skôr, než sa databázy nahradili; "
                                           "databázy sú také, ako boli pred ním."));
            continue;
        }
        const std::optional<Journal> journal = readJournal(journalPath);
        if (!journal)
            return Failure{
                QStringLiteral("Záznam o obnove zo zálohy „%1“ sa nedá prečítať, preto nie je isté, "
                               "či databázy treba obnovu dokončiť, alebo vrátiť. Obnovte databázy "
                               "zo zálohy znova.")
                    .arg(shown(journalPath))};
        const QDir dir(folder);
        const QString keptGoods = dir.filePath(journal->keptGoods);
        const QString keptPurchases = dir.filePath(journal->keptPurchases);
        const QString kept[] = {keptGoods, keptPurchases};
        for (int i = 0; i < 2; ++i) {
            RecordFile& database = *databases[i];
            if (back) {
                const QString previous = previousIn(work, database.fileName());
                if (LockedFile::entry(previous) != LockedFile::Entry::File)
                    continue;
                if (Result<> moved = moveInto(previous, database); !moved)
                    return Failure{moved.error()};
                continue;
            }
            const QString copy = copyIn(work, database.fileName());
            if (LockedFile::entry(copy) != LockedFile::Entry::File)
                continue;
            // Not replaced yet: the database is the previous file, which must keep a name.
            const LockedFile::Entry keptEntry = LockedFile::entry(kept[i]);
            if (keptEntry == LockedFile::Entry::Missing) {
                if (Result<> linked = LockedFile::link(database.path(), kept[i]); !linked)
                    return Failure{QStringLiteral("Databázu „%1“ sa nepodarilo ponechať ako „%2“: %3.")
                                       .arg(database.fileName(), shown(kept[i]), linked.error())};
            } else if (keptEntry != LockedFile::Entry::File) {
                return Failure{
                    QStringLiteral("Na mieste „%1“, kde má zostať predchádzajúca databáza, je niečo "
                                   "iné ako súbor; obnovu zo zálohy nemožno dokončiť.")
                        .arg(shown(kept[i]))};
            }
            if (Result<> moved = moveInto(copy, database); !moved)
                return Failure{moved.error()};
        }
        removeWork(work);
        // Best effort: what stays is done again at the next start, to the same end.
        (void)LockedFile::syncDirectory(journalPath);
        if (back) {
            (void)LockedFile::remove(keptGoods);
            (void)LockedFile::remove(keptPurchases);
        }
        // A work folder without its journal would say that nothing was replaced.
        if (LockedFile::entry(work) == LockedFile::Entry::Missing) {
            (void)LockedFile::remove(journalPath);
            (void)LockedFile::syncDirectory(journalPath);
        }
        told.append(
            back ? QStringLiteral("Obnovenie zo zálohy „%1“ sa nedokončilo; databázy sú také, ako boli "
                                  "pred ním.")
                       .arg(shown(journal->backup))
                 : QStringLiteral("Obnovenie zo zálohy „%1“ sa prerušilo a teraz sa dokončilo: databázy "
                                  "sú zo zálohy. Predchádzajúce databázy sú uložené ako „%2“ a „%3“.")
                       .arg(shown(journal->backup), journal->keptGoods, journal->keptPurchases));
    }
    return told.join(QStringLiteral("\n\n"));
}
