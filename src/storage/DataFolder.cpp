/*
 * Settles which folder the run works in, then finishes there what an interrupted run left. The
 * lookup needs only a path and opens no database, while the second step takes both database
 * objects and goes by the path of the goods. Both hand their outcome back as a Result, whose
 * failure carries a Slovak text for the user.
 */
#include "DataFolder.h"

#include "platform/LockedFile.h"
#include "storage/BackupFolder.h"
#include "storage/BackupRestore.h"
#include "storage/DatabazaNakupov.h"
#include "storage/DatabazaTovaru.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Result<QString> DataFolder::find(const QString& folder)
{
    using platform::LockedFile;
    const QDir dir(folder);
    const QString names[] = {QString::fromLatin1(DatabazaTovaru::Nazov),
                             QString::fromLatin1(DatabazaNakupov::Nazov)};
    const bool links[] = {LockedFile::entry(dir.filePath(names[0])) == LockedFile::Entry::Link,
                          LockedFile::entry(dir.filePath(names[1])) == LockedFile::Entry::Link};
    // Without links the folder is only made absolute; whether the files exist is not checked here.
    if (!links[0] && !links[1])
        return QFileInfo(folder).absoluteFilePath();

    const QString rule =
        QStringLiteral(
            "Program pracuje s databázami „%1“ a „%2“ ako so súbormi v jednom priečinku; ak sú to symbolické "
            "odkazy, oba musia viesť do jedného priečinka k súborom s tými istými názvami. Inak by čistenie "
            "databázy alebo obnovenie zo zálohy odkaz oddelilo od súboru, na ktorý vedie.")
            .arg(names[0], names[1]);
    QString target;
    for (int i = 0; i < 2; ++i) {
        const QString path = dir.filePath(names[i]);
        // At least one name is a link by now, so if this one is not, the other, names[1 - i], must
        // be.
        if (!links[i])
            return Failure{
                QStringLiteral("„%1“ je symbolický odkaz, no „%2“ nie je. ").arg(names[1 - i], names[i]) +
                rule};
        const QString leadsTo = QFileInfo(path).symLinkTarget();
        // This follows a chain of links to its end and is empty when nothing is there, so the
        // message for that case shows the link's own target instead.
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty())
            return Failure{QStringLiteral("„%1“ je symbolický odkaz na „%2“, ktorý neexistuje. ")
                               .arg(names[i], shown(leadsTo)) +
                           rule};
        if (LockedFile::entry(real) != LockedFile::Entry::File || QFileInfo(real).fileName() != names[i])
            return Failure{QStringLiteral("„%1“ je symbolický odkaz na „%2“. ").arg(names[i], shown(real)) +
                           rule};
        const QString realFolder = QFileInfo(real).absolutePath();
        // `target` is still empty in the first pass, so the folders are compared only in the
        // second; both are canonical paths, so comparing the text is enough.
        if (!target.isEmpty() && realFolder != target)
            return Failure{QStringLiteral("„%1“ vedie do priečinka „%2“, no „%3“ do priečinka „%4“. ")
                               .arg(names[0], shown(target), names[1], shown(realFolder)) +
                           rule};
        target = realFolder;
    }
    return target;
}

Result<QString> DataFolder::putInOrder(DatabazaTovaru& goods, DatabazaNakupov& purchases)
{
    // The restore comes first: if it fails, the return leaves the cleanup and the daily copies
    // untouched. Its text is also the only one passed on, as the two later steps add nothing to
    // it.
    Result<QString> restore = BackupRestore::recover(goods, purchases);
    if (!restore)
        return restore;
    goods.DokonciPreruseneVycistenie();
    BackupFolder::removeLeftovers(BackupFolder::dailyFolderFor(goods.path()));
    return restore;
}
