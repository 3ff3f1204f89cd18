#include "TextyTovaru.h"

#include "platform/Windows1250.h"

namespace {
constexpr int Oddelovac = 3; // " - "
}

TextyTovaru::TextyTovaru(const TextyTovaru& other)
{
    *this = other;
}

TextyTovaru& TextyTovaru::operator=(const TextyTovaru& other)
{
    if (this == &other)
        return *this;
    if (!other.blok_ && !other.vlastne_) {
        blok_ = nullptr;
        vlastne_.reset();
        return *this;
    }
    auto vlastne = std::make_unique<Vlastne>();
    vlastne->nazov = other.Daj(Nazov);
    vlastne->jednotka = other.Daj(MernaJednotka);
    vlastne->cast1 = other.Daj(Cast1);
    vlastne->cast2 = other.Daj(Cast2);
    vlastne_ = std::move(vlastne);
    blok_ = nullptr;
    return *this;
}

TextyTovaru::~TextyTovaru() = default;

QString TextyTovaru::Daj(Pole pole) const
{
    if (vlastne_) {
        switch (pole) {
        case Nazov:
            return vlastne_->nazov;
        case MernaJednotka:
            return vlastne_->jednotka;
        case Cast1:
            return vlastne_->cast1;
        case Cast2:
            return vlastne_->cast2;
        }
        return {};
    }
    if (!blok_)
        return {};
    const qsizetype dlzkaNazvu = cast1_ + Oddelovac + cast2_;
    switch (pole) {
    case Nazov:
        return platform::windows1250::decode(QByteArrayView(blok_, dlzkaNazvu));
    case MernaJednotka:
        return platform::windows1250::decode(QByteArrayView(blok_ + dlzkaNazvu, jednotka_));
    case Cast1:
        return platform::windows1250::decode(QByteArrayView(blok_, cast1_));
    case Cast2:
        return platform::windows1250::decode(QByteArrayView(blok_ + cast1_ + Oddelovac, cast2_));
    }
    return {};
}

bool TextyTovaru::JePrazdny(Pole pole) const
{
    if (vlastne_)
        return Daj(pole).isEmpty();
    if (!blok_)
        return true;
    switch (pole) {
    case Nazov:
        return false;
    case MernaJednotka:
        return jednotka_ == 0;
    case Cast1:
        return cast1_ == 0;
    case Cast2:
        return cast2_ == 0;
    }
    return true;
}

void TextyTovaru::Osamostatni()
{
    if (vlastne_)
        return;
    auto vlastne = std::make_unique<Vlastne>();
    if (blok_) {
        vlastne->nazov = Daj(Nazov);
        vlastne->jednotka = Daj(MernaJednotka);
        vlastne->cast1 = Daj(Cast1);
        vlastne->cast2 = Daj(Cast2);
    }
    vlastne_ = std::move(vlastne);
    blok_ = nullptr;
}

void TextyTovaru::Nastav(Pole pole, const QString& text)
{
    Osamostatni();
    switch (pole) {
    case Nazov:
        vlastne_->nazov = text;
        return;
    case MernaJednotka:
        vlastne_->jednotka = text;
        return;
    case Cast1:
        vlastne_->cast1 = text;
        return;
    case Cast2:
        vlastne_->cast2 = text;
        return;
    }
}

void TextyTovaru::PouziBlok(const char* blok, std::uint8_t cast1, std::uint8_t cast2, std::uint8_t jednotka)
{
    vlastne_.reset();
    blok_ = blok;
    cast1_ = cast1;
    cast2_ = cast2;
    jednotka_ = jednotka;
}
