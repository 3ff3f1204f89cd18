/*
 * Collects typed pointers to the window's controls in one struct. The inherited constructor stores
 * the window in okno first; then each member's initializer searches the window's children, at any
 * depth, for an object whose name equals the member's own identifier. So the struct must be made
 * after the window has built its controls, and a name or type that does not match throws during
 * construction. The pointers own nothing and are valid only while the window keeps its controls.
 */
#pragma once

#include "Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>

// The main window's controls that tests and benchmarks drive, found by the names Main.ui gives
// them, so that they reach the window only as a user does.
struct MainWindowControls : widgets::Controls {
    using Controls::Controls;

    // The menu
    WIDGETS_CONTROL(QAction, BestSeller);
    // Members are initialized in the order declared, so when several names are missing, the
    // exception tells of the first one here.
    WIDGETS_CONTROL(QAction, Exportovat);
    WIDGETS_CONTROL(QAction, DatabazovyServer);
    WIDGETS_CONTROL(QAction, PreniestNaServer);
    WIDGETS_CONTROL(QAction, Koniec1);
    WIDGETS_CONTROL(QAction, Obnovitzozalohy);
    WIDGETS_CONTROL(QAction, Oprograme);
    WIDGETS_CONTROL(QAction, Prehladpredaja);
    WIDGETS_CONTROL(QAction, Udajeobchodu);
    WIDGETS_CONTROL(QAction, Vycistitdatabazu);
    WIDGETS_CONTROL(QAction, Zalohovatdatabazy);
    // A QMenu is a widget and not a QAction, so it has to be asked for under its own type; Koniec
    // and Koniec1 are two different objects.
    WIDGETS_CONTROL(QMenu, Koniec);

    // The pages
    WIDGETS_CONTROL(QTabWidget, PageControl);
    // Asked for as a plain QWidget, a page is found whatever widget class it has, so only its name
    // is checked here.
    WIDGETS_CONTROL(QWidget, TabSheetNovyNakup);
    WIDGETS_CONTROL(QWidget, TabSheetUdajeoTovare);
    WIDGETS_CONTROL(QWidget, TabSheetZoznamNakupov);
    WIDGETS_CONTROL(QWidget, TabSheetZoznamTovaru);

    // Goods list
    WIDGETS_CONTROL(QCheckBox, CheckBoxZoraditTovar);
    WIDGETS_CONTROL(QComboBox, ComboBoxDruhTovaru);
    // The member name is also the search text, so renaming the label in the .ui file means
    // renaming it here and wherever tests use it.
    WIDGETS_CONTROL(QLabel, Label5);
    WIDGETS_CONTROL(QLabel, LabelNakupovaneMnozstvoJednotka);
    WIDGETS_CONTROL(QLabel, LabelNosic);
    WIDGETS_CONTROL(QLabel, LabelTovarPocet);
    WIDGETS_CONTROL(QLabel, LabelZoznamTovaruCena);
    WIDGETS_CONTROL(QLabel, LabelZoznamTovaruNaSklade);
    WIDGETS_CONTROL(QLineEdit, EditNajdiTovar);
    WIDGETS_CONTROL(QLineEdit, EditNakupovaneMnozstvo);
    // This list is a QListView while the purchase lists are QTreeViews; both derive from
    // QAbstractItemView, so the helpers in itemViews accept either.
    WIDGETS_CONTROL(QListView, ListBoxZoznamTovaru);
    WIDGETS_CONTROL(QPushButton, ButtonNajdiTovar);
    WIDGETS_CONTROL(QPushButton, ButtonNovyTovar);
    WIDGETS_CONTROL(QPushButton, ButtonPridajDoNakupu);
    WIDGETS_CONTROL(QPushButton, ButtonUpravit);
    WIDGETS_CONTROL(QPushButton, ButtonZmazTovar);

