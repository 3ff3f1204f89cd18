/*
 * Builds one dialog for two tasks: choosing between the folder's files and a server, or naming the
 * server to move the databases to. The radio buttons are made only for the first task, and their
 * null pointers later tell the two apart. The constructor creates the widgets, fills in a known
 * choice and only then connects the signals that keep the enabled state current. The result is
 * read back through NaServeri and Volba.
 */
#include "ui/VolbaServera.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// libpq's sslmode values, with what each means to the owner.
const std::pair<const char*, const char*> Zabezpecenia[] = {
    {"prefer", "šifrovať, ak to server dovolí"},
    {"require", "vždy šifrovať"},
    {"verify-full", "šifrovať a overiť certifikát servera"},
    {"disable", "nešifrovať"},
};

// The buddy gives the field the focus when the label's Alt letter is pressed. QFormLayout sets one
// itself only for rows added with a plain text, not with a ready label.
QLabel* popis(const QString& text, QWidget* pole)
{
    auto* label = new QLabel(text);
    label->setBuddy(pole);
    return label;
}

} // namespace

TFormServer::TFormServer(Ucel ucel, const std::optional<ServerChoice>& teraz, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(ucel == Ucel::Volba ? QStringLiteral("Databázový server")
                                       : QStringLiteral("Preniesť databázy na server"));
    auto* rozlozenie = new QVBoxLayout(this);
    if (ucel == Ucel::Volba) {
        RadioSubory = new QRadioButton(QStringLiteral("Databázy v &súboroch priečinka programu"));
        RadioServer = new QRadioButton(QStringLiteral("Databázy na s&erveri PostgreSQL"));
        rozlozenie->addWidget(RadioSubory);
        rozlozenie->addWidget(RadioServer);
    } else {
        auto* vysvetlenie = new QLabel(QStringLiteral(
            "Tovar a nákupy z databáz tohto priečinka sa prenesú na server, ktorý ešte nemá žiadne "
            "údaje obchodu. Súbory zostanú v priečinku ako záloha."));
        vysvetlenie->setWordWrap(true);
        rozlozenie->addWidget(vysvetlenie);
    }

    // The fields are made without a parent; they become the dialog's children when their form
    // layout is added to the dialog's own.
    EditServer = new QLineEdit;
    EditServer->setPlaceholderText(QStringLiteral("napr. server.obchod.sk"));
    SpinPort = new QSpinBox;
    SpinPort->setRange(1, 65535);
    SpinPort->setValue(5432);
    SpinPort->setGroupSeparatorShown(false);
    EditDatabaza = new QLineEdit;
    EditPouzivatel = new QLineEdit;
    ComboZabezpecenie = new QComboBox;
    // The libpq word travels as item data behind the Slovak text, and both the lookup below and
    // Volba use that data. The first entry, "prefer", is selected until another is set.
    for (const auto& [kod, text] : Zabezpecenia)
        ComboZabezpecenie->addItem(QString::fromUtf8(text), QString::fromLatin1(kod));
    auto* polia = new QFormLayout;
    // Each Alt letter once in the dialog, the radio buttons' and the buttons' included.
    polia->addRow(popis(QStringLiteral("Ser&ver:"), EditServer), EditServer);
    polia->addRow(popis(QStringLiteral("&Port:"), SpinPort), SpinPort);
    polia->addRow(popis(QStringLiteral("&Databáza:"), EditDatabaza), EditDatabaza);
    polia->addRow(popis(QStringLiteral("P&oužívateľ:"), EditPouzivatel), EditPouzivatel);
    polia->addRow(popis(QStringLiteral("Ši&frovanie:"), ComboZabezpecenie), ComboZabezpecenie);
    rozlozenie->addLayout(polia);

    Tlacidla = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    Tlacidla->button(QDialogButtonBox::Ok)
        ->setText(ucel == Ucel::Volba ? QStringLiteral("&Uložiť") : QStringLiteral("P&reniesť"));
    Tlacidla->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Zrušiť"));
    rozlozenie->addWidget(Tlacidla);
    // A larger window keeps the buttons under the fields; the room goes below them.
    rozlozenie->addStretch();
    connect(Tlacidla, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Tlacidla, &QDialogButtonBox::rejected, this, &QDialog::reject);

    if (teraz) {
        EditServer->setText(teraz->host);
        SpinPort->setValue(teraz->port);
        EditDatabaza->setText(teraz->database);
        EditPouzivatel->setText(teraz->user);
        // A mode outside the list gives -1, and the box then keeps its first entry.
        const int zabezpecenie = ComboZabezpecenie->findData(teraz->sslmode);
        if (zabezpecenie >= 0)
            ComboZabezpecenie->setCurrentIndex(zabezpecenie);
    }
    if (RadioServer) {
        (teraz ? RadioServer : RadioSubory)->setChecked(true);
        // The two buttons exclude each other, so RadioServer toggles whichever one is clicked and
        // a single connection covers both.
        connect(RadioServer, &QRadioButton::toggled, this, &TFormServer::UkazStav);
    }
    // Connected after the fields are filled, so filling them triggers nothing; the call below sets
    // the first state once.
    connect(EditDatabaza, &QLineEdit::textChanged, this, &TFormServer::UkazStav);
    UkazStav();
}

bool TFormServer::NaServeri() const
{
    return !RadioServer || RadioServer->isChecked();
}

// Reads the server fields even when the files are chosen, so NaServeri decides whether the result
// counts.
ServerChoice TFormServer::Volba() const
{
    ServerChoice volba;
    volba.host = EditServer->text().trimmed();
    volba.port = SpinPort->value();
    volba.database = EditDatabaza->text().trimmed();
    volba.user = EditPouzivatel->text().trimmed();
    volba.sslmode = ComboZabezpecenie->currentData().toString();
    return volba;
}

void TFormServer::UkazStav()
{
    // Disabled fields keep their texts, so going to the files and back loses nothing. The database
    // name is trimmed as in Volba: a name of spaces alone keeps OK disabled for a server, while
    // with the files chosen OK stays enabled.
    const bool server = NaServeri();
    for (QWidget* pole : std::initializer_list<QWidget*>{EditServer, SpinPort, EditDatabaza, EditPouzivatel,
                                                         ComboZabezpecenie})
        pole->setEnabled(server);
    // A server is known by its database; the rest may come from libpq's defaults.
    Tlacidla->button(QDialogButtonBox::Ok)->setEnabled(!server || !EditDatabaza->text().trimmed().isEmpty());
}
