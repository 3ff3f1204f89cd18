#include "DokladNakupu.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

void DokladNakupu::Tlac(QPagedPaintDevice& zariadenie) const
{
    QTextDocument dokument;
    QFont pismo = dokument.defaultFont();
    pismo.setPointSize(11);
    dokument.setDefaultFont(pismo);
    dokument.setHtml(Html());
    dokument.print(&zariadenie);
}

Result<> DokladNakupu::UlozPdf(const QString& cesta) const
{
    // Drawn into memory first: the file then appears whole or not at all.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pisar(&buffer);
        pisar.setTitle(QStringLiteral("Doklad o nákupe"));
        pisar.setCreator(Obsah_.Oddelenie());
        pisar.setPageSize(QPageSize(QPageSize::A4));
        pisar.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        Tlac(pisar);
    }
    return platform::AtomicFile::writeWhole(cesta, pdf);
}