    // Goods detail
    WIDGETS_CONTROL(QComboBox, ComboBoxDruhTovaru2);
    // Names are compared whole, so ComboBoxDruhTovaru2 on this page is never mistaken for
    // ComboBoxDruhTovaru of the goods list.
    WIDGETS_CONTROL(QComboBox, ComboBoxNosic);
    WIDGETS_CONTROL(QComboBox, ComboBoxZaner);
    WIDGETS_CONTROL(QComboBox, ComboBoxZarucnaDoba);
    WIDGETS_CONTROL(QDateEdit, DateTimePickerDatumVyroby);
    WIDGETS_CONTROL(QLabel, LabelAlbum);
    WIDGETS_CONTROL(QLabel, LabelDPH);
    WIDGETS_CONTROL(QLabel, LabelDatumVyroby);
    WIDGETS_CONTROL(QLabel, LabelDruhTovaru2);
    WIDGETS_CONTROL(QLabel, LabelHudobnyNosic);
    WIDGETS_CONTROL(QLabel, LabelInterpret);
    WIDGETS_CONTROL(QLabel, LabelJednotkovaCena);
    WIDGETS_CONTROL(QLabel, LabelMernaJednotka);
    WIDGETS_CONTROL(QLabel, LabelNakupnaCena);
    WIDGETS_CONTROL(QLabel, LabelNazovTovaru);
    WIDGETS_CONTROL(QLabel, LabelPredajnaCena);
    WIDGETS_CONTROL(QLabel, LabelStavNaSklade);
    WIDGETS_CONTROL(QLabel, LabelZaner);
    WIDGETS_CONTROL(QLabel, LabelZarucnaDoba);
    WIDGETS_CONTROL(QLineEdit, EditAlbum);
    WIDGETS_CONTROL(QLineEdit, EditDPH);
    WIDGETS_CONTROL(QLineEdit, EditInterpret);
    WIDGETS_CONTROL(QLineEdit, EditJednotkovaCena);
    WIDGETS_CONTROL(QLineEdit, EditMernaJednotka);
    WIDGETS_CONTROL(QLineEdit, EditNakupnaCena);
    WIDGETS_CONTROL(QLineEdit, EditNazovTovaru);
    WIDGETS_CONTROL(QLineEdit, EditPredajnaCena);
    WIDGETS_CONTROL(QLineEdit, EditStavNaSklade);
    WIDGETS_CONTROL(QPushButton, ButtonNasledujuciTovar);
    WIDGETS_CONTROL(QPushButton, ButtonNovyPridaj);
    WIDGETS_CONTROL(QPushButton, ButtonPredoslyTovar);
    WIDGETS_CONTROL(QPushButton, ButtonUpravZapis);
    WIDGETS_CONTROL(QPushButton, ButtonZmazZrus);

    // Purchase list
    WIDGETS_CONTROL(QLabel, LabelPocetNakupov);
    WIDGETS_CONTROL(QPushButton, ButtonNovyNakup);
    WIDGETS_CONTROL(QPushButton, ButtonTlacitDoklad);
    WIDGETS_CONTROL(QRadioButton, RadioButtonCeny);
    WIDGETS_CONTROL(QRadioButton, RadioButtonDatumu);
    // A tree view despite its name: asking for a QListView here would find nothing and throw.
    WIDGETS_CONTROL(QTreeView, ListViewPolozkyNakupu);
    WIDGETS_CONTROL(QTreeView, ListViewZoznamNakupov);

    // Basket
    WIDGETS_CONTROL(QLabel, LabelNovyNakupCenaCelkom);
    WIDGETS_CONTROL(QLabel, LabelPoloziekvNakupe);
    WIDGETS_CONTROL(QLineEdit, EditMnozstvoPolozky);
    WIDGETS_CONTROL(QPushButton, ButtonDalsiTovar);
    WIDGETS_CONTROL(QPushButton, ButtonNovyNakupOK);
    WIDGETS_CONTROL(QPushButton, ButtonOdoberPolozku);
    WIDGETS_CONTROL(QPushButton, ButtonZmenMnozstvo);
    WIDGETS_CONTROL(QPushButton, ButtonZrusNakup);
    WIDGETS_CONTROL(QTreeView, ListViewNovyNakup);
};
