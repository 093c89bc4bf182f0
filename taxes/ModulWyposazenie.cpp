/*
 * Sets up the equipment register on top of TeModulEwidencji, which does the listing, editing,
 * deleting and printing. The constructor supplies the texts, the WyposazenieList accessor and
 * NewEquipmentItem, then adds the commands and titles.
 */
#include "taxes/ModulWyposazenie.h"

#include "app/ListModuleParts.h"
#include "documents/DocumentListParts.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "taxes/NoweWyposazenie.h"
#include "taxes/SrodkiTrwale.h"
#include "ui/VqxGrid.h"

#include <QRadioButton>
#include <QStringBuilder>

TeModulWyposazenie::TeModulWyposazenie(QWidget *parent)
    : TeModulEwidencji({QStringLiteral("TeModulWyposazenie"), QStringLiteral(u"Wyposażenie"),
                        QStringLiteral("sgWyposazenie"), QStringLiteral("rbUzytkowane"),
                        QStringLiteral(u"Wybierz jakiś element wyposażenia!"),
                        QStringLiteral(u"Czy na pewno usunąć? Powinieneś raczej sprzedać wyposażenie."),
                        QStringLiteral(u"Wykaz wyposażenia")},
                       WyposazenieList, NewEquipmentItem, parent)
{
    // Both names point to widgets the base class has already made, so they can be set only after
    // its constructor has run.
    sgWyposazenie = sg;
    rbUzytkowane = rbWszystkie;
    // All four commands go to row 1, so the second row of the base class stays hidden.
    AddCommand(1, "bNoweWyposazenie", QStringLiteral(u"Nowe wyposażenie"), b_Dodaj, [this] { bNoweWyposazenieClick(); });
    SetNewDocumentCommand([this] { bNoweWyposazenieClick(); });
    AddCommand(1, "bEdycjaWyposazenia", QStringLiteral("Edytuj"), b_Write, [this] { bEdycjaWyposazeniaClick(); });
    AddCommand(1, "bDrukujWykaz", QStringLiteral(u"Wykaz wyposażenia"), b_Drukuj_Wykaz, [this] { bDrukujWykazClick(); });
    AddCommand(1, "bUsun", QStringLiteral(u"Usuń"), b_Usun, [this] { bUsunClick(); });
    sg->raise();
    const QString right = QStringLiteral("<p align=\"alRight\"></>");
    // The order must match the cells written by the items' SetSgRow; it differs from the fixed
    // assets, where the name comes before the inventory number.
    SetTitles({QStringLiteral("Lp"), QStringLiteral("Nabyte"), QStringLiteral(u"Przyjęte"), QStringLiteral("Nr inw."),
               QStringLiteral("Nazwa"), right % QStringLiteral(u"Wartość netto"), QStringLiteral("Dostawca"),
               QStringLiteral("Faktura zakupu"), QStringLiteral(u"Używane do"), QStringLiteral(u"Sprzedaż"),
               QStringLiteral("Likwidacja")});
}

// Registers only the form; RegisterSrodkiTrwaleParts calls this after registering the classes and
// the start-up step of the lists.
void RegisterEquipmentModule() { RegisterModuleForm(242, FormClassOf<TeModulWyposazenie>()); }
