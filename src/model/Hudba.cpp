#include "Hudba.h"

QString Hudba::NazovOddelenia() const { return QStringLiteral("Nákupno-predajné oddelenie - Hudba"); }

QString Hudba::DruhTovaru() const { return QStringLiteral("Hudobný nosič"); }

const QStringList& Hudba::Nosice()
{
    static const QStringList list = {QString(), "LP", "MC", "CD", "MiniDisc", "DVD", "VHS"};
    return list;
}

const QStringList& Hudba::Zanre()
{
    static const QStringList list = {QString(),     "A Cappella", "Bluegrass", "Blues",  "Classic", "Country",
                                     "Dance",       "Disco",      "Folk",      "FolkRock",
                                     QStringLiteral("Folklór"),   "Funky",     "Gospel", "Heavy Metal",
                                     "House",       "Jazz",       "Pop",       "Punk",   "Rap",
                                     "Rock",        "Speech",     "Techno"};
    return list;
}
