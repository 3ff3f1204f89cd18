/*
 * Lays the receipt's HTML out with QTextDocument on the paged device it is given. Tlac() chooses
 * by paper: A4 is left to QTextDocument::print(), which breaks the text into pages, while the roll
 * is measured first and then painted on a single page cut to that length. UlozPdf() sends a PDF
 * writer in memory down the same path and stores the bytes afterwards.
 */
#include "DokladNakupu.h"

#include "platform/AtomicFile.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <cmath>

namespace {

// The roll of a till printer: 80 mm wide, of which about 72 mm are printed.
constexpr qreal SirkaPaskuMm = 80;
// In the order left, top, right, bottom: 80 - 4 - 4 leaves the 72 mm of printed width.
const QMarginsF OkrajePaskuMm(4, 4, 4, 6);

constexpr qreal MmNaPalec = 25.4;

} // namespace

void DokladNakupu::Tlac(QPagedPaintDevice& zariadenie) const
{
    if (Papier_ == PapierDokladu::Pokladna80mm) {
        TlacNaPasku(zariadenie);
        return;
    }
    // Set before printing, since print() breaks the text by the page the device has at that
    // moment.
    zariadenie.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QTextDocument dokument;
    QFont pismo = dokument.defaultFont();
    pismo.setPointSize(11);
    dokument.setDefaultFont(pismo);
    dokument.setHtml(Html());
    dokument.print(&zariadenie);
}

void DokladNakupu::TlacNaPasku(QPagedPaintDevice& zariadenie) const
{
    const auto strana = [](qreal vyskaMm) {
        return QPageLayout(QPageSize(QSizeF(SirkaPaskuMm, vyskaMm), QPageSize::Millimeter,
                                     QStringLiteral("Pokladničný pás 80 mm"), QPageSize::ExactMatch),
                           QPageLayout::Portrait, OkrajePaskuMm, QPageLayout::Millimeter);
    };
    // The width is known first; the page is then cut as long as the receipt laid out on it.
    zariadenie.setPageLayout(strana(200));
    QTextDocument dokument;
    QFont pismo = dokument.defaultFont();
    pismo.setPointSize(8);
    dokument.setDefaultFont(pismo);
    // The page margins already keep the text off the edge; the document's own default margin would
    // narrow the strip further.
    dokument.setDocumentMargin(0);
    dokument.setHtml(Html());
    // Measures the fonts at the device's resolution; otherwise the height below would not be in
    // the device's pixels.
    dokument.documentLayout()->setPaintDevice(&zariadenie);
    dokument.setTextWidth(zariadenie.pageLayout().paintRectPixels(zariadenie.logicalDpiX()).width());

    // Pixels to millimetres: 2400 pixels at 1200 dpi are 2 inches, so 50.8 mm; with margins of 4
    // and 6 mm that is 60.8, rounded up to a page of 61 mm.
    const qreal vyskaTextuMm = dokument.size().height() * MmNaPalec / zariadenie.logicalDpiY();
    // Must come before the painter, which opens the first page: a later change would not reach
    // that page.
    zariadenie.setPageLayout(strana(std::ceil(vyskaTextuMm + OkrajePaskuMm.top() + OkrajePaskuMm.bottom())));
    QPainter kreslic(&zariadenie);
    dokument.drawContents(&kreslic);
}

Result<> DokladNakupu::UlozPdf(const QString& cesta) const
{
    // Drawn into memory first: the file then appears whole or not at all.
    QByteArray pdf;
    {
        // The inner block destroys the writer and then the buffer before `pdf` is passed on, so
        // the bytes are complete by then.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pisar(&buffer);
        pisar.setTitle(QStringLiteral("Doklad o nákupe"));
        pisar.setCreator(Obsah_.Oddelenie());
        Tlac(pisar);
    }
    return platform::AtomicFile::writeWhole(cesta, pdf);
}
