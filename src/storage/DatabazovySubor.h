#pragma once

#include "ByteStream.h"
#include "DatabaseFile.h"
#include "Nacitanie.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

// How far a long operation has got: `hotovo` of `celkom` units, from 0 up to `celkom`. Storage
// shows nothing itself; the window turns this into a progress dialog.
using Priebeh = std::function<void(std::uint64_t hotovo, std::uint64_t celkom)>;

// What the goods file and the purchases file share: a file of one header and records appended
// behind it, open and locked for the whole run, loaded whole at start, and written only by
// appends (and marks) that are on the disk before they report success.
//
// Nothing is written until the file has been loaded, nor while damage found at loading is not
// repaired. A write that fails is undone; when even that fails, the file refuses every further
// write in this run. Failures are reported as texts for the user through PoslednaChyba().
class DatabazovySubor {
public:
    DatabazovySubor(const DatabazovySubor&) = delete;
    DatabazovySubor& operator=(const DatabazovySubor&) = delete;

    // The file's name ("tovar.dtb") and its path in the directory it lives in.
    const QString& NazovSuboru() const { return nazov_; }
    QString Cesta() const;

    // Opens the file, creating it when missing, and locks it; false when that fails, for example
    // because another copy of the program works with it.
    bool Otvor();
    void Zatvor();
    bool JeOtvoreny() const { return subor_.isOpen(); }

    // Size of the file in bytes (for progress), -1 when it cannot be told.
    std::int64_t Velkost() { return subor_.size(); }

    // Finishes a load on the thread that writes the file: a new, empty file gets its header and
    // damage is remembered for the repair. Writes are allowed afterwards (unless damaged).
    template <class Blok> void DokonciNacitanie(Nacitanie<Blok>& nacitanie)
    {
        Dokonci(nacitanie.Stav, nacitanie.Poskodenie, nacitanie.Chyba);
    }

    // After a load that found damage: the question to put to the user, naming the file, the byte
    // from which it is damaged and the side file that a repair would create.
    QString OtazkaOpravy() const;
    // Moves the damaged part, from its first byte to the end, into the side file (which is never
    // overwritten), piece by piece, then shortens the file to its last whole record; a file whose
    // header was cut short is left with its whole header. Writes are allowed afterwards.
    // On failure the message tells what was done: until the file is cut, the file is unchanged
    // and no side file is left; once it is cut, nothing more is written in this run.
    bool Oprav(const Priebeh& priebeh = {});

    const QString& PoslednaChyba() const { return chyba_; }

protected:
    DatabazovySubor(const QString& adresar, const QString& nazov, QByteArrayView hlavicka);
    ~DatabazovySubor() = default;

    // Reads the whole file through `rozober`, a record at a time; writes nothing, so it may run on
    // a worker thread while another file loads. `precitane` follows the bytes read so far.
    template <class Blok>
    Nacitanie<Blok> RozoberCez(Nacitanie<Blok> (*rozober)(ByteStream&), std::atomic<std::int64_t>* precitane)
    {
        Nacitanie<Blok> vysledok;
        const std::int64_t velkost = subor_.size();
        if (velkost < 0) {
            vysledok.Stav = StavNacitania::ChybaCitania;
            vysledok.Chyba = subor_.errorString();
        } else {
            ByteStream prud(subor_, velkost, precitane);
            vysledok = rozober(prud);
        }
        PoRozobrati(vysledok.Stav, vysledok.Chyba);
        return vysledok;
    }

    // Whether a write may go ahead; if not, chyba_ says why.
    bool MozeZapisovat();
    // Appends whole records at the end of the file and puts them on the disk. Their offset, or
    // nothing when it failed, and then the file is as it was (or refuses further writes).
    std::optional<std::uint32_t> Pripoj(QByteArrayView zaznamy);
    // Cuts the file back to `koniec` after a later step of an operation failed; keeps chyba_.
    void ZrusPripojenie(std::int64_t koniec);
    // Up to `n` bytes at `pozicia`, fewer at the end of the file; nothing on a read failure.
    std::optional<QByteArray> CitajBajty(std::int64_t pozicia, std::int64_t n);
    // Sets chyba_ to "Nepodarilo sa <cinnost>: <dovod>." and returns false.
    bool Zlyhalo(const QString& cinnost, const QString& dovod);
    // From now on nothing is written in this run.
    void Zablokuj();

    QString adresar_;
    QString nazov_;
    QByteArray hlavicka_;
    platform::DatabaseFile subor_;
    QString chyba_;

private:
    void PoRozobrati(StavNacitania stav, QString& chyba);
    void Dokonci(StavNacitania& stav, std::optional<MiestoPoskodenia>& poskodenie, QString& chyba);

    bool nacitany_ = false;
    bool zablokovany_ = false;
    std::optional<MiestoPoskodenia> poskodenie_;
};
