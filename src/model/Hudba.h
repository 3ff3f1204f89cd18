#pragma once

#include "Tovar.h"

#include <QStringList>

#include <cstdint>

// A music album on a carrier; the only concrete kind of goods. A value type: assignment copies
// every field, the chain link and the record position included.
class Hudba final : public Tovar {
public:
    Hudba() = default;
    Hudba(const Hudba&) = default;
    Hudba& operator=(const Hudba&) = default;
    ~Hudba() = default;

    QString NazovOddelenia() const override;
    QString DruhTovaru() const override;

    const QString& DajInterpreta() const { return Interpret; }
    void NastavInterpreta(const QString& v) { Interpret = v; }
    const QString& DajAlbum() const { return Album; }
    void NastavAlbum(const QString& v) { Album = v; }
    std::int8_t DajNosic() const { return Nosic; }
    void NastavNosic(std::int8_t v) { Nosic = v; }
    std::int8_t DajZaner() const { return Zaner; }
    void NastavZaner(std::int8_t v) { Zaner = v; }
    float DajDPH() const { return DPH; }
    void NastavDPH(float v) { DPH = v; }

    // The carriers and genres by their stored number; entry 0 is the empty "none given".
    static const QStringList& Nosice();
    static const QStringList& Zanre();

    // Next item on the department's goods chain; maintained by the department.
    Hudba* Dalsi = nullptr;
    // Byte offset of the item's record in the goods file.
    std::uint32_t PoziciaZaznamu = 0;

private:
    QString Interpret;
    QString Album;
    std::int8_t Nosic = 0;
    std::int8_t Zaner = 0;
    float DPH = 0;
};
